#include "base/container.h"
#include "platform/desktop/machine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/settings_table.h"
#include "support/faults.h"
#include "support/program/running_program.h"
#include "support/project_folders.h"

#include <QProcess>

namespace kelmgz::test {

namespace {

using namespace shell;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

const QString year = QString::number(QDate::currentDate().year());

/// The real executable, started in a program folder and killed at the end.
class RealCopy {
public:
    explicit RealCopy(const QString& programFolder)
    {
        QFile::copy(buildFolder() + "kelmgz", programFolder + "kelmgz");
        m_process.start(programFolder + "kelmgz", {});
    }
    ~RealCopy()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool runsUntil(const std::function<bool()>& reached)
    {
        return QTest::qWaitFor(reached, 60'000) && !m_process.waitForFinished(200);
    }

private:
    QProcess m_process;
};

TEST(StartUpExecutableTest, AnEmptyProgramFolderGetsItsSettings)
{
    const TemporaryFolder folder;
    RealCopy copy(folder.path());
    ASSERT_TRUE(copy.runsUntil(
        [&] { return fileExists(folder.path("tgmem.dbf")) && readSettings(folder.path()).integer("umol") == 1; }));
    EXPECT_THAT(readWithDbfread(folder.path("tgmem.dbf"), {"parol", "ptadm", "ustvers", "ptbc"}),
                ElementsAre("MIRHALS|" + storedPath(folder.path("adm/")) + "|1|"));
    EXPECT_THAT(QString(folder.read("kelmgz.ini")), HasText("read_only=MIRHALR"));
}

TEST(StartUpExecutableTest, AFurtherCopyTakesItsOwnWorkFolderAndLeavesTheFirstOnesLocks)
{
    const TestInstallation installation;
    const QString& programFolder = installation.folders.programFolder;
    std::optional<RealCopy> first(std::in_place, programFolder);
    ASSERT_TRUE(first->runsUntil([&] { return fileExists(installation.folders.dataFolder + "current.dbf"); }));
    {
        Table protokol = installation.open("protokol");
        protokol.append(protokol.blankRow().set("klient", networkIdentity()).set("td", QDate::currentDate()));
    }
    {
        ProgramRun refused(programFolder);
        refused.desktop.answer("загрузили программу повторно", Answer::Yes);
        refused.start();
        EXPECT_TRUE(refused.program.hasEnded());

        ProgramRun second(programFolder);
        second.desktop.answer("загрузили программу повторно", Answer::No);
        second.start();
        EXPECT_EQ(second.session.folders.dfoxus, programFolder + "res/1/");
        EXPECT_EQ(second.session.workplace.sys0_, networkIdentity() + '1');
        EXPECT_EQ(installation.open("protokol").rows().size(), 1u);
    }
    first.reset(); // as after a crash
    ProgramRun next(programFolder);
    next.start();
    EXPECT_EQ(next.session.folders.dfoxus, programFolder + "res/");
    EXPECT_THAT(installation.open("protokol").rows(), IsEmpty());
}

TEST(StartUpNewUserTest, ACleanProgramFolderLeadsToANewBase)
{
    const TestInstallation installation(StartingBase::None);
    const QString container = installation.folders.programFolder + 'g' + year + "/gz_data.dbc";
    {
        ProgramRun first(installation.folders.programFolder);
        first.desktop.answer("База данных на " + year + "г. не существует. Создать?", Answer::Yes);
        first.desktop.answer("Добавить в список базу данных " + container + "?", Answer::Yes);
        first.held.next([](QWidget&) {});
        first.start();
        EXPECT_TRUE(first.program.hasEnded());
    }
    ProgramRun second(installation.folders.programFolder);
    second.start();
    EXPECT_THAT(second.window.windowTitle(), HasText(". База данных " + container));
    EXPECT_TRUE(second.isAvailable("gspgu"));
    EXPECT_THAT(second.desktop.takeMessages(), IsEmpty());
}

class StartUpTest : public testing::Test, public TestInstallation, public ProgramRun {
protected:
    StartUpTest()
        : ProgramRun(folders.programFolder)
    {
    }

