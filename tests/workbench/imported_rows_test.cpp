/*
 * Checks how rows read from a document are laid onto the rows of a working table: first with
 * imported tables made by hand, then over the whole way from an exported grid back into the table.
 * Imported cells are texts, and the merge turns them into numbers. The rows of the working table
 * keep their order, numbers and names; the import supplies their figures.
 */
#include "workbench/table/imported_rows.h"

#include "base/schemes/table_layout.h"
#include "exchange/import/import_rows.h"
#include "output/generator/report_generator.h"
#include "platform/files/file_system.h"
#include "support/basics.h"
#include "support/program/made_scheme.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {
namespace {

using namespace workbench;
using testing::ElementsAre;

// "С А Д" matches the only "Сад" without regard to spaces and case, and its number 10 plays no
// part. "Прочее" occurs twice, so the numbers 3 and 4 tell the two apart. "Другое" matches no
// name, so its number 1 leads it to "Школа".
TEST(ImportedRows, NamesMatchAloneWhenUniqueWithTheRowNumberWhenRepeatedAndElseTheNumberDecides)
{
    const Scheme scheme(schemeWith("K1", {"", ""}));
    const Layout layout = workingTableLayout(scheme);
    std::vector<Row> rows;
    for (const char* cells : {"i_1=1 c_2=Школа n_3=5", "i_1=2 c_2=Сад", "i_1=3 c_2=Прочее n_4=3", "i_1=4 c_2=Прочее",
                              "i_1=5 c_2=Нет n_3=6"})
        rows.push_back(rowWith(layout, cells));
    Table imported = Table::inMemory({Field::numeric("I_1", 7), Field::character("C_2", 254),
                                      Field::character("N_3", 254), Field::character("N_4", 254)});
    for (const QStringList& cells : {QStringList{"10", "С А Д", "7", "1"},
                                     {"4", "Прочее", "8", ""},
                                     {"3", "Прочее", "x", ""},
                                     {"1", "Другое", "1 234,5", "2"}})
        imported.append(imported.blankRow()
                            .set("i_1", cells[0].toInt())
                            .set("c_2", cells[1])
                            .set("n_3", cells[2])
                            .set("n_4", cells[3]));

    // Old figures do not survive: the 3 in row 3 gives way to an empty text, the 6 in row 5 goes
    // because nothing was imported for it, and "x" counts as 0. "1 234,5" is read as 1234.5.
    EXPECT_THAT(cellsOf(importedRows(scheme, layout, rows, imported), {"i_1", "c_2", "n_3", "n_4"}),
                ElementsAre("1|Школа|1234.5|2", "2|Сад|7|1", "3|Прочее|0|0", "4|Прочее|8|0", "5|Нет|0|0"));
}

// With no working rows to match, the imported row is taken over with its own number and name, and
// "4,5" becomes 4.5.
TEST(ImportedRows, ATableWithoutNamesTakesTheRowsAsTheyAre)
{
    const Scheme scheme(schemeWith("K1", {""}));
    Table imported =
        Table::inMemory({Field::numeric("I_1", 7), Field::character("C_2", 254), Field::character("N_3", 254)});
    imported.append(imported.blankRow().set("i_1", 1).set("c_2", "Строка").set("n_3", "4,5"));
    EXPECT_THAT(cellsOf(importedRows(scheme, workingTableLayout(scheme), {}, imported), {"i_1", "c_2", "n_3"}),
                ElementsAre("1|Строка|4.5"));
    // Tabs and non-breaking spaces are dropped like plain spaces, and letters become capitals.
    EXPECT_EQ(matchingName(" а\tб\u00A0в "), "АБВ");
}

TEST(ImportedRows, TheDefaultDescriptionReadsBackTheGridExportOfATable)
{
    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session(desktop);
    session.folders = {folder.path(), makeFolder(folder.path("work")), makeFolder(folder.path("data")),
                       makeFolder(folder.path("admin"))};
    const Scheme scheme(schemeWith("K1", {"", ""}));
    const Layout layout = workingTableLayout(scheme);
    Table table = Table::inMemory(layout, {}, "qtab_k1");
    for (const char* cells : {"i_1=1 c_2=Школа n_3=1234.5 n_4=2", "i_1=2 c_2=Сад n_3=0.13 n_4=-7"})
        table.append(rowWith(layout, cells));
    GridContent grid{&table, {}, table.select()};
    for (int position = 1; const char* field : {"i_1", "c_2", "n_3", "n_4"})
        grid.columns.append({GridColumn{.field = field, .caption = field}, position++});
    output::quickReport(session, {output::grid_exl(grid), "Таблица", {}});
    // Stops the test here, since the last document of an empty list is read below.
    ASSERT_FALSE(desktop.documents.isEmpty());

    // The numbers of the rows and the figures change; the document brings them back.
    std::vector<Row> rows = table.rows();
    for (Row& row : rows)
        row.set("n_3", Decimal()).set("n_4", Decimal());
    // The order matters: raw rows are read from the sheet, cleaned, and only then mapped onto the
    // fields of the layout by the column description.
    exchange::RawRows raw =
        exchange::readSheetRows(documents::readSpreadsheet(desktop.documents.last()), {.type = "Excel"}, 12);
    exchange::cleanRows(raw);
    // The description that every base starts with.
    const auto descriptions = exchange::DescriptionTables::open(session.folders.puth);
    const auto mapping = exchange::mappingOf(descriptions.xl_compv, 1);
    const Table q11 = exchange::mapRows(raw, exchange::placeColumns(mapping, layout));
    // Both the fractions and the negative number have to survive the trip through the document,
    // and the rows find their places by name.
    EXPECT_THAT(cellsOf(importedRows(scheme, layout, rows, q11), {"i_1", "c_2", "n_3", "n_4"}),
                ElementsAre("1|Школа|1234.5|2", "2|Сад|0.13|-7"));
}

} // namespace
} // namespace kelmgz::test
