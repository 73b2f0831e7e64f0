/*
 * Runs the update and synchronisation functions directly on DBF tables in a temporary folder,
 * without opening a view. A test makes a register and its source, calls the function, then
 * compares rows, counts and the files left behind. A scheme distribution is a folder holding a
 * list such as GSPKUv.dbf and the templates its rows refer to. Updating uses it up, erasing what
 * has been applied, so a test that updates twice must supply the files again.
 */
#include "directories/registers/register_updates.h"
#include "directories/registers/scheme_transfer.h"

#include "base/schema.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/basics.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {
namespace {

using namespace directories;
using testing::ElementsAre;

// Deleted rows are included by default and marked with a leading star, so one expected list shows
// both content and deletion state.
QStringList rowsOf(const Table& table, const QStringList& fields, Deleted deleted = Deleted::Shown)
{
    QStringList rows;
    table.scan(
        [&](const Row& row) {
            QStringList values;
            for (const QString& field : fields)
                values << row.value(field).toText().trimmed();
            rows << (row.isDeleted() ? "*" : "") + values.join('|');
        },
        deleted);
    return rows;
}

Fields fieldsOf(const QString& table)
{
    return builtInSchema().table(table).fields;
}

class RegisterUpdates : public testing::Test {
protected:
    RegisterUpdates()
    {
        session.folders = {.dfoxus = folder.path(), .puth = folder.path("data/"), .puadm = folder.path()};
    }

    // In a row the first cell is the deletion mark, "*" or empty, and the others are field=value,
    // split at the first equals sign: "kod=A" sets kod to A. The parent folder is made first, so a
    // path such as vers2030/01/tab_D.dbf can be given directly.
    Table makeTable(const QString& path, const Fields& fields, const QList<QStringList>& rows)
    {
        makeFolder(folderOf(path));
        Table table = Table::create(path, fields);
        for (const QStringList& cells : rows) {
            Row row = table.blankRow();
            for (const QString& cell : cells.mid(1))
                row.set(cell.section('=', 0, 0), cell.section('=', 1));
            row.setDeleted(cells.first() == "*");
            table.append(row);
        }
        return table;
    }

