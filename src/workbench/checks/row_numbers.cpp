/*
 * Compares the numbers of saved rows with those of the template rows of the same `scst`, and
 * writes the template's number into the rows that differ. The list carries record numbers from the
 * first step to the second, so it must be applied while they still point to the same rows.
 */
#include "workbench/checks/row_numbers.h"

namespace kelmgz::workbench {

Table misnumberedRows(const Workbench& bench)
{
    Table listed =
        Table::inMemory({Field::integer("i_sxem"), Field::integer("i_1"), Field::integer("scst"), Field::date("dv"),
                         Field::character("kod_org", 20), Field::character("kod_ku", 20), Field::integer("record")});
    QHash<int, int> numberOfCode;
    for (const Row& pattern : bench.table()->templateRows().value_or(std::vector<Row>())) {
        if (pattern.has("scst") && pattern.has("i_1"))
            numberOfCode.insert(pattern.integer("scst"), pattern.integer("i_1"));
    }
    const VersionKey open = bench.version();
    for (const VersionKey& version : bench.stored().versionsOf(open.kod_ku, QStringList{open.kod_org})) {
        for (const Row& row : bench.stored().rowsOf(version)) {
            // The copies of an expanded table have codes of their own, which mean nothing in the template.
            const int number = numberOfCode.value(row.integer("scst"), row.integer("i_1"));
            // A code the template lacks yields the row's own number, so that row is not listed. If
            // the template has 7 for code 40 and the saved row has 5, it is listed with `i_sxem`
            // 7.
            if (number != row.integer("i_1") && textOf(row, "usltab").isEmpty())
                listed.append(listed.blankRow().copyFrom(row).set("i_sxem", number).set("record", row.recordNumber()));
        }
    }
    return listed;
}

void renumberRows(Workbench& bench, const Table& listed)
{
    bench.session().requireWriteRight();
    Table& gu_tab = bench.stored().gu_tab;
    Transaction transaction(gu_tab);
    for (const Row& entry : listed.rows())
        gu_tab.modify(entry.integer("record"), [&](Row& row) { row.set("i_1", entry.value("i_sxem")); });
    transaction.commit();
}

} // namespace kelmgz::workbench
