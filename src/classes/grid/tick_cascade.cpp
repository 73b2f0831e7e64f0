/*
 * Copies one field of the clicked record to the rows that its outline prefix and its codes select,
 * the updates sharing one transaction.
 */
#include "classes/grid/tick_cascade.h"

namespace kelmgz {

namespace {

// An empty level becomes a blank, which keeps the deeper ones in place: "1", "", "2" gives "1 2".
// Trailing blanks go, so "12" is a prefix of "123".
QString outlineCode(const Row& row)
{
    QString code;
    for (const Value& level : row.values({"ur1", "ur2", "ur3", "ur4"}))
        code += level.text().leftJustified(1);
    return code.trimmed();
}

/// The outline code that the rows which a row's tick reaches begin with.
QString reachOf(const Row& row)
{
    const bool isServiceRow = !row.value("kod_gu").isEmpty() && row.value("kod_ku").isEmpty();
    return isServiceRow ? row.text("ur1").trimmed() : outlineCode(row);
}

} // namespace

void cascadeTick(Table& list, RecordNumber clicked, const QString& field)
{
    const Row origin = list.read(clicked);
    const QString prefix = reachOf(origin);
    if (prefix.isEmpty())
        return;
    const auto isBelow = [&](const Row& row) {
        // A code that the clicked row leaves empty agrees with any value.
        const auto agrees = [&](const char* code) {
            return origin.value(code).isEmpty() || row.value(code) == origin.value(code);
        };
        return outlineCode(row).startsWith(prefix) && agrees("kod_org") && agrees("kod_gu") && agrees("kod_ku");
    };
    Transaction transaction(list);
    for (Row row : list.rows(isBelow))
        list.update(row.set(field, origin.value(field)));
    transaction.commit();
}

} // namespace kelmgz
