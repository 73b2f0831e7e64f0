/*
 * Computes table columns in place: a column formula is applied to the rows, then rows are summed
 * into total rows or combined with them, level by level. Rows refer to each other by their number
 * `i_1`, which an index resolves to pointers into the caller's span, so the rows must stay where
 * they are during a pass. Within a level the amounts are gathered before a total row is written; a
 * later level therefore reads what the earlier one left.
 */
#include "base/schemes/arithmetic.h"

#include "base/schemes/table_layout.h"

#include <QHash>

namespace kelmgz {

namespace {

/// One value for each totalled column.
using Amounts = std::vector<Decimal>;

Amounts amountsOf(const Row& row, const QList<TotalledColumn>& columns)
{
    Amounts amounts;
    for (const TotalledColumn& column : columns)
        amounts.push_back(row.number(column.field));
    return amounts;
}

bool isWired(std::span<Row> rows, const QString& field)
{
    return !rows.empty() && rows.front().has("i_1") && rows.front().has(field);
}

/// The first live row of each number. Totals and row arithmetic change neither numbers nor deletion marks, so one
/// index serves a whole pass, which would otherwise look through the table once for every total row.
class RowsByNumber {
public:
    explicit RowsByNumber(std::span<Row> rows)
    {
        if (rows.empty() || !rows.front().has("i_1"))
            return;
        const int numberField = rows.front().layout().indexOf("i_1");
        // Backwards, because insert() replaces an earlier entry: of two live rows with number 5
        // the upper one is stored last and stays.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (!row->isDeleted())
                m_rows.insert(row->integer(numberField), &*row);
        }
    }

    Row* totalRow(int number) const
    {
        // An unknown number gives null. Where the first live row of a number is no total row, a
        // later one with the same number is not looked for.
        Row* row = m_rows.value(number);
        return row && row->logical("calc_mark") ? row : nullptr;
    }

private:
    QHash<int, Row*> m_rows;
};

QString signIn(const Row& row, const QString& field)
{
    return row.has(field) ? row.text(field).trimmed() : QString();
}

QChar operationIn(const Row& row, const QString& field)
{
    const QString sign = signIn(row, field);
    return sign.isEmpty() ? '+' : sign[0];
}

void combineWith(Row& target, const QList<TotalledColumn>& columns, QChar operation, const Amounts& amounts)
{
    for (int i = 0; i < columns.size(); ++i) {
        // No result, as with a zero divisor or an unknown sign, leaves the field as it was: 10 / 0
        // stays 10.
        if (const auto result = combine(target.number(columns[i].field), operation, amounts[i]))
            target.set(columns[i].field, *result);
    }
}

bool takesTotal(const QString& itzn, const Decimal& current, const Decimal& total)
{
    // The old value stands on the left: with ">" an old 10 gives way to 7 but not to 12. An
    // unknown sign matches no case, so nothing is taken.
    return itzn.isEmpty() || (itzn == ">" && current > total) || (itzn == "<" && current < total)
           || (itzn == "=" && current == total) || (itzn == "#" && current != total);
}

struct Sums {
    Amounts amounts;
    int rowCount = 0;
};

std::map<int, Sums> sumsByTarget(std::span<Row> rows, const QList<TotalledColumn>& columns, const QString& field)
{
    std::map<int, Sums> targets;
    for (const Row& row : rows) {
        const int reference = row.integer(field);
        if (row.isDeleted() || reference == 0)
            continue;
        // The sign of the reference is only a factor: 5 in a row that names -12 enters row 12 as
        // -5, and the row still counts towards the divisor of an average.
        Sums& sums = targets[std::abs(reference)];
        sums.amounts.resize(columns.size());
        ++sums.rowCount;
        for (int i = 0; i < columns.size(); ++i)
            sums.amounts[i] += row.number(columns[i].field) * (reference < 0 ? -1 : 1);
    }
    return targets;
}

void writeTotal(Row& total, const QList<TotalledColumn>& columns, const Sums& sums)
{
    for (int i = 0; i < columns.size(); ++i) {
        // rowCount is at least 1, since an entry arises only together with its first row.
        const Decimal value = columns[i].averaged ? sums.amounts[i] / sums.rowCount : sums.amounts[i];
        if (takesTotal(signIn(total, "itzn"), total.number(columns[i].field), value))
            total.set(columns[i].field, value);
    }
}

} // namespace

