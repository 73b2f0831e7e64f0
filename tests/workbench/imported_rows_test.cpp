#include "workbench/table/imported_rows.h"

#include "base/schemes/table_layout.h"
#include "support/basics.h"
#include "support/program/made_scheme.h"

namespace kelmgz::test {
namespace {

using namespace workbench;
using testing::ElementsAre;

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

    EXPECT_THAT(cellsOf(importedRows(scheme, layout, rows, imported), {"i_1", "c_2", "n_3", "n_4"}),
                ElementsAre("1|Школа|1234.5|2", "2|Сад|7|1", "3|Прочее|0|0", "4|Прочее|8|0", "5|Нет|0|0"));
}

TEST(ImportedRows, ATableWithoutNamesTakesTheRowsAsTheyAre)
{
    const Scheme scheme(schemeWith("K1", {""}));
    Table imported =
        Table::inMemory({Field::numeric("I_1", 7), Field::character("C_2", 254), Field::character("N_3", 254)});
    imported.append(imported.blankRow().set("i_1", 1).set("c_2", "Строка").set("n_3", "4,5"));
    EXPECT_THAT(cellsOf(importedRows(scheme, workingTableLayout(scheme), {}, imported), {"i_1", "c_2", "n_3"}),
                ElementsAre("1|Строка|4.5"));
    EXPECT_EQ(matchingName(" а\tб\u00A0в "), "АБВ");
}

} // namespace
} // namespace kelmgz::test
