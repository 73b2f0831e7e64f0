/*
 * Tries the making of new bases on tables of one memo field, whose text shows where a row came
 * from and whether its year was moved on. gztpsozd makes next year's base from the working year's,
 * createBase and installYearBase unpack a package, UnpackedBase installs an archive over a base,
 * and nvers06 fetches newer files from the adm folder. The tests lay packages, registers and
 * templates where these calls look for them and then read the resulting folders. Two tests cut an
 * installation midway and expect a whole base afterwards.
 */
#include "exchange/maintenance/year_base.h"

#include "exchange/archive/backups.h"
#include "exchange/archive/packing.h"
#include "exchange/maintenance/distributed_files.h"
#include "exchange/maintenance/structure_change.h"
#include "exchange/maintenance/unpacked_base.h"
#include "platform/files/file.h"
#include "platform/files/variable_file.h"
#include "support/basics.h"
#include "support/faults.h"
#include "support/scripted_desktop.h"

#include <csignal>

namespace kelmgz::test {

namespace {

using namespace exchange;
using testing::ElementsAre;
using testing::IsEmpty;

class YearBaseTest : public testing::Test {
protected:
    YearBaseTest()
    {
        // The data folder has to end in the working year: with g2030 and a year of 2029 gztpsozd
        // throws.
        session.folders = {.dfoxus1 = folder.path(), .puth = folder.path("g2030/"), .puadm = folder.path("adm/")};
        session.workplace = {.grgod = 2030, .grparol = "MIRHALS", .grptstru = "g0000.exe"};
        // The text names 2030 twice and 2031 once. Moved on by a year it reads "на 2031 и 2031, к
        // 2031", so a table copied unchanged can be told from an adapted one.
        for (const char* table :
             {"gz_data.dbc", "gu_tab.dbf", "gz_gu.dbf", "protokol.dbf", "gspfgz.dbf", "basa/tab_k1.dbf"})
            makeTable(QString("g2030/") + table, "на 2030 и 2031, к 2030");
    }

    // Writes a table of one row after making its folder. A table already there under that name is
    // replaced, which the fault test uses to put the former text back.
    void makeTable(const QString& name, const QString& text)
    {
        makeFolder(QFileInfo(folder.path(name)).path());
        Table table = Table::create(folder.path(name), {Field::memo("const")});
        table.append(table.blankRow().set("const", text));
    }

    QStringList texts(const QString& name)
    {
        QStringList found;
        Table::open(folder.path(name)).scan([&](const Row& row) { found << row.text("const"); });
        return found;
    }

