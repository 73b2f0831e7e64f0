#include "base/container.h"
#include "exchange/import/descriptions.h"
#include "exchange/maintenance/database_check.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/basics.h"
#include "support/faults.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {

namespace {

using namespace exchange;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

const char* const question = "ВЫПОЛНИТЬ ПРОВЕРКУ";

class DatabaseCheckTest : public testing::Test {
protected:
    DatabaseCheckTest()
    {
        session.folders = {.dfoxus1 = folder.path(),
                           .dfoxus = makeFolder(folder.path("res/")),
                           .puth = makeFolder(folder.path("base/"))};
        session.workplace.grparol = "MIRHAL";
        createDatabase(session.folders.puth);
        Table gsporg = session.open("gsporg");
        gsporg.append(gsporg.blankRow().set("kod", "A").set("kod_ved", "01").set("kod_gu", "01,02"));
        gsporg.markDeleted(gsporg.append(gsporg.blankRow().set("kod", "B").set("kod_ved", "01")));
        Table gspved = session.open("gspved");
        gspved.append(gspved.blankRow().set("kod", "01"));
        addService("A", "01", {2030, 2, 1}, 2);
        addService("B", "01", {2030, 2, 1}, 1);
        addService("C", "01", {2030, 2, 1}, 1);
    }

    void addService(const QString& org, const QString& service, QDate date, int rows)
    {
        Table gz_gu = session.open("gz_gu");
        gz_gu.append(gz_gu.blankRow().set("kod_org", org).set("kod_gu", service).set("dv", date));
        Table gu_tab = session.open("gu_tab");
        for (int row = 1; row <= rows; ++row)
            gu_tab.append(gu_tab.blankRow().set("kod_org", org).set("kod_gu", service).set("dv", date).set("i_1", row));
    }

    QStringList live(const QString& table, const QStringList& fields)
    {
        QStringList rows = readWithDbfread(session.tablePath(table), fields);
        rows.sort();
        return rows;
    }

    int records(const QString& table) { return Table::open(session.tablePath(table), Access::ReadOnly).recordCount(); }

    void check(CheckMode mode)
    {
        if (mode == CheckMode::Interactive)
            desktop.answer(question, Answer::Yes);
        gzreorgd(session, mode, view);
    }

    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session{desktop};
    QStringList shownTitles;
    QList<ForgottenService> shown;
    bool leaveWithEscape = false;
    ForgottenServicesView view = [&](const QList<ForgottenService>& services, const QString& title) {
        shown = services;
        shownTitles << title;
        return !leaveWithEscape;
    };
};

TEST_F(DatabaseCheckTest, AnInstitutionThatLeftTheRegisterLosesItsDataAndAMarkedOneKeepsItForNow)
{
    check(CheckMode::Silent);
    EXPECT_THAT(live("gu_tab", {"kod_org", "i_1"}), ElementsAre("A|1", "A|2", "B|1"));
    EXPECT_THAT(live("gz_gu", {"kod_org"}), ElementsAre("A", "B"));
    EXPECT_THAT(live("gsporg", {"kod"}), ElementsAre("A"));
    // What was marked deleted is gone from the files.
    EXPECT_EQ(records("gu_tab"), 3);
    EXPECT_EQ(records("gsporg"), 1);
    check(CheckMode::Interactive);
    EXPECT_THAT(live("gu_tab", {"kod_org", "i_1"}), ElementsAre("A|1", "A|2"));
    EXPECT_THAT(shownTitles, IsEmpty());
}

TEST_F(DatabaseCheckTest, AForgottenServiceIsListedAndRemovedOnlyWhenTheInteractiveListIsClosed)
{
    addService("A", "0", {2030, 3, 1}, 0);  // "0" is no item of "01,02"
    addService("A", "03", {2030, 3, 1}, 1); // has table rows
    addService("A", "04", {2030, 3, 1}, 1); // has rows only marked deleted, which the check removes for good
    session.open("gu_tab").markDeleted(session.open("gu_tab").recordCount());
    session.open("gz_gu").append(
        session.open("gz_gu").blankRow().set("kod_org", "A").set("kod_gu", "0").set("dv", QDate(2030, 1, 15)));

    check(CheckMode::Silent);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kod_gu, "0");
    EXPECT_EQ(shown[0].dv, QDate(2030, 1, 15));
    EXPECT_THAT(shownTitles, ElementsAre(HasText("Для их удаления выполните проверку БД.")));
    leaveWithEscape = true;
    check(CheckMode::Interactive);
    EXPECT_THAT(shownTitles.last(), HasText("Esc -не удалять."));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kod_gu, "04");
    leaveWithEscape = false;
    EXPECT_THAT(live("gz_gu", {"kod_org", "kod_gu"}), testing::Contains("A|0"));
    check(CheckMode::Interactive);
    EXPECT_THAT(live("gz_gu", {"kod_org", "kod_gu"}), ElementsAre("A|01", "A|03"));
}

