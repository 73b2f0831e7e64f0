/*
 * Tests how rows imported from a document are put into an existing table. Both import tests fill a
 * table in memory, hand it to putImportedRows with a second table of mostly text columns, and
 * compare the rows through rowsOf. Registry lists and row templates follow different rules: a list
 * blanks its old records, a template keeps what the document does not supply. The last test covers
 * the stamp written to the rows of a list.
 */
#include "directories/registers/document_rows.h"

#include "support/basics.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {
namespace {

using namespace directories;
using testing::ElementsAre;

// Joins the trimmed values of a row with bars, so an empty field still shows as a gap between two
// bars.
QStringList rowsOf(const Table& table, const QStringList& fields)
{
    QStringList rows;
    table.scan([&](const Row& row) {
        QStringList values;
        for (const QString& field : fields)
            values << row.value(field).toText().trimmed();
        rows << values.join('|');
    });
    return rows;
}

TEST(DocumentRows, AListTakesTheRowsIntoBlankedRecordsWithItsRegistryNumberAndStamp)
{
    Table list = Table::inMemory({Field::numeric("i_1", 5), Field::character("c_2", 20), Field::character("c_3", 20),
                                  Field::memo("c_5_mem"), Field::character("kod", 20), Field::character("c_30", 10),
                                  Field::character("klient", 40)});
    list.append(list.blankRow().set("i_1", 1).set("c_2", "Старая").set("kod", "111").set("c_30", "чужое"));
    // A deleted record with foreign text, to show that it is reused too and nothing of it remains.
    list.markDeleted(list.append(list.blankRow().set("c_2", "Удалённая").set("c_30", "тоже")));
    Table imported = Table::inMemory({Field::character("I_1", 254), Field::character("C_2", 254),
                                      Field::character("C_3", 254), Field::memo("C_5_MEM")});
    for (const char* name : {"Новая", "Вторая", "Третья"})
        imported.append(imported.blankRow()
                            .set("i_1", "7")
                            .set("c_2", name)
                            .set("c_3", "0" + QString(name).left(1))
                            .set("c_5_mem", "текст"));

    EXPECT_TRUE(putImportedRows(list, "gsperbk", imported, "ПК29/12/2030 14:05"));
    // The number in kod comes from c_3, not from the old 111, and c_30 is blank because the
    // document has no such column.
    EXPECT_THAT(rowsOf(list, {"i_1", "c_2", "kod", "c_30", "c_5_mem", "klient"}),
                ElementsAre("7|Новая|0Н||текст|ПК29/12/2030 14:05", "7|Вторая|0В||текст|ПК29/12/2030 14:05",
                            "7|Третья|0Т||текст|ПК29/12/2030 14:05"));
    // Two old records are overwritten and one is appended, so three rows leave three records.
    EXPECT_EQ(list.recordCount(), 3);
}

TEST(DocumentRows, ARowTemplateKeepsWhatTheDocumentDoesNotFeedAndTakesItsRowCodes)
{
    Table rows = Table::inMemory({Field::numeric("i_1", 5), Field::numeric("scst", 5), Field::character("c_2", 20),
                                  Field::numeric("n_3", 10, 2), Field::character("t_3", 10)});
    rows.append(rows.blankRow().set("i_1", 1).set("scst", 9).set("c_2", "Было").set("t_3", "связь"));
    Table imported =
        Table::inMemory({Field::numeric("I_1", 7), Field::character("C_2", 254), Field::character("N_3", 254)});
    imported.append(imported.blankRow().set("i_1", 4).set("c_2", "Стало").set("n_3", "12,5"));
    imported.append(imported.blankRow().set("i_1", 5).set("c_2", "Ещё").set("n_3", "не число"));
    EXPECT_TRUE(putImportedRows(rows, "tab_k1", imported, {}));
    // Record 1 keeps its t_3, and scst takes the document's i_1, so 9 gives way to 4. A decimal
    // comma is read as a point, and text that is no number is stored as 0.
    EXPECT_THAT(rowsOf(rows, {"i_1", "scst", "c_2", "n_3", "t_3"}), ElementsAre("4|4|Стало|12.5|связь", "5|5|Ещё|0|"));
}

TEST(DocumentRows, TheListStampIsTheMachineFollowedByTheMoment)
{
    ScriptedDesktop desktop;
    Session session(desktop);
    session.workplace.machine = "ПК-1 # ivanov";
    // Seconds are cut off and no separator stands between machine and date.
    EXPECT_EQ(listStamp(session, QDateTime(QDate(2030, 12, 29), QTime(14, 5, 31))), "ПК-1 # ivanov29/12/2030 14:05");
}

} // namespace
} // namespace kelmgz::test
