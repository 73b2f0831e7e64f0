/*
 * Recalculates one working table in steps that build on each other through the shared rows. The
 * template and default links come first, then linked values, column formulas, totals and finally
 * the text expressions. The rows are moved into the result, changed there in place and moved out
 * at the end. A column whose formula fails is reported and zeroed while the work goes on, but an
 * overflow in that pass ends it with an Error.
 */
#include "workbench/calculation/recalculation.h"

#include "base/schemes/arithmetic.h"
#include "platform/expression/expression.h"
#include "workbench/calculation/expansion.h"
#include "workbench/calculation/synchronisation.h"

namespace kelmgz::workbench {
namespace {

class Recalculation {
public:
    // The rows must not be empty, since the first one gives the layout. Members are initialised in
    // the order of their declaration, so m_result, which takes the rows away, has to stay after
    // m_layout.
    Recalculation(const Calculation& calculation, std::vector<Row> rows)
        : m_calculation(calculation)
        , m_scheme(calculation.scheme)
        , m_layout(rows.front().layout())
        , m_columns(valueColumns(m_scheme, m_layout))
        , m_totalled(totalledColumns(m_scheme, m_layout))
        , m_result{.rows = std::move(rows)}
    {
    }

    Recalculated run()
    {
        if (m_calculation.templateRows)
            m_result.reshaped = synchronise(m_scheme, rows(), *m_calculation.templateRows, m_calculation.keptColumns);
        // Comes after the synchronisation, which may add rows without links, and before
        // treatLinks, which resolves the links set here.
        applyLinkDefaults(rows(), m_columns);
        treatLinks();
        computeFormulas();
        if (m_layout.has("i_1"))
            computeTotals();
        // Condition marks and difference marks count as links too, because any text in a link
        // field does.
        m_result.hasLinks = m_scheme.svod_gor() || hasLinks();
        computeTexts();
        return std::move(m_result);
    }

private:
    std::vector<Row>& rows() { return m_result.rows; }

    void treatLinks()
    {
        if (!m_scheme.svod_gor()) {
            m_result.links =
                drugie_tab(m_scheme, rows(), m_calculation.sources, m_calculation.context, m_calculation.mode);
            return;
        }
        // The expansion makes every copy anew; what the user typed into them is put back afterwards.
        Counterparts typed(rows());
        // The mode of the calculation is not used here: an expanded table is filled even when a
        // check was asked for.
        m_result.links = drugie_tab(m_scheme, rows(), m_calculation.sources, m_calculation.context, LinkMode::Fill);
        for (Row& row : rows()) {
            const std::optional<Row> before = typed.take(row);
            for (const ValueColumn& column : m_columns) {
                // Editable columns end up with what was typed even if a link has just written to
                // them. A row without an earlier counterpart, such as the copy for a new service,
                // gets a default Value instead.
                if (column.isEditable())
                    row.set(column.value, before ? before->value(column.value) : Value());
            }
        }
    }

    void computeFormulas()
    {
        for (const SchemeColumn& column : m_scheme.computedColumns()) {
            try {
                apply(column, FormulaPass::First);
                markCondition(column);
                // Recorded only once both steps above have succeeded, because computeTotals
                // evaluates the recorded columns again outside this try.
                m_computed << column;
            } catch (const FormulaError& error) {
                // The formula is sound then, and the user needs to hear which figure is at fault.
                if (error.number() == FormulaError::Overflow)
                    throw Error(QString("Результат формулы не помещается в колонку %1").arg(column.header()));
                m_result.formulaProblems << Problem{
                    QString("См. формулу расчета %1 = %2").arg(column.number).arg(column.formula.text()),
                    QString("Прерывание %1").arg(error.number())};
                clear(column);
            }
        }
    }

    void apply(const SchemeColumn& column, FormulaPass pass)
    {
        applyFormula(rows(), column.formula, pass, ResultMask(column.descriptor.shab_res));
    }

    /// The rows within the condition lose their links, those outside it get the condition mark.
    void markCondition(const SchemeColumn& column)
    {
        const int link = m_layout.find(linkField(column.number));
        if (link < 0)
            return;
        for (Row& row : rows())
            row.set(link, liesWithinCondition(column.formula, row) ? Value() : Value("#"));
    }

    /// A stale figure must not pass for the result of a formula that failed: the column keeps the zeros and the marks
    /// that come before its evaluation.
    void clear(const SchemeColumn& column)
    {
        if (!m_layout.has(numberField(column.number)))
            return;
        zeroWithinCondition(rows(), column.formula);
        markCondition(column);
    }