void applyFormula(std::span<Row> rows, const ColumnFormula& formula, FormulaPass pass, const ResultMask& mask)
{
    if (rows.empty())
        return;
    formula.check(rows.front().layout());
    const QString field = numberField(formula.column());
    const bool zeroed = pass == FormulaPass::First;
    const bool readsItself = formula.references(ColumnFormula::References::Operands).contains(formula.column());

    std::vector<std::pair<Row*, Decimal>> results;
    for (Row& row : rows) {
        if (row.isDeleted() || !formula.appliesTo(row))
            continue;
        // On the first pass the formula must not read its own old figure: 3+1 in column 3 with n_3
        // = 9 and n_1 = 4 gives 4, a repeated pass 13. Only a copy is zeroed, so the condition
        // above has seen the row as it is.
        const auto value = zeroed && readsItself ? formula.evaluate(Row(row).set(field, 0)) : formula.evaluate(row);
        if (!value && !zeroed)
            continue;
        results.emplace_back(&row, mask.apply(value.value_or(0)));
        if (!row.fits(field, results.back().second))
            throw FormulaError(FormulaError::Overflow, formula.text());
    }
    // Written only now, after each result has passed fits(), so that an overflow in the last row
    // leaves the first ones unchanged too.
    for (const auto& [row, value] : results)
        row->set(field, value);
}

bool liesWithinCondition(const ColumnFormula& formula, const Row& row)
{
    try {
        return formula.appliesTo(row);
    } catch (const FormulaError&) {
        return true;
    }
}

void zeroWithinCondition(std::span<Row> rows, const ColumnFormula& formula)
{
    if (rows.empty())
        return;
    const int field = rows.front().layout().find(numberField(formula.column()));
    if (field < 0)
        return;
    for (Row& row : rows) {
        if (!row.isDeleted() && liesWithinCondition(formula, row))
            row.set(field, 0);
    }
}

QList<TotalledColumn> totalledColumns(const Scheme& scheme, const Layout& layout)
{
    QList<TotalledColumn> columns;
    for (int n = 1; n <= schemeColumnCount; ++n) {
        const RowResult result = scheme.column(n).rowResult();
        if (layout.has(numberField(n)) && result != RowResult::Excluded)
            columns.append({numberField(n), result == RowResult::Average});
    }
    return columns;
}

void formTotals(std::span<Row> rows, const QList<TotalledColumn>& columns, TotalConstant constant)
{
    const RowsByNumber numbered(rows);
    for (int level = 1; level <= wiringLevels; ++level) {
        const QString field = "it" + QString::number(level);
        if (!isWired(rows, field))
            continue;
        // Example: rows with 5 and 7 name row 10 in `it1`, and row 10 names row 20 in `it2`. Level
        // 1 writes 12 to row 10, and level 2 carries that 12 to row 20.
        for (const auto& [number, sums] : sumsByTarget(rows, columns, field)) {
            Row* total = numbered.totalRow(number);
            // The sign is tested here as well, because the constant below would otherwise change a
            // row whose totals are refused.
            if (!total || !hasSoundTotalCondition(*total))
                continue;
            writeTotal(*total, columns, sums);
            if (constant == TotalConstant::AfterEachLevel)
                applyConstant(*total, columns);
        }
    }
}

bool hasSoundTotalCondition(const Row& row)
{
    return QStringList{"", ">", "<", "=", "#"}.contains(signIn(row, "itzn"));
}

void applyRowOperations(std::span<Row> rows, const QList<TotalledColumn>& columns)
{
    const RowsByNumber numbered(rows);
    for (int level = 1; level <= wiringLevels; ++level) {
        const QString signField = "itz" + QString::number(level);
        const QString targetField = "itd" + QString::number(level);
        if (!isWired(rows, targetField))
            continue;
        std::map<std::pair<int, QChar>, Amounts> operands;
        for (const Row& row : rows) {
            if (!row.isDeleted() && row.integer(targetField) != 0)
                operands[{row.integer(targetField), operationIn(row, signField)}] = amountsOf(row, columns);
        }
        // The map orders the operations of a target by the code of the sign: *, +, -, /. A target
        // of 10 with + 5 and * 2 thus becomes 25, in whatever order the rows stand.
        for (const auto& [operation, amounts] : operands) {
            if (Row* total = numbered.totalRow(operation.first))
                combineWith(*total, columns, operation.second, amounts);
        }
    }
}

void applyConstant(Row& total, const QList<TotalledColumn>& columns)
{
    if (total.has("itdc"))
        combineWith(total, columns, operationIn(total, "itzc"), Amounts(columns.size(), total.number("itdc")));
}

} // namespace kelmgz
