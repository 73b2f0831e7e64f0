/*
 * Brings working rows into line with their template and sets the links and total references that
 * later steps read. Working and template rows are matched through an index of pointers into the
 * template, keyed by row number or row code. Rows without a match are removed, the others updated,
 * and new template rows appended and sorted in. All changes are made in place.
 */
#include "workbench/calculation/synchronisation.h"

#include "base/schemes/cell_link.h"
#include "base/schemes/table_layout.h"

namespace kelmgz::workbench {
namespace {

// Walks backwards so that the first of several rows with one identity wins, as each insert
// replaces the one before. The pointers hold only while the vector is left unchanged.
template <typename Identity>
QHash<int, const Row*> indexed(const std::vector<Row>& rows, Identity identityOf)
{
    QHash<int, const Row*> index;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        index.insert(identityOf(*row), &*row);
    return index;
}

bool isOfSameType(const Layout& source, const Field& field)
{
    return source.field(field.name).valueType() == field.valueType();
}

/// Whether the cell's value comes through a link, and so is not the template's to give.
bool isFilledByLink(const Row& row, const ValueColumn& column)
{
    const QString text = row.text(column.link);
    // An empty link gets the column's default from applyLinkDefaults later in the recalculation,
    // so such a cell already counts as linked.
    if (text.isEmpty())
        return column.described.formula.kind() == ColumnFormula::Kind::Link;
    const CellLink link = CellLink::parse(text);
    return link.kind == CellLink::Kind::Table || link.kind == CellLink::Kind::BudgetFile
           || link.kind == CellLink::Kind::Unit || link.isBudgetBase();
}

/// Copies from a template row into its working row.
class Updater {
public:
    Updater(const Scheme& scheme, const Layout& source, const Layout& target, const QSet<int>& keptColumns)
        : m_always(source, target, [&](const Field& field) {
            const QString& name = field.name;
            return isOfSameType(source, field)
                   && (name.startsWith("t_") || name.startsWith("it") || name == "calc_mark" || name == "iskl_exl"
                       || budgetCodeFields().contains(name) || (name == "i_1" && !scheme.column(1).descriptor.vkl_iz));
        })
    {
        for (const ValueColumn& column : valueColumns(scheme, target)) {
            // Editable columns hold what the user typed and kept ones their consolidated values,
            // so neither gets a copier that would overwrite them.
            if (!column.isEditable() && !keptColumns.contains(column.described.number))
                m_fixed.emplace_back(
                    column, RowCopier(source, target, [&](const Field& field) { return field == column.field; }));
        }
    }

    void update(Row& row, const Row& pattern) const
    {
        // Goes first, because it brings the template's links, by which isFilledByLink then judges
        // each fixed column.
        m_always.copy(pattern, row);
        for (const auto& [column, copier] : m_fixed) {
            if (!isFilledByLink(row, column))
                copier.copy(pattern, row);
        }
    }

private:
    RowCopier m_always;
    std::vector<std::pair<ValueColumn, RowCopier>> m_fixed;
};

} // namespace

bool synchronise(const Scheme& scheme, std::vector<Row>& rows, const std::vector<Row>& templateRows,
                 const QSet<int>& keptColumns)
{
    // An empty template removes every row. Past this point the working rows must not be empty
    // either, since the first one gives the layout.
    if (templateRows.empty())
        return !std::exchange(rows, {}).empty();
    // A copy, because the first row may be erased below.
    const Layout layout = rows.front().layout();
    const Layout& templateLayout = templateRows.front().layout();
    // The copies of an expanded table have row codes of their own, and an old template has none.
    const bool byNumber = scheme.svod_gor() || !templateLayout.has("scst");
    const auto matchOf = [&](const Row& row) { return byNumber ? rowNumberOf(row) : row.integer("scst"); };

    const auto patterns = indexed(templateRows, matchOf);
    bool reshaped = std::erase_if(rows, [&](const Row& row) { return !patterns.contains(matchOf(row)); }) > 0;
    const Updater updater(scheme, templateLayout, layout, keptColumns);
    QSet<int> present;
    for (Row& row : rows) {
        const int match = matchOf(row);
        present << match;
        // The pointer is not null here: rows without a template row were erased above.
        updater.update(row, *patterns[match]);
    }
    const RowCopier whole(templateLayout, layout);
    for (const Row& pattern : templateRows) {
        // Rows added here do not enter the set, so a number that the template has twice and the
        // table lacks is added twice, while one the table already has is not added again.
        if (present.contains(matchOf(pattern)))
            continue;
        whole.copy(pattern, rows.emplace_back(layout));
        reshaped = true;
    }
    // New rows were appended at the end and still have to move to their place.
    if (reshaped || scheme.svod_gor())
        sortByRowNumber(rows);
    return reshaped;
}

void applyLinkDefaults(std::vector<Row>& rows, const QList<ValueColumn>& columns)
{
    for (const ValueColumn& column : columns) {
        if (column.described.formula.kind() != ColumnFormula::Kind::Link)
            continue;
        for (Row& row : rows) {
            if (row.text(column.link).isEmpty())
                row.set(column.link, column.described.formula.linkForRow(rowNumberOf(row)));
        }
    }
}

void copyTotalWiring(std::vector<Row>& rows, const std::vector<Row>& templateRows)
{
    if (rows.empty() || templateRows.empty())
        return;
    static const QStringList references{"it1", "it2", "it3", "it4", "it5"};
    const RowCopier copier(templateRows.front().layout(), rows.front().layout(),
                           [](const Field& field) { return references.contains(field.name); });
    const auto patterns = indexed(templateRows, rowNumberOf);
    for (Row& row : rows) {
        // Each service copy of row 4 takes the references of template row 4, and a row whose
        // number the template lacks keeps its own.
        if (const Row* pattern = patterns.value(rowNumberOf(row)))
            copier.copy(*pattern, row);
    }
}

} // namespace kelmgz::workbench
