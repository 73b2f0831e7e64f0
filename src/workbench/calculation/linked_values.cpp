#include "workbench/calculation/linked_values.h"

#include "base/schemes/table_layout.h"
#include "workbench/calculation/expansion.h"
#include "workbench/calculation/table_link.h"
#include "workbench/calculation/value_columns.h"

#include <QHash>

namespace kelmgz::workbench {
namespace {

/// The rows of a table by their row number, made once: a linked value goes to every row of its number.
using RowsByNumber = QHash<int, std::vector<Row*>>;

RowsByNumber rowsByNumber(std::vector<Row>& rows)
{
    RowsByNumber numbered;
    for (Row& row : rows)
        numbered[rowNumberOf(row)].push_back(&row);
    return numbered;
}

class ColumnLinks {
public:
    ColumnLinks(const Scheme& scheme, const ValueColumn& column, LinkSources& sources, const TableContext& context,
                LinkMode mode, LinkReport& report)
        : m_scheme(scheme)
        , m_column(column)
        , m_sources(sources)
        , m_context(context)
        , m_mode(mode)
        , m_report(report)
        , m_tables(sources, context, column.described.descriptor.versionRule(), column.field.valueType())
    {
    }

    /// `text` is the row's link as the column held it before any of its links was handled: a difference mark that
    /// one link row writes into a row that comes later is this check's finding, not an old mark to clear.
    void treat(const RowsByNumber& rows, Row& row, const QString& text)
    {
        if (text.isEmpty())
            return;
        const CellLink link = CellLink::parse(text);
        if (link.isBudgetBase())
            treatBudgetBase(row, link);
        else if (link.kind == CellLink::Kind::BudgetFile)
            apply(row, m_sources.budgetFileValue(row, link, m_column.field.valueType()), m_mode);
        else if (link.kind == CellLink::Kind::Table)
            treatTable(rows, row, link, text);
    }

private:
    /// The value belongs to the row number: every row of the number gets it, and of a row repeated per service only
    /// the copies of the link row's service.
    void treatTable(const RowsByNumber& rows, Row& linkRow, const CellLink& link, const QString& text)
    {
        if (!m_sources.hasScheme(link.source) || link.column < 1 || link.column > schemeColumnCount) {
            m_report.deadLinks << text;
            return;
        }
        // A view over several institutions is never saved, so there is nothing to compare it with.
        const LinkMode mode = m_context.version.kod_org.isEmpty() ? LinkMode::Fill : m_mode;
        const QString condition = textOf(linkRow, "usltab");
        const std::optional<Value> value = m_tables.valueOf(link, serviceOfCondition(condition));
        apply(linkRow, value, mode);
        for (Row* row : rows.value(rowNumberOf(linkRow))) {
            if (row != &linkRow && (condition.isEmpty() || textOf(*row, "usltab") == condition))
                apply(*row, value, mode);
        }
    }

    void treatBudgetBase(Row& row, const CellLink& link)
    {
        if (!m_context.readsBudgetBase || !m_scheme.vkl_bd() || !m_scheme.vkl_bk())
            return;
        const auto sum = m_sources.budgetBaseSum(row, link);
        if (!sum)
            return;
        if (!m_column.isNumber()) {
            const Problem problem{
                "Для записи данных бюджетных учреждений\nвыбрана нечисловая колонка.\nСмотрите схему.",
                "Прерывание" + m_column.field.name.toUpper()};
            if (!m_report.problems.contains(problem))
                m_report.problems << problem;
            return;
        }
        const auto hasCode = [&](const QString& field) { return !textOf(row, field).isEmpty(); };
        if (m_mode == LinkMode::Fill || std::ranges::any_of(budgetCodeFields(), hasCode))
            apply(row, *sum, m_mode);
    }

    void apply(Row& row, const std::optional<Value>& source, LinkMode mode)
    {
        if (!source || source->type() != m_column.field.valueType())
            return;
        // As the cell would hold it; the whole text stays in its source.
        const Value value = m_column.isNumber() ? Value(source->number().rounded(m_column.field.decimals))
                                                : Value(source->text().left(m_column.field.width));
        if (row.value(m_column.value) == value)
            return;
        if (mode == LinkMode::Check) {
            row.set(m_column.link, "*");
            return;
        }
        row.set(m_column.value, value);
        m_report.changedValues = true;
    }

    const Scheme& m_scheme;
    const ValueColumn& m_column;
    LinkSources& m_sources;
    const TableContext& m_context;
    LinkMode m_mode;
    LinkReport& m_report;
    TableLinkReader m_tables;
};

} // namespace

LinkReport drugie_tab(const Scheme& scheme, std::vector<Row>& rows, LinkSources& sources, const TableContext& context,
                      LinkMode mode)
{
    LinkReport report;
    if (rows.empty())
        return report;
    const QList<ValueColumn> columns = valueColumns(scheme, rows.front().layout());
    if (scheme.svod_gor())
        expandPerService(rows, columns, sources.services());
    // The linking changes values only, never a row's number or service, nor how many rows there are.
    const RowsByNumber numbered = rowsByNumber(rows);
    for (const ValueColumn& column : columns) {
        // Every link of the column is read, and every old difference mark cleared, before any link is handled.
        QStringList links;
        for (Row& row : rows) {
            links << row.text(column.link);
            if (CellLink::parse(links.last()).kind == CellLink::Kind::DifferenceMark)
                row.set(column.link, "");
        }
        ColumnLinks linking(scheme, column, sources, context, mode, report);
        for (std::size_t index = 0; index < rows.size(); ++index)
            linking.treat(numbered, rows[index], links[qsizetype(index)]);
    }
    report.deadLinks.removeDuplicates();
    return report;
}

void takeUnit(const Scheme& scheme, Row& row, const Row& unit)
{
    for (const ValueColumn& column : valueColumns(scheme, row.layout())) {
        const CellLink link = CellLink::parse(row.text(column.link));
        if (link.kind != CellLink::Kind::Unit || !unit.has(link.field))
            continue;
        const QString text = unit.value(link.field).toText();
        if (column.isNumber())
            row.set(column.value, Decimal::leadingNumber(text));
        else
            row.setCut(column.value, text);
    }
}

} // namespace kelmgz::workbench
