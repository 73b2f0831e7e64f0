/*
 * Sorts the formula columns so that a column is computed after those it needs, as far as circles
 * permit. formulpp() drops empty formulas, takes its starting points in the sequence of
 * customaryOrder(), lets place() walk from each to what it needs, and then lists the pairs that a
 * circle left the wrong way round.
 */
#include "directories/designer/evaluation_order.h"

namespace kelmgz::directories {

namespace {

using References = ColumnFormula::References;
using Formulas = QMap<int, ColumnFormula>;

/// The customary order: columns that others need come first, roughly by their numbers, and final results last.
QList<int> customaryOrder(const Formulas& formulas)
{
    QSet<int> needed;
    for (const ColumnFormula& formula : formulas) {
        for (const int column : formula.references(References::Operands))
            needed << column;
    }
    QHash<int, int> positions;
    int counter = formulas.lastKey();
    for (const ColumnFormula& formula : formulas) {
        int greatest = formula.column();
        for (const int column : formula.references(References::Operands)) {
            if (formulas.contains(column))
                greatest = std::max({greatest, column, positions.value(column)});
        }
        // With formulas 3 = 5+4, 5 = 4+2 and 7 = 3, columns 3 and 5 both get 5 + 1 = 6, while 7,
        // which no formula needs, gets 7 + 1 = 8. The stable sort gives 3 5 7, and place() then
        // pulls 5 before 3.
        positions[formula.column()] = needed.contains(formula.column()) ? greatest + 1 : ++counter;
    }
    QList<int> order = formulas.keys();
    std::ranges::stable_sort(order, {}, [&](int column) { return positions[column]; });
    return order;
}

/// Appends the column after all that it needs; a circle is cut where it closes.
void place(int column, const Formulas& formulas, QSet<int>& reached, QList<int>& order)
{
    if (!formulas.contains(column) || reached.contains(column))
        return;
    // Marking before the descent ends a circle: if 3 and 4 need each other, starting at 3 yields 4
    // 3, and formulpp() reports the conflict {4, 3}.
    reached << column;
    for (const int needed : formulas[column].references(References::All))
        place(needed, formulas, reached, order);
    order << column;
}

} // namespace

QString EvaluationOrder::text() const
{
    QStringList words;
    for (const int column : columns)
        words << QString::number(column);
    return words.join(' ');
}

EvaluationOrder formulpp(const QList<ColumnFormula>& formulas)
{
    Formulas byColumn;
    for (const ColumnFormula& formula : formulas) {
        if (formula.kind() != ColumnFormula::Kind::Empty)
            byColumn.insert(formula.column(), formula);
    }
    EvaluationOrder order;
    // customaryOrder() calls lastKey(), which needs a map that is not empty.
    if (byColumn.isEmpty())
        return order;
    QSet<int> reached;
    for (const int column : customaryOrder(byColumn))
        place(column, byColumn, reached, order.columns);
    for (const int column : std::as_const(order.columns)) {
        for (const int needed : byColumn[column].references(References::All)) {
            if (order.columns.indexOf(needed) > order.columns.indexOf(column))
                order.conflicts.append({column, needed});
        }
    }
    return order;
}

} // namespace kelmgz::directories