    // Dates the file 1 March 2030 at the given time. The milliseconds are multiplied by a million
    // because setModified takes nanoseconds.
    void writeAt(const QString& name, const QByteArray& bytes, QTime time)
    {
        File(folder.write(name, bytes), File::Mode::Write)
            .setModified(QDateTime({2030, 3, 1}, time).toMSecsSinceEpoch() * 1'000'000);
    }

    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session{desktop};
};

TEST_F(YearBaseTest, NextYearKeepsTheSchemesAndSettingsAndStartsWithoutData)
{
    folder.write("g2030/stust8.mem", "vvvbot=C:\\budget\\\nvvvbud=N:3\n");
    ASSERT_EQ(gztpsozd(session), YearBase::Made);

    for (const char* table : {"gu_tab.dbf", "gz_gu.dbf", "protokol.dbf"}) {
        EXPECT_THAT(texts(QString("g2031/") + table), IsEmpty());
        EXPECT_EQ(texts(QString("g2030/") + table).size(), 1);
    }
    EXPECT_THAT(texts("g2031/gspfgz.dbf"), ElementsAre("на 2031 и 2031, к 2031"));
    EXPECT_THAT(texts("g2031/basa/tab_k1.dbf"), ElementsAre("на 2030 и 2031, к 2030"));
    const Variables settings = Variables::load(folder.path("g2031/stust8.mem"));
    // The default "?" does not come back, so vvvbot is still in the file but emptied; vvvbud keeps
    // its 3.
    EXPECT_EQ(settings.text("vvvbot", "?"), "");
    EXPECT_EQ(settings.integer("vvvbud"), 3);
    EXPECT_THAT(foldersIn(folder.path("g2031")), ElementsAre(folder.path("g2031/basa/")));
}

TEST_F(YearBaseTest, NoRefusalTouchesAnExistingBase)
{
    ASSERT_EQ(gztpsozd(session), YearBase::Made); // leaves today's backup behind
    // This row must outlive all the refusals below, two of which come after the user has agreed to
    // replace the base.
    makeTable("g2031/gu_tab.dbf", "планы");

    desktop.answer("База данных на 2031г. существует.", Answer::No);
    EXPECT_EQ(gztpsozd(session), YearBase::NotMade);
    {
        // An open table of this year's base ends in NotMade even after a Yes; one of next year's
        // base, below, ends in an exception that names the file.
        const Table colleague = Table::open(folder.path("g2030/gz_gu.dbf"));
        desktop.answer("существует.", Answer::Yes);
        EXPECT_EQ(gztpsozd(session), YearBase::NotMade);
    }
    {
        const Table colleague = Table::open(folder.path("g2031/protokol.dbf"));
        desktop.answer("существует.", Answer::Yes);
        EXPECT_THAT(errorOf([&] { gztpsozd(session); }), HasText("protokol.dbf"));
    }
    session.workplace.grgod = 2029;
    EXPECT_THAT(errorOf([&] { gztpsozd(session); }), HasText("не оканчивается рабочим годом"));
    session.workplace = {.grgod = 2030, .grparol = "MIRHALR"};
    EXPECT_THAT(errorOf([&] { gztpsozd(session); }), HasText("только чтение"));

    EXPECT_THAT(texts("g2031/gu_tab.dbf"), ElementsAre("планы"));
    EXPECT_EQ(texts("g2030/gu_tab.dbf").size(), 1);
}

TEST_F(YearBaseTest, ANewBaseKeepsTheTablesThatItsFolderHolds)
{
    // The message shows where installYearBase looks. A good g0000.exe in the program folder does
    // not change its answer further down.
    EXPECT_EQ(installYearBase(session, folder.path("new/")), YearBase::NoPackage);
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Нет исходной базы данных\n" + folder.path("adm/2030/g2030.exe")));
    folder.write("g0000.exe", "#!/bin/sh\n");
    // The file exists but is no archive, and the failure must not leave a new folder behind.
    EXPECT_THAT(errorOf([&] { createBase(session, folder.path("new/"), 2030); }), HasText("не является ZIP"));
    EXPECT_FALSE(folderExists(folder.path("new")));

    // The program folder's package is no base of the working year.
    movePath(add_zip(desktop, session.folders.puth, folder.path("package")), folder.path("g0000.exe"));
    EXPECT_EQ(installYearBase(session, folder.path("new/")), YearBase::NoPackage);
    EXPECT_THAT(desktop.takeMessages(), ElementsAre("Нет исходной базы данных\n" + folder.path("adm/2030/g2030.exe")));
    EXPECT_FALSE(folderExists(folder.path("new")));
    // Capitals make no difference: this file counts as the package's gu_tab.dbf and keeps its row,
    // while the container, which the folder lacks, comes from the package.
    makeTable("new/GU_TAB.DBF", "планы");
    createBase(session, folder.path("new/"), 2030);
    EXPECT_THAT(texts("new/gu_tab.dbf"), ElementsAre("планы"));
    EXPECT_EQ(texts("new/gz_data.dbc").size(), 1);
}

TEST_F(YearBaseTest, EveryNewBaseHasTheDistributedBaseTemplatesItLacks)
{
    // The admin folder distributes two base schemes for each year; the base of 2030 has its own template of k1.
    for (const QString year : {"2030", "2031"}) {
        makeFolder(folder.path("adm/vers" + year));
        Table list = Table::create(folder.path("adm/vers" + year + "/GSPBASv.dbf"), {Field::character("kod", 20)});
        // The codes differ in case from the file names, and "*" has no template at all; neither
        // stops the others from being copied.
        for (const char* code : {"K1", "k2", "*"})
            list.append(list.blankRow().set("kod", code));
        makeTable("adm/vers" + year + "/tab_K1.dbf", "стартовый " + year);
        makeTable("adm/vers" + year + "/tab_k2.dbf", "стартовый " + year);
    }
    movePath(add_zip(desktop, session.folders.puth, folder.path("package")), folder.path("g0000.exe"));
    const QByteArray distributed = folder.read("adm/vers2030/tab_k2.dbf");

    createBase(session, folder.path("new/"), 2030);
    EXPECT_THAT(texts("new/basa/tab_K1.dbf"), ElementsAre("на 2030 и 2031, к 2030")); // the package's own
    EXPECT_EQ(folder.read("new/basa/tab_k2.dbf"), distributed);
    // The memo file must come along, since the template's text is stored in it.
    EXPECT_EQ(folder.read("new/basa/tab_k2.fpt"), folder.read("adm/vers2030/tab_k2.fpt"));

    // A template that the target folder already has wins over the distributed one.
    makeTable("other/basa/tab_k2.dbf", "свой");
    copyFile(folder.path("g0000.exe"), makeFolder(folder.path("adm/2030")) + "g2030.exe");
    ASSERT_EQ(installYearBase(session, folder.path("other/")), YearBase::Made);
    EXPECT_THAT(texts("other/basa/tab_k2.dbf"), ElementsAre("свой"));

    // Next year's base takes tab_k2 from vers2031, but tab_k1 from the base of 2030, although
    // vers2031 distributes one too.
    ASSERT_EQ(gztpsozd(session), YearBase::Made);
    EXPECT_THAT(texts("g2031/basa/tab_k1.dbf"), ElementsAre("на 2030 и 2031, к 2030"));
    EXPECT_THAT(texts("g2031/basa/tab_k2.dbf"), ElementsAre("стартовый 2031"));
    EXPECT_FALSE(fileExists(folder.path("g2030/basa/tab_k2.dbf")));
}

TEST_F(YearBaseTest, EveryNewBaseHasTheStarterRegistersThatItLacksOfItsYearFirst)
{
    // Both registers are in the package without rows, and an empty register counts as lacking.
    // gspfgz has a row, so its starter is not used.
    for (const char* table : {"gspbas.dbf", "gspedizm.dbf"})
        Table::create(folder.path("g2030/") + table, {Field::memo("const")});
    makeTable("adm/GSPBASv.dbf", "базовые");
    makeTable("adm/GSPEDIZMv.dbf", "единицы");
    // Wins over the general starter of the same name, being of the new base's year.
    makeTable("adm/vers2030/GSPEDIZMv.dbf", "единицы 2030");
    makeTable("adm/GSPFGZv.dbf", "оглавление");
    movePath(add_zip(desktop, session.folders.puth, folder.path("package")), folder.path("g0000.exe"));

    createBase(session, folder.path("new/"), 2030);
    EXPECT_THAT(texts("new/gspbas.dbf"), ElementsAre("базовые"));
    EXPECT_THAT(texts("new/gspedizm.dbf"), ElementsAre("единицы 2030"));
    EXPECT_THAT(texts("new/gspfgz.dbf"), ElementsAre("на 2030 и 2031, к 2030"));
}

TEST_F(YearBaseTest, AnArchiveIsInstalledWhollyOrNotAtAll)
{
    const QString archive = add_zip(desktop, session.folders.puth, folder.path("copy"));
    const QStringList tables{"g2030/gz_data.dbc", "g2030/gu_tab.dbf", "g2030/basa/tab_k1.dbf"};
    // Before each try the tables hold "прежнее", while the archive holds the constructor's text.
    // Afterwards all three must agree, on the new text if the installation succeeded and on the
    // old one if not.
    withEveryFault(
        Fault::FailsOnce,
        [&] {
            for (const QString& table : tables)
                makeTable(table, "прежнее");
        },
        [&] { UnpackedBase(desktop, archive, session.folders.puth).install(UnpackedBase::Existing::Replace); },
        [&](bool succeeded) {
            for (const QString& table : tables)
                EXPECT_THAT(texts(table), ElementsAre(succeeded ? "на 2030 и 2031, к 2030" : "прежнее"));
        });
}

/// A restore of the base's own copy cut at the moment when the old container waits aside and the new one is not yet
/// in its place: the data folder holds no container until the change is settled.
void cutWithTheContainerAside(Desktop& desktop, const QString& base, const QString& archive)
{
    // The installation runs in a process of its own, because SIGKILL ends it without destructors
    // or clean-up and the test has to go on.
    inProcesses(1, [&](int) {
        // The first file change that finds the container gone ends the process.
        setFileChangeHook([&](const QString&) {
            if (!pathExists(base + "gz_data.dbc"))
                ::raise(SIGKILL);
        });
        UnpackedBase(desktop, archive, base).install(UnpackedBase::Existing::Replace);
        return 0;
    });
}

TEST_F(YearBaseTest, EveryOperationThatReadsTheBaseSettlesAChangeCutWithTheContainerAside)
{
    const QString archive = add_zip(desktop, session.folders.puth, folder.path("copy"));
    const struct {
        const char* operation;
        std::function<bool()> run;
    } cases[] = {
        {"next year's base, copied from this year's",
         [&] {
             return gztpsozd(session) == YearBase::Made
                    && texts("g2031/gspfgz.dbf") == QStringList{"на 2031 и 2031, к 2031"};
         }},
        {"structure change, which finds no package",
         [&] { return gzpstruc(session, false) == StructureChange::NotChanged; }},
    };
    for (const auto& [operation, run] : cases) {
        SCOPED_TRACE(operation);
        // gztpsozd asks before it replaces a base, and no answer is prepared here, so none may
        // exist.
        removeFolder(folder.path("g2031/"));
        cutWithTheContainerAside(desktop, session.folders.puth, archive);
        // Makes sure that the cut hit the intended moment; with the container in place the rest
        // would prove nothing.
        ASSERT_FALSE(fileExists(session.folders.puth + "gz_data.dbc"));
        EXPECT_TRUE(run());
        // The archive is a copy of this base, so the text is the same whether the change was
        // undone or completed.
        EXPECT_THAT(texts("g2030/gz_data.dbc"), ElementsAre("на 2030 и 2031, к 2030"));
    }
}

TEST_F(YearBaseTest, DistributedFilesOfALaterMinuteAreTaken)
{
    // Times count by the minute: 10:00:50 is no later than 10:00:10, so the own file stays, while
    // 10:01:00 is later than 10:00:50 and that file is taken.
    writeAt("GZNAIM.DBF", "своё", {10, 0, 10});
    writeAt("adm/gznaim.dbf", "общее", {10, 0, 50});
    writeAt("forminfo.dbf", "своё", {10, 0, 50});
    writeAt("adm/FORMINFO.DBF", "общее", {10, 1, 0});
    // Older than its table, yet it comes along with FORMINFO.DBF.
    writeAt("adm/FORMINFO.FPT", "тексты", {9, 0, 0});
    writeAt("adm/g0000.exe", "структура", {10, 0, 1});
    writeAt("g2030/g0000.exe", "прежняя", {10, 0, 0});
    nvers06(session);

    EXPECT_EQ(folder.read("GZNAIM.DBF"), "своё");
    EXPECT_EQ(folder.read("forminfo.dbf") + folder.read("FORMINFO.FPT") + folder.read("g0000.exe"),
              "общеетекстыструктура");
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("<Корректировку структуры базы данных>")));
    session.workplace.grparol = "MIRHALS2";
    nvers06(session);
    EXPECT_THAT(desktop.takeMessages(), IsEmpty());
}

} // namespace

} // namespace kelmgz::test