TEST_F(DatabaseCheckTest, PlaceholderRowsLeaveTheRegistersAndEmptyFoldersGo)
{
    {
        Table gspgu = session.open("gspgu");
        for (const char* code : {"*", " * ", "*1", "01"})
            gspgu.append(gspgu.blankRow().set("kod", code));
        Table gspgru = session.open("gspgru");
        gspgru.append(gspgru.blankRow().set("kod_ved", "01").set("kod", "G1"));
    }
    makeFolder(session.folders.puth + "01/A");
    makeFolder(session.folders.puth + "01/G1");
    folder.write("base/01/B/note.txt", "kept");
    makeFolder(session.folders.puth + "basa");
    check(CheckMode::Silent);
    EXPECT_THAT(live("gspgu", {"kod"}), ElementsAre("*1", "01"));
    EXPECT_FALSE(folderExists(session.folders.puth + "01/A"));
    EXPECT_FALSE(folderExists(session.folders.puth + "01/G1"));
    EXPECT_TRUE(fileExists(session.folders.puth + "01/B/note.txt"));
    EXPECT_FALSE(folderExists(session.folders.puth + "basa"));

    // The department goes with the folders of all its groups in one check, and when nothing else is left in it.
    removeFolder(session.folders.puth + "01/B");
    folder.write("base/01/G1/.hidden", "");
    check(CheckMode::Silent);
    EXPECT_TRUE(folderExists(session.folders.puth + "01/G1"));
    removeFile(session.folders.puth + "01/G1/.hidden");
    check(CheckMode::Silent);
    EXPECT_FALSE(folderExists(session.folders.puth + "01"));
}

TEST_F(DatabaseCheckTest, FoldersAreFoundByTheirCodesInAnyLetterCase)
{
    {
        Table gspgru = session.open("gspgru");
        gspgru.append(gspgru.blankRow().set("kod_ved", "01").set("kod", "G1"));
    }
    makeFolder(session.folders.puth + "01/a");
    const QString groupTable = makeFolder(session.folders.puth + "01/g1") + "tab_X.dbf";
    {
        Table table = Table::create(groupTable, {Field::character("kod", 5)});
        table.append(table.blankRow().set("kod", "1"));
        table.markDeleted(table.append(table.blankRow().set("kod", "2")));
    }
    check(CheckMode::Silent);
    EXPECT_FALSE(folderExists(session.folders.puth + "01/a"));
    // The group folder keeps its table, whose deleted row is gone for good.
    EXPECT_THAT(readWithDbfread(groupTable, {"kod"}), ElementsAre("1"));
    EXPECT_EQ(Table::open(groupTable, Access::ReadOnly).recordCount(), 1);
}

