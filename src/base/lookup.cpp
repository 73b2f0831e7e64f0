/*
 * Scans a whole table for the smallest or largest value of one field; the overload for a session
 * opens the table read-only and passes it on.
 */
#include "base/lookup.h"

namespace kelmgz {

Value voc_temp(const Table& table, const QString& field, const RowFilter& condition, Pick pick)
{
    const int index = table.layout().find(field);
    if (index < 0)
        return {};
    Value best;
    table.scan([&](const Row& row) {
        if (condition && !condition(row))
            return;
        const Value value = row.value(index);
        // A null best means that nothing was found yet, so the first non-null value is taken
        // without a comparison.
        if (!value.isNull() && (best.isNull() || (pick == Pick::Smallest ? value < best : value > best)))
            best = value;
    });
    return best.isNull() ? Value::empty(table.layout().field(index).valueType()) : best;
}

Value voc_temp(const Session& session, const QString& table, const QString& field, const RowFilter& condition,
               Pick pick)
{
    if (!session.hasTable(table))
        return {};
    return voc_temp(session.open(table, Access::ReadOnly), field, condition, pick);
}

} // namespace kelmgz
