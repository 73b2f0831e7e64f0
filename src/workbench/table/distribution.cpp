/*
 * Shares out an amount in one pass over the receiving rows, inside one transaction. The amount and
 * weight are read from the source row beforehand and shrink with each row handled, so the order of
 * the rows affects how rounding falls.
 */
#include "workbench/table/distribution.h"

#include "base/schemes/table_layout.h"

namespace kelmgz::workbench {
namespace {

RowFilter receivingRows(const Table& table, const Row& source, bool partsOnly)
{
    // The levels are tried from the highest down, and the first on which some row names the source
    // decides. If none does, or the source is no total, the rows that are not totals receive the
    // amount.
    if (partsOnly && source.logical("calc_mark") && source.has("i_1")) {
        for (int level = wiringLevels; level >= 1; --level) {
            const auto isPart = [field = QString("it%1").arg(level), number = source.integer("i_1")](const Row& row) {
                return row.integer(field) == number;
            };
            if (table.first(isPart))
                return isPart;
        }
    }
    return [](const Row& row) { return !row.logical("calc_mark"); };
}

} // namespace

void ras_rasp(Table& table, const Scheme& scheme, const Distribution& distribution)
{
    const QString& target = distribution.target;
    if (!table.layout().has(distribution.weight))
        throw Error("Не выбрана колонка для расчета\nкоэффициента распределения");
    const Row source = table.read(distribution.source);
    Decimal amount = source.number(target);
    Decimal weight = source.number(distribution.weight);
    if (weight.isZero())
        throw Error("Сумме распределения должна соответствовать не нулевая сумма\nв колонке для расчета коэффициента "
                    "распределения");

    const ColumnFormula formula = scheme.column(columnOfField(target)).formula;
    Transaction transaction(table);
    for (Row& row : table.rows(receivingRows(table, source, distribution.partsOnly))) {
        if (distribution.shown && !distribution.shown(row))
            continue;
        const Decimal share = row.number(distribution.weight);
        if (formula.isComputed() && formula.appliesTo(row))
            row.set(target, formula.evaluate(row).value_or(Decimal()));
        else if (!distribution.emptyOnly || row.number(target).isZero())
            row.set(target, weight.isZero() ? Decimal() : amount * share / weight);
        // The value is read back from the row, so computed and kept cells count too. For 100 over
        // weights 1, 1, 1 at two decimals, the first row takes 33.33, the second half of 66.67,
        // and the last what remains.
        amount -= row.number(target);
        weight -= share;
        table.update(row);
    }
    transaction.commit();
}

} // namespace kelmgz::workbench