TEST_F(DatabaseCheckTest, TheMappingOfARemovedImportDescriptionGoesWithIt)
{
    {
        DescriptionTables tables = DescriptionTables::open(session.folders.puth);
        tables.xl_setv.append(tables.xl_setv.blankRow().set("ident", 2).set("vid", "Вторая"));
        tables.xl_setv.markDeleted(tables.xl_setv.append(tables.xl_setv.blankRow().set("ident", 3)));
        for (const int set_id : {2, 3, 4})
            tables.xl_compv.append(tables.xl_compv.blankRow().set("set_id", set_id).set("f_num", 1));
    }
    check(CheckMode::Silent);
    // The default description 1 keeps its 20 rows and description 2 its one; 3 was deleted and 4 never was.
    const QString compv = session.folders.puth + "nvers/xl_compv.dbf";
    QStringList kept = readWithDbfread(compv, {"set_id"});
    kept.removeDuplicates();
    EXPECT_THAT(kept, UnorderedElementsAre("1", "2"));
    EXPECT_EQ(Table::open(compv, Access::ReadOnly).recordCount(), 21);
    EXPECT_EQ(Table::open(session.folders.puth + "nvers/xl_setv.dbf", Access::ReadOnly).recordCount(), 2);
}

TEST_F(DatabaseCheckTest, ABusyBaseIsLeftAsItWasWithTheRefusal)
{
    {
        const Table open = session.open("gspnpa");
        gzreorgd(session, CheckMode::Interactive, view);
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("открыт с другой рабочей"),
                                                        "Проверка таблиц не выполнена. База данных занята."));
        gzreorgd(session, CheckMode::Silent, view);
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("открыт с другой рабочей")));
    }
    EXPECT_EQ(records("gu_tab"), 4);
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);

    // A summary form keeps tables of the base open.
    {
        const LockHold summary(session.blokirovka, Activity::SummaryForm);
        EXPECT_THAT(errorOf([&] { gzreorgd(session, CheckMode::Silent, view); }), HasText("Закройте окна"));
    }
    desktop.answer(question, Answer::No);
    gzreorgd(session, CheckMode::Interactive, view);
    EXPECT_EQ(records("gu_tab"), 4);
    EXPECT_FALSE(folderExists(session.folders.puth + "Copy"));
}

/// The silent check holds the tables that it packs from before its first change, and tests every other file of the
/// base: a colleague's table in an institution's folder, in a department's folder that no code names, or a memo file
/// beside a table that the check does not pack stops it before it changes anything, and the file is named.
TEST_F(DatabaseCheckTest, ATableOrFileOpenElsewhereAnywhereInTheBaseStopsTheSilentCheckFirst)
{
    const QString cases[] = {"01/a/tab_n_u.dbf", "01/old/tab_n_u.dbf", "01/old/tab_n_u.fpt"};
    for (const QString& held : cases) {
        const QString table = makeFolder(session.folders.puth + folderOf(held)) + "tab_n_u.dbf";
        {
            Table created = Table::create(table, {Field::character("kod", 5), Field::memo("note")});
            created.append(created.blankRow().set("kod", "1").set("note", "kept"));
        }
        const QString path = session.folders.puth + held;
        const File colleague = File::claim(path, File::Mode::Write, LockKind::Shared);
        check(CheckMode::Silent);
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText(shownPath(path)))) << qPrintable(held);
        EXPECT_EQ(records("gu_tab"), 4) << qPrintable(held);
    }
}

TEST_F(DatabaseCheckTest, TheInteractiveCheckKeepsOneBackupADayAndTheReadOnlyCodeChangesNothing)
{
    check(CheckMode::Interactive);
    const QString backup = session.folders.puth + "Copy/fp" + QDate::currentDate().toString("MMdd") + ".zip";
    ASSERT_TRUE(fileExists(backup));
    EXPECT_THAT(desktop.takeNotices(), testing::Contains("Проверка успешно завершена."));
    writeFile(backup, "of an earlier year");
    check(CheckMode::Interactive);
    EXPECT_EQ(readFile(backup), "of an earlier year");

    // Nothing is removed for good without its backup.
    addService("C", "01", {2030, 2, 1}, 1);
    removeFolder(session.folders.puth + "Copy");
    folder.write("base/Copy", "a file where the folder should be");
    desktop.answer(question, Answer::Yes);
    EXPECT_THAT(errorOf([&] { gzreorgd(session, CheckMode::Interactive, view); }), HasText("не записана"));
    EXPECT_EQ(records("gu_tab"), 3);
    EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);

    session.workplace.grparol = session.installation.readOnlyCode;
    EXPECT_THAT(errorOf([&] { gzreorgd(session, CheckMode::Interactive, view); }), HasText("только чтение"));
    gzreorgd(session, CheckMode::Silent, view);
    EXPECT_EQ(records("gu_tab"), 3);
}