    TemporaryFolder folder;
    ScriptedDesktop desktop;
    // Declared after desktop, which must exist when the session is built from it.
    Session session{desktop};
};

TEST_F(RegisterUpdates, SchemesMergeInSixWaysAndTheDistributionIsErasedOnlyAfterItsRowIsApplied)
{
    const QString distribution = folder.path("vers2030/");
    const Fields fields = fieldsOf("gspku");
    // Found deleted / deleted, found live / deleted, found deleted / live, found live / live, not found / live, not
    // found / deleted.
    Table schemes = makeTable(
        session.folders.puth + "gspku.dbf", fields,
        {{"*", "kod=A", "im=a"}, {"", "kod=B", "im=b"}, {"*", "kod=C", "im=c"}, {"", "kod=D", "im=d", "kod_ved=01"}});
    // C and E count as added, B as deleted and D as updated. A stays deleted with its old im, and
    // F, deleted and unknown, is not added.
    makeTable(distribution + "GSPKUv.dbf", fields,
              {{"*", "kod=A"},
               {"*", "kod=B"},
               {"", "kod=C", "im=новое c"},
               {"", "kod=D", "im=новое d", "kod_ved=01"},
               {"", "kod=E", "im=e"},
               {"*", "kod=F"}});
    makeTable(distribution + "01/tab_D.dbf", {Field::character("c_2", 10)}, {{"", "c_2=строка"}});
    // This file must disappear when B is deleted. The template of D comes from the folder named by
    // its kod_ved, 01, and lands in data/01.
    makeTable(session.folders.puth + "tab_B.dbf", {Field::character("c_2", 10)}, {});
    const UpdateCounts counts = updateSchemes(session, schemes, SchemeRegisterKind::Schemes, distribution);
    EXPECT_EQ(schemeUpdateReport(counts), "Добавлено-  2\nУдалено-  1\nОбновлено-  1\n");
    EXPECT_THAT(rowsOf(schemes, {"kod", "im"}), ElementsAre("*A|a", "*B|b", "C|новое c", "D|новое d", "E|e"));
    EXPECT_FALSE(fileExists(session.folders.puth + "tab_B.dbf"));
    EXPECT_THAT(rowsOf(Table::open(session.folders.puth + "01/tab_D.dbf"), {"c_2"}), ElementsAre("строка"));
    EXPECT_FALSE(fileExists(distribution + "GSPKUv.dbf"));
    EXPECT_FALSE(fileExists(distribution + "01/tab_D.dbf"));
}

TEST_F(RegisterUpdates, AFailedSchemeUpdateKeepsTheDistributionOfTheRowsNotApplied)
{
    const QString distribution = folder.path("vers2030/");
    Table schemes = makeTable(session.folders.puth + "gspku.dbf", fieldsOf("gspku"), {});
    // The code ../x is refused with an error. A has been applied by then, so its row stays and its
    // template is gone from the distribution. The list itself remains, because it still holds a
    // row that was not applied.
    makeTable(distribution + "GSPKUv.dbf", fieldsOf("gspku"), {{"", "kod=A"}, {"", "kod=../x"}});
    makeTable(distribution + "tab_A.dbf", {Field::character("c_2", 10)}, {});
    EXPECT_NE(errorOf([&] { updateSchemes(session, schemes, SchemeRegisterKind::Schemes, distribution); }), "");
    EXPECT_THAT(rowsOf(schemes, {"kod"}), ElementsAre("A"));
    EXPECT_FALSE(fileExists(distribution + "tab_A.dbf"));
    EXPECT_TRUE(fileExists(distribution + "GSPKUv.dbf"));
}

TEST_F(RegisterUpdates, RowTemplatesTravelAsTheyAreThereAndBack)
{
    // A template of another program: its header bytes and memo file must arrive unchanged.
    session.workplace.grgod = 2030;
    const QString distribution = folder.path("vers2030/");
    makeFolder(session.folders.puth + "01");
    runPython(R"(
import sys, dbf
t = dbf.Table(sys.argv[1], 'c_2 C(10); t_2 M', dbf_type='vfp', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append(('строка', 'ссылка'))
t.close())",
              {session.folders.puth + "01/tab_D.dbf"});
    const auto bytesOf = [](const QString& path) {
        return std::pair{readFile(path), readFile(withExtension(path, ".fpt"))};
    };
    const auto original = bytesOf(session.folders.puth + "01/tab_D.dbf");

    Register schemes{"gspku",
                     {"kod"},
                     makeTable(session.folders.puth + "gspku.dbf", fieldsOf("gspku"), {{"", "kod=D", "kod_ved=01"}})};
    SchemeTransfer transfer(session, schemes, {});
    EXPECT_EQ(transfer.writeTo(distribution), resolveFolder(distribution));
    EXPECT_EQ(bytesOf(distribution + "01/tab_D.dbf"), original);

    // With the originals removed, equal bytes afterwards can come only from the distribution.
    removeFile(session.folders.puth + "01/tab_D.dbf");
    removeFile(session.folders.puth + "01/tab_D.fpt");
    updateSchemes(session, schemes.table, SchemeRegisterKind::Schemes, distribution);
    EXPECT_EQ(bytesOf(session.folders.puth + "01/tab_D.dbf"), original);

    // The base schemes' templates lie directly in the distribution folder and go to "basa".
    copyFile(session.folders.puth + "01/tab_D.dbf", distribution + "tab_B.dbf");
    // Both files are copied from data/01 again, because the update above erases the distributed
    // templates once they are applied.
    copyFile(session.folders.puth + "01/tab_D.fpt", distribution + "tab_B.fpt");
    makeTable(distribution + "GSPBASv.dbf", fieldsOf("gspbas"), {{"", "kod=B"}});
    Table baseSchemes = makeTable(session.folders.puth + "gspbas.dbf", fieldsOf("gspbas"), {});
    updateSchemes(session, baseSchemes, SchemeRegisterKind::BaseSchemes, distribution);
    EXPECT_EQ(bytesOf(session.folders.puth + "basa/tab_B.dbf"), original);
}

TEST_F(RegisterUpdates, ActsFollowTheirDocumentsByWholeFileNames)
{
    const QString acts = folder.path("npa/");
    for (const char* name : {"1.doc", "2.rtf", "новый закон.pdf"})
        folder.write(QString("npa/") + name, "акт");
    // 11.doc must not be taken for 1.doc, so row 0001 counts as not found, as does 0003. 2.rtf is
    // there, and its deleted row comes back. The other two files, 1.doc and новый закон.pdf, make
    // the added acts.
    Table gspnpa = makeTable(folder.path("gspnpa.dbf"), fieldsOf("gspnpa"),
                             {{"", "kod=0001", "npa_fil=11.doc", "pri=первый"},
                              {"*", "kod=0002", "npa_fil=2.rtf"},
                              {"", "kod=0003", "npa_fil=старый.doc", "pri=? был"}});
    const ActCounts counts = updateActList(gspnpa, acts);
    EXPECT_EQ(actUpdateReport(counts),
              "Обновление списка НПА выполнено.\nДобавлены - 2\nВосстановлены - 1\nНе найдены(?) - 2");
    // A missing document puts a question mark before pri, but only once: "? был" already has it
    // and is unchanged. New codes go on from 0003, and im is the file name without its extension.
    EXPECT_THAT(rowsOf(gspnpa, {"kod", "im", "npa_fil", "pri"}),
                ElementsAre("0001||11.doc|? первый", "0002||2.rtf|", "0003||старый.doc|? был", "0004|1|1.doc|",
                            "0005|новый закон|новый закон.pdf|"));
    EXPECT_EQ(actUpdateReport({}), "");
}

TEST_F(RegisterUpdates, TheOutlineKeepsTheSettingsOfItsLiveNodesAndIsStamped)
{
    const Fields fields = fieldsOf("gspfgz");
    Table outline = makeTable(
        folder.path("gspfgz.dbf"), fields,
        {{"", "ur1=1", "im=Раздел", "imsxem=своя"}, {"*", "ur1=2", "im=Был", "imsxem=x"}, {"", "ur1=3", "im=Уйдёт"}});
    // Node 1 is live, so it takes the new im but keeps its own imsxem. Node 2 was deleted, so it
    // comes back with the source's imsxem and counts as changed. Node 3 is deleted and gets no
    // stamp, 4 is added, and 5, deleted and unknown, is passed over.
    Table source = makeTable(folder.path("gspfgzv.dbf"), fields,
                             {{"", "ur1=1", "im=Раздел 1", "imsxem=чужая"},
                              {"", "ur1=2", "im=Вернулся", "imsxem=y"},
                              {"*", "ur1=3"},
                              {"", "ur1=4", "im=Новый"},
                              {"*", "ur1=5"}});
    session.workplace.machine = "ПК";
    const QString stamp = outlineStamp(session, QDateTime(QDate(2030, 12, 29), QTime(14, 5, 31)));
    EXPECT_EQ(stamp, "***29/12/2030 14:05:31 ПК");
    const UpdateCounts counts = updateOutline(outline, source, stamp);
    EXPECT_EQ(outlineUpdateReport(counts), "Добавлены -  1\nИзмененны -  2\nУдалены -  1");
    EXPECT_THAT(rowsOf(outline, {"ur1", "im", "imsxem", "klient"}),
                ElementsAre("1|Раздел 1|своя|" + stamp, "2|Вернулся|y|" + stamp, "*3|Уйдёт||", "4|Новый||" + stamp));
}

TEST_F(RegisterUpdates, InstitutionsTakeNewCodesAndChangedNames)
{
    Table gsporg = makeTable(folder.path("gsporg.dbf"), fieldsOf("gsporg"),
                             {{"", "kod=1", "korg=Школа"}, {"", "kod=2", "korg=Сад"}, {"*", "kod=3", "korg=Старая"}});
    InstitutionSource source{Table::inMemory(fieldsOf("gsporg")), true};
    for (const QStringList& cells : {QStringList{"1", "Школа"}, {"2", "Сад №2"}, {"3", "Старая"}, {"4", "Новая"}})
        source.rows.append(source.rows.blankRow().set("kod", cells[0]).set("korg", cells[1]));
    // Code 3 is deleted in gsporg but still known, so 4 alone is new.
    const Table added = newInstitutions(source, gsporg);
    EXPECT_THAT(rowsOf(added, {"kod"}), ElementsAre("4"));
    // Institution 1 has the same name in both tables and gets d in priz12; institution 2 differs,
    // and applying the changes renames it. The d does not delete institution 1.
    Table changes = comparedInstitutions(source, gsporg, {"kod", "korg"});
    EXPECT_THAT(rowsOf(changes, {"kod", "priz12"}), ElementsAre("1|d", "2|"));
    appendInstitutions(gsporg, added);
    applyInstitutionChanges(gsporg, changes, {"kod", "korg"});
    EXPECT_THAT(rowsOf(gsporg, {"kod", "korg"}), ElementsAre("1|Школа", "2|Сад №2", "*3|Старая", "4|Новая"));
}

TEST_F(RegisterUpdates, SynchronisationFollowsTheDepartmentalAndBasicLists)
{
    const Fields departmentalFields = fieldsOf("gspervmk");
    makeTable(session.folders.puth + "gspervmk.dbf", departmentalFields,
              {{"", "kod=R1", "c_4=111", "kod_org=01", "c_5=Услуга один", "c_11=Услуга", "kod_ved=05"},
               {"", "kod=R2", "c_4=222", "kod_org=01", "c_5=Работа два", "c_11=Работа", "c_18=своё"},
               {"", "kod=R9", "c_4=111", "kod_org="}});
    const QStringList lists = departmentalLists(session.folders.puth);
    // This check is fatal because lists.first() is used below.
    ASSERT_EQ(lists.size(), 1);

    Table gsporg =
        makeTable(folder.path("gsporg.dbf"), fieldsOf("gsporg"), {{"", "kod=01"}, {"", "kod=02", "kod_gu=9"}});
    // Institution 01 collects the c_4 codes of its rows, 111 and 222. Institution 02 occurs in no
    // row, so its old 9 is cleared.
    synchroniseInstitutions(gsporg, lists);
    EXPECT_THAT(rowsOf(gsporg, {"kod", "kod_gu"}), ElementsAre("01|111,222", "02|"));

    Table gspgu = makeTable(folder.path("gspgu.dbf"), fieldsOf("gspgu"), {{"*", "kod=111", "im=старое"}});
    // The deleted service 111 is restored with its new name and 222 is added. Both get department
    // 05, although R2 has no kod_ved of its own.
    synchroniseServices(gspgu, lists, "05", "stamp");
    EXPECT_THAT(rowsOf(gspgu, {"kod", "im", "kod_gz", "kod_kuk", "kod_ku", "kod_ved", "klient"}),
                ElementsAre("111|Услуга один|1|U_K|N_DI,N_KU,N_NI,N_OT,N_OZ,N_U,Z_NZU|05|stamp",
                            "222|Работа два|2|R_K|N_OZR|05|stamp"));

    Table departmental = Table::open(lists.first());
    Table basic =
        makeTable(session.folders.puth + "gsperbk.dbf", fieldsOf("gsperbk"),
                  {{"", "kod=R1", "c_5=Базовая", "c_18=базовое"}, {"", "kod=R2", "c_5=Вторая", "c_18=базовое"}});
    // With false, c_5 is taken from the basic list but a filled c_18 is kept: R1 had none and
    // takes the basic text, R2 keeps its own. R9 has no basic row, so it is returned as missing.
    const QStringList missing = synchroniseList(departmental, basic, false, "stamp");
    EXPECT_THAT(missing, ElementsAre(HasText("R9")));
    EXPECT_THAT(rowsOf(departmental, {"kod", "c_5", "c_18", "kodd"}),
                ElementsAre("R1|Базовая|базовое|0000000000005R1101", "R2|Вторая|своё|00000000000R2101",
                            "R9|||00000000000R9101"));
    // With true the basic c_18 replaces R2's own text too, while R9 still has nothing to take.
    synchroniseList(departmental, basic, true, "stamp");
    EXPECT_THAT(rowsOf(departmental, {"kod", "c_18"}), ElementsAre("R1|базовое", "R2|базовое", "R9|"));
}

} // namespace
} // namespace kelmgz::test