    void changeRecord(const std::function<void(Row&)>& change) { changeSettings(folders.programFolder, change); }
    void switchDailyCopyOn() { removeFile(folders.programFolder + "res/egd_ust.mem"); }
    QString container() const { return containerPath(folders.dataFolder); }
};

TEST_F(StartUpTest, TheBaseSetsTheWordingButNothingElseOfTheRun)
{
    writeFile(folders.dataFolder + "stust8.mem", "vvvbud=N:1\nvvvtip=C:x\ngrparol=C:QORDANSW\n");
    writeFile(folders.dataFolder + "stadm.mem", "vvvrkr=C:901\ngrparol=C:QORDANSW\n");
    {
        Table culture = open("gspervmk");
        culture.append(culture.blankRow());
    }
    open("gspervmf", Access::Exclusive).zap();
    start();
    EXPECT_EQ(session.workplace.grparol, "MIRHALS");
    EXPECT_EQ(session.settings.vvvtip, 1);
    EXPECT_EQ(session.settings.vvvrkr, "901");
    EXPECT_EQ(find<QAction>(window, "gspgu").text(), "  &2 Реестр государственных услуг (работ)");
    EXPECT_EQ(find<QAction>(window, "gspervmk").text(), " -  ! Культура, кинематография, архивное дело");
    EXPECT_EQ(find<QAction>(window, "gspervmf").text(), " -   Физическая культура и спорт");
    bool opened = false;
    held.next([&](QWidget& view) {
        EXPECT_THAT(view.windowTitle(), HasText("РЕЕСТР ГОСУДАРСТВЕННЫХ УСЛУГ (РАБОТ)."));
        opened = true;
    });
    // The item's digit picks it in the open pad.
    QMenu& pad = *find<QAction>(window, "mynci").menu();
    pad.popup({});
    settle();
    QTest::keyClick(&pad, Qt::Key_2);
    settle();
    EXPECT_TRUE(opened);
}

TEST_F(StartUpTest, OnlyStaleRowsLeaveTheEditJournal)
{
    struct Case {
        const char* name;
        bool own;
        int age;
        const char* timk;
        const char* pri_kor;
    };
    const Case cases[] = {{"own open", true, 0, "", "K1"},      {"own idle", true, 0, "10:00", ""},
                          {"own work", true, 0, "10:00", "K1"}, {"open", false, 0, "", ""},
                          {"idle", false, 0, "10:00", ""},      {"old open", false, 1, "", "K1"},
                          {"old idle", false, 1, "10:00", ""},  {"old work", false, 1, "10:00", "K1"}};
    Table protokol = open("protokol");
    for (const Case& row : cases) {
        protokol.append(protokol.blankRow()
                            .set("kod_gu", row.name)
                            .set("klient", row.own ? networkIdentity() : "другой")
                            .set("td", QDate::currentDate().addDays(-row.age))
                            .set("timk", row.timk)
                            .set("pri_kor", row.pri_kor));
    }
    start();
    EXPECT_THAT(readWithDbfread(protokol.path(), {"kod_gu"}), ElementsAre("own work", "open", "idle", "old work"));
}

TEST_F(StartUpTest, TheWorkFolderListsEveryTableOfTheDataFolder)
{
    const QString list = folders.programFolder + "res/dir1.dbf";
    makeFolder(folderOf(list));
    Table::create(list, {Field::character("fiel", 100)})
        .append(Row({Field::character("fiel", 100)}).set("fiel", "old"));
    start();
    const QStringList listed = readWithDbfread(list, {"fiel"});
    EXPECT_EQ(listed.size(), QDir(folders.dataFolder, "*.dbf").count());
    EXPECT_THAT(listed, Contains(storedPath(folders.dataFolder + "gsporg.dbf")));
    EXPECT_THAT(listed, Contains(storedPath(folders.dataFolder + "gspervmk.dbf")));
}

TEST_F(StartUpTest, AnOlderSettingsTableIsCarriedOver)
{
    {
        Table old =
            Table::create(folders.programFolder + "tgmem.dbf",
                          {Field::character("ptbc", 120), Field::character("inn", 12), Field::numeric("umol", 1)});
        old.append(old.blankRow().set("ptbc", storedPath(container()).toUpper()).set("inn", "7700").set("umol", 1));
    }
    start();
    EXPECT_EQ(session.folders.basebdg(), container());
    EXPECT_EQ(Table::open(folders.programFolder + "tgmem.dbf").layout().count(), 22);
    EXPECT_THAT(readWithDbfread(folders.programFolder + "tgmem.dbf", {"inn", "ustvers", "ptadm"}),
                ElementsAre("7700|1|" + storedPath(folders.adminFolder)));
}

TEST_F(StartUpTest, AnOlderSettingsTableIsReplacedWhollyOrNotAtAll)
{
    const QString path = folders.programFolder + "tgmem.dbf";
    withEveryFault(
        Fault::FailsOnce,
        [&] {
            removeFile(path);
            Table old = Table::create(path, {Field::character("ptbc", 120), Field::character("inn", 12)});
            old.append(old.blankRow().set("ptbc", storedPath(container())).set("inn", "7700"));
        },
        [&] { prepareSettings(session, peekSettings(folders.programFolder)); },
        [&](bool succeeded) {
            EXPECT_THAT(readWithDbfread(path, {"inn", "ptbc"}), ElementsAre("7700|" + storedPath(container())));
            const int fields = Table::open(path).layout().count();
            EXPECT_TRUE(fields == 22 || (!succeeded && fields == 2)) << fields;
        });
}

TEST_F(StartUpTest, APathIsNeverCutToTheWidthOfAnOlderField)
{
    Fields narrow = readSettings(folders.programFolder).layout().fields();
    narrow[5].width = 60;
    Table::create(folders.programFolder + "tgmem.dbf", narrow);
    const QString path(100, u'я');
    changeRecord([&](Row& tgmem) { tgmem.set("ptbc", path); });
    EXPECT_THAT(readWithDbfread(folders.programFolder + "tgmem.dbf", {"ptbc"}), ElementsAre(path));
}

TEST_F(StartUpTest, AnAdminFolderOutOfReachGivesNobodyFullRights)
{
    changeRecord([](Row& tgmem) {
        tgmem.set("ptadm", "\\mnt\\нет\\adm\\").set("parol", "MIRHALR").set("arm", "Школа").set("umol", 0);
    });
    bool asked = false;
    held.next([&](QWidget&) { asked = true; });
    start();
    EXPECT_EQ(session.folders.puadm, folders.adminFolder);
    EXPECT_EQ(session.workplace.grparol + session.workplace.grarm, "MIRHALRШкола");
    // Nor does it hide the settings form that the user asked to see at every start.
    EXPECT_TRUE(asked);
    EXPECT_THAT(readWithDbfread(folders.programFolder + "tgmem.dbf", {"umol"}), ElementsAre("0"));
}

TEST_F(StartUpTest, TheRoleCodesComeFromTheInstallationsFile)
{
    writeFile(folders.programFolder + "kelmgz.ini", "[codes]\nfull_rights=ГЛАВНЫЙ\nread_only=MIRHALS\n");
    changeRecord([](Row& tgmem) { tgmem.set("parol", "MIRHALS"); });
    start();
    EXPECT_FALSE(session.rights().write);
    EXPECT_THAT(readWithDbfread(folders.dataFolder + "parol.dbf", {"parol"}),
                ElementsAre("MIRHAL", "MIRHALS", "ГЛАВНЫЙ"));
}

TEST_F(StartUpTest, ARegisteredReaderIsAReaderInTheStartUpFormToo)
{
    changeRecord([](Row& tgmem) { tgmem.set("parol", "MIRHALR"); });
    ProgramRun(folders.programFolder).start();
    changeRecord([](Row& tgmem) { tgmem.set("parol", "MIRHALS").set("umol", 0); });
    held.next([&](QWidget&) { EXPECT_FALSE(session.rights().write); });
    start();
    EXPECT_FALSE(session.rights().write);
    EXPECT_FALSE(program.hasEnded());
}

TEST_F(StartUpTest, AMissingBaseIsAskedForUntilTheUserChoosesOneOrGivesUp)
{
    changeRecord([](Row& tgmem) { tgmem.set("ptbc", "\\mnt\\нет\\gz_data.dbc"); });
    {
        ProgramRun givenUp(folders.programFolder);
        givenUp.desktop.answer("/mnt/нет/gz_data.dbc не доступна", Answer::No);
        givenUp.start();
        EXPECT_TRUE(givenUp.program.hasEnded());
    }
    desktop.answer("/mnt/нет/gz_data.dbc не доступна", Answer::Yes);
    for (const QString& browsed : {QString(), container()}) {
        desktop.answer("не существует. Создать?", Answer::No);
        desktop.choose(browsed);
        held.next([](QWidget&) {});
    }
    desktop.answer("База данных не выбрана или не доступна. Выбрать базу данных?", Answer::Yes);
    start();
    EXPECT_TRUE(isAvailable("gspgu"));
    EXPECT_EQ(readSettings(folders.programFolder).text("ptbc"), storedPath(container()));
}

TEST_F(StartUpTest, ADamagedSettingsTableIsReportedAndMadeAnew)
{
    writeFile(folders.programFolder + "tgmem.dbf", "мусор");
    desktop.answer("не существует. Создать?", Answer::No);
    desktop.choose(container());
    held.next([](QWidget&) {});
    start();
    EXPECT_THAT(desktop.takeMessages().first(), HasText("tgmem.dbf"));
    EXPECT_EQ(session.folders.puth, folders.dataFolder);
}

TEST_F(StartUpTest, ADamagedIndexIsArchivedAndRebuiltAndTheDailyCopyMade)
{
    switchDailyCopyOn();
    writeFile(folders.dataFolder + "gz_data.kix", "мусор");
    start();
    EXPECT_THAT(desktop.takeMessages(),
                ElementsAre("Будет выполнено восстановление базы данных.", HasText("Создан архив BASERR.ARJ")));
    EXPECT_THAT(runProgram("arj", {"v", "BASERR.ARJ"}, folders.dataFolder),
                testing::AllOf(HasText("gz_data.kix"), HasText("basa/")));
    EXPECT_THAT(runProgram("unzip", {"-t", folders.dataFolder + "Copy/vdbf1.zip"}), HasText("gu_tab.dbf"));
    EXPECT_FALSE(program.hasEnded());
}

TEST_F(StartUpTest, ABusyContainerIsWaitedForAndADamagedOneReported)
{
    switchDailyCopyOn();
    std::optional<Table> maintenance = Table::open(container(), Access::Exclusive);
    {
        ProgramRun impatient(folders.programFolder);
        impatient.desktop.escapeNotices = true;
        impatient.start();
        EXPECT_TRUE(impatient.program.hasEnded());
    }
    desktop.whileShowing = [&](const QString& text) {
        if (text.startsWith("Доступ к файлу не разрешен.")) {
            maintenance.reset();
            writeFile(container(), "мусор");
        }
    };
    desktop.answer("не доступна. Выбрать базу данных?", Answer::No);
    start();
    EXPECT_THAT(desktop.takeMessages().first(), HasText("gz_data.dbc"));
    EXPECT_TRUE(program.hasEnded());
}

} // namespace

} // namespace kelmgz::test