TEST_F(DatabaseCheckTest, AFailureAtAnyFileOperationLeavesABaseWithAllItsLiveRows)
{
    // A base of the tables that the check reads itself keeps the number of file operations small.
    const QStringList needed{"gsporg", "gspved", "gspgru", "gz_gu", "gu_tab", "gspgu"};
    for (const QString& path : filesIn(session.folders.puth)) {
        if (!path.endsWith(".dbc") && !path.endsWith(".dct") && !needed.contains(QFileInfo(path).baseName()))
            removeFile(path);
    }
    {
        Table gspgu = session.open("gspgu");
        gspgu.append(gspgu.blankRow().set("kod", "*"));
        gspgu.append(gspgu.blankRow().set("kod", "01"));
    }
    const QString pristine = makeFolder(folder.path("pristine"));
    for (const QString& path : filesIn(session.folders.puth))
        copyFile(path, pristine + fileNameOf(path));

    for (const Fault fault : {Fault::FailsOnce, Fault::DiskFull}) {
        withEveryFault(
            fault,
            [&] {
                removeFolder(session.folders.puth);
                makeFolder(session.folders.puth);
                for (const QString& path : filesIn(pristine))
                    copyFile(path, session.folders.puth + fileNameOf(path));
            },
            [&] { gzreorgd(session, CheckMode::Silent, view); },
            [&](bool succeeded) {
                desktop.dropAnswers();
                ASSERT_NO_THROW(readContainer(session.folders.puth));
                QStringList rows = live("gu_tab", {"kod_org", "i_1"});
                if (!succeeded)
                    rows.removeAll("C|1");
                EXPECT_THAT(rows, ElementsAre("A|1", "A|2", "B|1"));
                EXPECT_THAT(live("gspgu", {"kod"}), testing::Contains("01"));
                EXPECT_EQ(session.blokirovka.level(), LockLevel::Free);
            });
    }
}

TEST(Cleaning, ErasesScratchFilesAndSparesTheLastThreeDaysAtTheTurnOfTheYear)
{
    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session(desktop);
    session.folders.dfoxus = makeFolder(folder.path("res"));
    const QStringList scratch{"&ab.tmp", "&12345678.x", "old.bak",    "q11.dbf",   "a1.fpt",
                              "r.xls",   "list.txt",    "name~1.dbf", "index.cdx", "&plain"};
    const QStringList kept{"&123456789.x", "&123456789", "ustglmem.mem", "running.lck", "b1.dbf", "name~12.dbf"};
    for (const QString& name : scratch + kept)
        folder.write("res/" + name, "");
    for (const char* name : {"d1.0101.xls", "p1.0102.xls", "d1.1230.xls", "d1.1231.xls", "d1.0103.xls", "x.0103.xls"})
        folder.write(QString("res/dok/") + name, "");

    chistka(session, {2031, 1, 2});
    QStringList left;
    for (const QString& path : filesIn(folder.path("res")))
        left << fileNameOf(path);
    EXPECT_THAT(left, UnorderedElementsAreArray(kept));
    left.clear();
    for (const QString& path : filesIn(folder.path("res/dok")))
        left << fileNameOf(path);
    EXPECT_THAT(left, UnorderedElementsAre("d1.0101.xls", "p1.0102.xls", "d1.1231.xls", "x.0103.xls"));
    EXPECT_THAT(desktop.takeNotices(), ElementsAre("Чистка временных файлов.", "Чистка временных файлов выполнена."));
}

} // namespace

} // namespace kelmgz::test