    // The order matters: distribution reads the totals of its base rows, and the row operations
    // then work on distributed figures. A distribution changes numbers that formulas and totals
    // may read, so both are formed again before the ratios.
    void computeTotals()
    {
        if (m_calculation.templateRows)
            copyTotalWiring(rows(), *m_calculation.templateRows);
        formTotals(rows(), m_totalled, TotalConstant::AfterEachLevel);
        const bool distributed = distribute();
        applyRowOperations(rows(), m_totalled);
        if (distributed) {
            for (const SchemeColumn& column : m_computed)
                apply(column, FormulaPass::Repeated);
            formTotals(rows(), m_totalled, TotalConstant::AfterEachLevel);
        }
        // Ratios and values per unit are not summed: the total rows compute theirs from the new totals.
        for (const SchemeColumn& column : m_computed) {
            if (column.rowResult() == RowResult::Excluded)
                apply(column, FormulaPass::Repeated);
        }
    }

    /// Returns whether the table has a distribution link.
    bool distribute()
    {
        // Filled from the last row to the first, and insert replaces an existing entry, so of
        // several rows with one number the first wins.
        QHash<int, const Row*> numbered;
        for (auto row = rows().rbegin(); row != rows().rend(); ++row)
            numbered.insert(rowNumberOf(*row), &*row);
        bool found = false;
        for (const ValueColumn& column : m_columns) {
            for (Row& row : rows()) {
                const QString text = row.text(column.link);
                const CellLink link = text.startsWith(u"РАСП") ? CellLink::parse(text) : CellLink();
                if (link.kind != CellLink::Kind::Distribution)
                    continue;
                found = true;
                const Row* base = numbered.value(link.row);
                const int weight = m_layout.find(numberField(link.column));
                // The row's share of the base row's figure: with 1000 in the base row, a base
                // weight of 40 and a row weight of 10, the cell gets 1000 * 10 / 40 = 250. Without
                // a base row or weight column, or with a zero base weight, the cell stays as it
                // was.
                if (column.isNumber() && base && weight >= 0 && !base->number(weight).isZero())
                    row.set(column.value, base->number(column.value) * row.number(weight) / base->number(weight));
            }
        }
        return found;
    }

    bool hasLinks()
    {
        return std::ranges::any_of(rows(), [&](const Row& row) {
            return std::ranges::any_of(m_columns,
                                       [&](const ValueColumn& column) { return !row.text(column.link).isEmpty(); });
        });
    }

    /// A text column captioned "Формула" holds expressions for the text column to its left.
    void computeTexts()
    {
        // Starts at 1 because a formula column needs a left neighbour. That is the neighbour in
        // m_columns, which leaves out scheme columns without a value or link field.
        for (qsizetype index = 1; index < m_columns.size(); ++index) {
            const ValueColumn& source = m_columns[index];
            const ValueColumn& target = m_columns[index - 1];
            if (!source.described.caption.startsWith(u"Формула") || source.isNumber() || target.isNumber())
                continue;
            for (Row& row : rows())
                computeText(row, row.text(source.value).trimmed(), target);
        }
    }

    void computeText(Row& row, const QString& formula, const ValueColumn& target)
    {
        if (!formula.startsWith(u"TEXT", Qt::CaseInsensitive) || !formula.contains('='))
            return;
        try {
            // Everything after the first equals sign is evaluated, so later ones stay in the
            // expression: TEXT = a == b evaluates a == b.
            const Value value = Expression(formula.section('=', 1)).evaluate(fieldsOf(row));
            row.setCut(target.value,
                       value.type() == Value::Type::Number ? value.number().toString(2) : value.toText().trimmed());
        } catch (const ExpressionError&) {
            // The target cell keeps its earlier text. A row that fails in two columns is listed
            // twice.
            m_result.rowsWithBadText << rowNumberOf(row);
        }
    }

    const Calculation& m_calculation;
    const Scheme& m_scheme;
    // A copy, because the synchronisation may remove the row it was read from.
    const Layout m_layout;
    const QList<ValueColumn> m_columns;
    const QList<TotalledColumn> m_totalled;
    QList<SchemeColumn> m_computed;
    Recalculated m_result;
};

} // namespace

// Without rows there is no layout to work from, so the result is empty and not even the template's
// rows are added.
Recalculated recalculate(const Calculation& calculation, std::vector<Row> rows)
{
    return rows.empty() ? Recalculated() : Recalculation(calculation, std::move(rows)).run();
}

Decimal kon_summ(const std::vector<Row>& rows)
{
    Decimal sum;
    for (const Row& row : rows) {
        for (int index = 0; index < row.layout().count(); ++index) {
            // Only number columns count, and by magnitude, so that 100 and -100 give 200 instead
            // of cancelling out.
            if (row.layout().field(index).name.startsWith(u"n_"))
                sum += row.number(index).abs();
        }
    }
    return sum;
}

} // namespace kelmgz::workbench
