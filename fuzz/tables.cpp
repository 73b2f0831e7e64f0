// A table and its memo file (.fpt, or .dbt of the older format) from outside: reading every row and field, ordering by
// a key, and appending a row.

#include "fuzz_input.h"
#include "platform/tables/table.h"

using namespace kelmgz;

namespace {

// Deleted rows are read too, so damage in them is also met.
void readAll(const Table& table)
{
    table.scan(
        [](const Row& row) {
            for (int field = 0; field < row.layout().count(); ++field)
                (void)row.value(field).text();
        },
        Deleted::Shown);
    // Reading by number is a second way to the rows; four records are enough to try it and keep a
    // run short.
    for (RecordNumber number = 1; number <= table.recordCount() && number <= 4; ++number)
        (void)table.read(number);
}

void appendCopy(Table& table)
{
    Row row = table.blankRow();
    // An empty table has no record 1 to copy and gets a blank row instead.
    if (table.recordCount() > 0)
        row.copyFrom(table.read(1));
    table.append(row);
    readAll(table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> files = fuzz::parts(data, size, 2);
    fuzz::freshFolder();
    const QString path = fuzz::writeFile("t.dbf", files[0]);
    // The same memo bytes go under both names, as the table's format decides which file belongs to
    // it.
    fuzz::writeFile("t.fpt", files[1]);
    fuzz::writeFile("t.dbt", files[1]);
    try {
        const Table table = Table::open(path, Access::ReadOnly);
        readAll(table);
        // A table without fields has no first field to order by.
        if (table.layout().count() > 0) {
            const QString first = table.layout().field(0).name;
            (void)table.select(View{.order = {{first}}, .deleted = Deleted::Shown});
            const Table keyed = Table::open(path, Access::ReadOnly, {first});
            (void)keyed.findAll({});
        }
    } catch (const Error&) {
    }
    // A separate try block, so that appending is tried even when the reading above has failed.
    try {
        Table table = Table::open(path, Access::Shared);
        appendCopy(table);
    } catch (const Error&) {
    }
    return 0;
}
