/*
 * Works the settings form page by page and then checks what it left behind: the session in memory,
 * the settings row of the program folder, the variables file of the base, the list of bases and
 * the registration. Most tests go through inForm, which queues a step, opens the form with a click
 * and returns when the form is done, so checks inside the step see the open form and checks after
 * it the lasting result. Answers and file choices are handed to desktop before the action that
 * asks for them. Tables written by the program are often read back with a separate reader, so that
 * the stored bytes count and not the program's own view of them.
 */
#include "base/container.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "shell/base_list.h"
#include "shell/settings_table.h"
#include "support/faults.h"
#include "support/program/grids.h"
#include "support/program/running_program.h"

#include <QTabBar>

namespace kelmgz::test {

namespace {

using namespace shell;
using testing::ElementsAre;
using testing::IsEmpty;

// The values are the tab positions handed to openTab, so the order must match the order of the
// form's pages, starting at 0.
enum Page { Bases, Standard, Requisites, Copies };

class SettingsFormTest : public testing::Test, public RunningProgram {
protected:
    explicit SettingsFormTest(const QString& code = {})
        : RunningProgram(StartingBase::Sample, code)
    {
    }

    // The step is queued before the click because the click does not return until the form is
    // finished. A failing ASSERT inside the step leaves only the step; the statements after inForm
    // still run.
    void inForm(Page page, const std::function<void()>& step)
    {
        held.next([&](QWidget&) {
            turnTo(page);
            step();
        });
        click("BCUSTBUTTON1");
    }

    void turnTo(Page page) { openTab(find(window, "fset"), page); }

    /// A folder that passes for a base; gives its container.
    QString makeBase(const QString& folder) const
    {
        // The container file alone is enough for a folder to be taken for a base here; no tables
        // are copied.
        copyFile(containerPath(folders.dataFolder), makeFolder(folder) + "gz_data.dbc");
        return containerPath(resolveFolder(folder));
    }

    // Enters a base in the list without creating it, so its container is missing from the disk
    // unless a test makes it. The path is returned for comparison with questions and titles.
    QString list(const QString& folder, int year) const
    {
        QString container = folders.programFolder + folder + "/gz_data.dbc";
        addBase(session.folders.fplanbas(), folders.programFolder, container, year);
        return container;
    }

    void addWorkplace(const QString& department, const QString& code) const
    {
        Table rabmest = open("rabmest");
        rabmest.append(rabmest.blankRow().set("otdel", department).set("parol", code));
    }

    formgrid& bases() const { return gridOf(window, "grid1"); }
    formgrid& workplaces() const { return gridOf(window, "grid2"); }
    // Both readers go to the disk at each call, so they show what has been saved, while the
    // session may already hold something newer.
    Row stored() const { return readSettings(folders.programFolder); }
    // The path leads to the base the fixture started with; it does not follow a switch to another
    // base.
    Variables storedSettings() const { return Variables::load(folders.dataFolder + "stust8.mem"); }

    // Set once when the fixture is built, so it keeps the starting year even after a test has
    // moved the session to another base.
    const int year = session.workplace.grgod;
};

TEST_F(SettingsFormTest, AListedBaseIsCreatedOnRequestAndStartsFromItsOwnSettings)
{
    const QString container = list("Новая 2040", 2040);
    // Guards the later check: only if this setting is filled at the start does its being empty
    // afterwards show that the new base has settings of its own.
    ASSERT_NE(session.settings.vvvbot, "");
    inForm(Bases, [&] {
        // The question mark stands at the base whose container is missing; it disappears once the
        // base has been created.
        EXPECT_THAT(columnTexts(bases(), "dost"), ElementsAre("", "?"));
        clickCell(bases(), 1, "nputh");
        // After No the session must still be in the old folder. The same click is then repeated
        // with Yes.
        desktop.answer("База данных " + container + " не существует. Создать?", Answer::No);
        click("choose");
        EXPECT_EQ(session.folders.puth, folders.dataFolder);
        desktop.answer("не существует. Создать?", Answer::Yes);
        click("choose");
        EXPECT_THAT(columnTexts(bases(), "dost"), ElementsAre("", ""));
    });
    EXPECT_THAT(window.windowTitle(), HasText(container));
    // The year comes from the list's entry, 2040, and the working date is set to its first day.
    EXPECT_EQ(session.rdv, QDate(2040, 1, 1));
    EXPECT_EQ(session.settings.vvvbot, "");
    EXPECT_EQ(stored().text("god") + stored().text("ptbc"), "2040" + storedPath(container));
    EXPECT_TRUE(session.hasTable("current"));
    EXPECT_TRUE(fileExists(session.folders.puth + "Copy/vdbf1.zip"));
}

TEST_F(SettingsFormTest, APathTypedIntoTheListIsOfferedForCreationWhenTheListIsLeft)
{
    inForm(Bases, [&] {
        doubleClickHeader(bases(), "nputh");
        EXPECT_FALSE(bases().model().isWritable({0, 0}));
        doubleClickHeader(bases(), "nputh");
        EXPECT_FALSE(bases().model().isWritable({0, 1}));
        // The path is typed with a backslash and without a folder in front; the base must end up
        // under the program folder, in "своя/".
        typeInCell(bases(), 0, "nputh", "своя\\gz_data.dbc");
        press(window, "Return");
        // Laid down before the click on the other grid, since moving the focus out of the list is
        // what raises the question.
        desktop.answer("своя\\gz_data.dbcБаза данных " + folders.programFolder + "своя/gz_data.dbc не существует.",
                       Answer::Yes);
        clickCell(workplaces(), 0, "otdel");
    });
    EXPECT_EQ(session.folders.puth, folders.programFolder + "своя/");
}

TEST_F(SettingsFormTest, ABrowsedBaseIsJudgedByItself)
{
    // A missing base is listed and selected first, so that a browsed base judged by the selected
    // row instead of by its own files would show up.
    list("пропавшая", 2020);
    const QString foreign = makeBase(temporary.path("чужая"));
    // Another library writes a table in code page 866 into the folder, which must be enough to
    // refuse the base although its container is a proper copy.
    runPython("import sys, dbf; dbf.Table(sys.argv[1], 'otdel C(40)', codepage='cp866')",
              {temporary.path("чужая/otdel.dbf")});
    const QString outside = makeBase(temporary.path("Архив 2019"));
    inForm(Bases, [&] {
        clickCell(bases(), 1, "nputh");
        desktop.choose(foreign);
        click("browseBase");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre("Кодовая страница файлов не равна 1251."));
        desktop.choose(outside);
        click("browseBase");
    });
    EXPECT_EQ(session.folders.basebdg(), outside);
    // The container is the same copy as in the other base; 2019 appears only in the folder's name,
    // "Архив 2019".
    EXPECT_EQ(session.workplace.grgod, 2019);
}

TEST_F(SettingsFormTest, TheYearSpinnerSwitchesToTheBaseOfThatYear)
{
    // This base exists on disk but is not in the list, which is why the spinner asks before it
    // adds it. For 2098 there is neither, so the spinner has to return to the starting year.
    const QString container = makeBase(folders.programFolder + "2099");
    inForm(Bases, [&] {
        fill(window, "tgod", "2098");
        press(window, "Tab");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre("Нет базы за 2098. "));
        EXPECT_EQ(find(window, "tgod").property("value"), year);
        desktop.answer("Добавить в список базу данных " + container + "?", Answer::Yes);
        fill(window, "tgod", "2099");
        press(window, "Tab");
    });
    EXPECT_EQ(session.folders.basebdg(), container);
    EXPECT_FALSE(program.hasEnded());
}

TEST_F(SettingsFormTest, ARemoteWorkplaceMakesNextYearsBaseAndLeavesTheForm)
{
    session.settings.vvvurm = 1;
    // The flag is set in the session and also in the stored variables, so it holds even if the
    // form reads the settings anew.
    writeFile(folders.dataFolder + "stust8.mem", "vvvurm=N:1\n");
    inForm(Bases, [&] {
        desktop.answer("Создать базу данных на " + QString::number(year + 1) + " год. ", Answer::Yes);
        desktop.answer("Добавить в список", Answer::Yes);
        fill(window, "tgod", QString::number(year + 1));
        press(window, "Return");
        // Checked while still inside the step: the form must already be gone after the key press,
        // and not only once the step has returned.
        EXPECT_THAT(workspace.windows(), IsEmpty());
    });
    EXPECT_EQ(session.workplace.grgod, year + 1);
}

TEST_F(SettingsFormTest, WithPerUserFoldersAChoiceIsRememberedOnlyAfterCtrlW)
{
    session.workplace.grtese = true;
    const QString other = makeBase(temporary.path("другая"));
    const auto browse = [&] {
        desktop.choose(other);
        click("browseBase");
    };
    inForm(Bases, [&] {
        click("remember");
        // Leaving the field with Tab is refused with a notice, so the base browsed next is used
        // but not stored. After the same click confirmed with Ctrl+W, browsing stores the path.
        press(window, "Tab");
        EXPECT_THAT(desktop.takeNotices(), ElementsAre("Нарушение права доступа"));
        browse();
        EXPECT_NE(stored().text("ptbc"), storedPath(other));
        click("remember");
        press(window, "Ctrl+W");
        browse();
        EXPECT_EQ(stored().text("ptbc"), storedPath(other));
    });
}

TEST_F(SettingsFormTest, AnotherAdminFolderBringsItsOwnListInThePresentLayout)
{
    const QString admin = makeFolder(temporary.path("сеть/Adm"));
    // The listed base really exists beside the admin folder, so the outdated "?" in its row must
    // be cleared when the list is taken over.
    makeBase(temporary.path("сеть/2021"));
    {
        // An old list with two fields, written in a block of its own so that the table is closed
        // before the form opens it.
        Table old = Table::create(admin + "planbas.dbf", {Field::character("nputh", 100), Field::character("dost", 1)});
        old.append(old.blankRow().set("nputh", "2021\\GZ_DATA.DBC").set("dost", "?"));
        // A row without a path; the single element expected below shows that it is dropped.
        old.append(old.blankRow());
    }
    inForm(Bases, [&] {
        desktop.choose(admin);
        click("browseAdmin");
    });
    // The path stays relative, and the folder it is relative to is filled in as oputh: the parent
    // of the admin folder, in the stored spelling.
    EXPECT_THAT(readWithDbfread(admin + "planbas.dbf", {"nputh", "dost", "oputh"}),
                ElementsAre("2021\\GZ_DATA.DBC||" + storedPath(temporary.path("сеть/"))));
    EXPECT_EQ(stored().text("ptadm"), storedPath(admin));
    EXPECT_TRUE(fileExists(admin + "registr.dbf"));
}

TEST_F(SettingsFormTest, TheListShowsPathsAsTheSystemWritesThemAndStoresWhatIsTypedAsEveryWorkstationReadsIt)
{
    list("Новая 2040", 2040);
    inForm(Bases, [&] {
        EXPECT_EQ(columnTexts(bases(), "nputh").last(), "Новая 2040/gz_data.dbc");
        EXPECT_EQ(columnTexts(bases(), "oputh").last(), folders.programFolder);
        typeInCell(bases(), 1, "oputh", "/srv/общая/");
        press(window, "Return");
        EXPECT_EQ(columnTexts(bases(), "oputh").last(), "/srv/общая/");
    });
    // On disk both fields use backslashes, though the grid shows and accepts slashes:
    // "/srv/общая/" is stored as "\srv\общая\".
    EXPECT_EQ(readWithDbfread(session.folders.fplanbas(), {"nputh", "oputh"}).last(),
              "Новая 2040\\gz_data.dbc|\\srv\\общая\\");
}

TEST(BaseListTest, AnOlderListIsReplacedWhollyOrNotAtAll)
{
    const TemporaryFolder folder;
    const QString list = folder.path("planbas.dbf");
    // Runs the replacement again and again with a failure at a different point. Each round needs
    // the old list afresh, which is why the first step removes whatever the round before has left.
    withEveryFault(
        Fault::FailsOnce,
        [&] {
            removeFile(list);
            Table old = Table::create(list, {Field::character("nputh", 100), Field::character("dost", 1)});
            old.append(old.blankRow().set("nputh", "2021\\GZ_DATA.DBC"));
        },
        [&] { ensureBaseList(list, folder.path()); },
        [&](bool succeeded) {
            EXPECT_THAT(readWithDbfread(list, {"nputh"}), ElementsAre("2021\\GZ_DATA.DBC"));
            const int fields = Table::open(list).layout().count();
            // Six fields are the present layout, two the old one. A success must give six; after a
            // failure either is accepted, but nothing in between, and the row must be there in
            // both cases.
            EXPECT_TRUE(fields == 6 || (!succeeded && fields == 2)) << fields;
        });
}

TEST_F(SettingsFormTest, RightsFollowTheChosenWorkplace)
{
    addWorkplace("ШКОЛА", "MIRHAL");
    addWorkplace("МУЗЕЙ", "MIRHALR");
    inForm(Bases, [&] {
        // Done while the workplace still has the right to write; after the change of workplace
        // this cell is closed.
        typeInCell(bases(), 0, "pri", "текущая");
        press(window, "Return");
        ASSERT_THAT(columnTexts(workplaces(), "otdel"), ElementsAre("БЮДЖЕТ", "ШКОЛА", "МУЗЕЙ"));
        // The code is masked in the grid, while the session and the registration hold it in full.
        EXPECT_EQ(columnTexts(workplaces(), "parol")[1], "******");
        clickCell(workplaces(), 2, "otdel");
        // From the third row Up leads to the second, so the choice follows the keyboard as well as
        // the mouse: the session now has the code of ШКОЛА.
        press(window, "Up");
        EXPECT_EQ(session.workplace.grparol, "MIRHAL");
        EXPECT_FALSE(isAvailable("browseAdmin"));
        EXPECT_FALSE(bases().model().isWritable({0, 4}));
        turnTo(Standard);
        EXPECT_FALSE(isAvailable("saveSettings"));
        turnTo(Bases);
        // After a return to the page a workplace with fewer rights sees only itself and can no
        // longer pick the others.
        EXPECT_THAT(columnTexts(workplaces(), "otdel"), ElementsAre("ШКОЛА"));
    });
    EXPECT_THAT(readWithDbfread(session.folders.fplanbas(), {"pri"}), ElementsAre("текущая"));
    EXPECT_THAT(readWithDbfread(session.folders.registr_journ(), {"otdel", "parol"}), ElementsAre("ШКОЛА|MIRHAL"));
}

TEST_F(SettingsFormTest, AReadOnlyWorkplaceReachesTheRegistrationSoThatTheNextStartReadsOnly)
{
    addWorkplace("МУЗЕЙ", "MIRHALR");
    inForm(Bases, [&] {
        ASSERT_THAT(columnTexts(workplaces(), "otdel"), ElementsAre("БЮДЖЕТ", "МУЗЕЙ"));
        clickCell(workplaces(), 1, "otdel");
        // Leaving the page and coming back is part of the case: the choice has to survive both
        // page changes and still reach the registration.
        turnTo(Standard);
        turnTo(Bases);
    });
    EXPECT_EQ(session.workplace.grparol, "MIRHALR");
    EXPECT_THAT(readWithDbfread(session.folders.registr_journ(), {"otdel", "parol"}), ElementsAre("МУЗЕЙ|MIRHALR"));
}

TEST_F(SettingsFormTest, BaseSettingsAreSavedCancelledAndEndTheRunWithANewKindOfBudget)
{
    inForm(Standard, [&] {
        // Checked before vvvrkr is filled; the click on the same control afterwards takes effect,
        // as the stored value 1 shows.
        EXPECT_FALSE(isAvailable("vvvzbu"));
        // The letter is not accepted: "9я01" is saved as "901".
        fill(window, "vvvrkr", "9я01");
        click("vvvzbu");
        click("vvvgyr");
        find(window, "vvvbuf").setFocus();
        press(window, "End");
        desktop.answer("Запомнить стандартные установки?", Answer::Yes);
        click("saveSettings");
        EXPECT_EQ(storedSettings().text("vvvrkr"), "901");
        EXPECT_EQ(storedSettings().integer("vvvzbu"), 1);
        held.next([](QWidget& view) { EXPECT_THAT(columnTexts(gridOf(view), "gform"), ElementsAre("fset")); });
        click("viewJournal");

        // The field is emptied without saving, so cancelling has to bring back the value of the
        // last save and not the one from the start of the form.
        fill(window, "vvvrkr", "");
        desktop.answer("Восстановить предыдущие значения", Answer::Yes);
        click("cancelSettings");
        EXPECT_EQ(session.settings.vvvrkr, "901");

        desktop.choose({});
        click("vvvbot");
        QTest::mouseDClick(&find(window, "vvvbuf"), Qt::LeftButton);
        // Changing the kind of budget is what makes the next save end the run: the message asks
        // for a new start, and the program has ended when inForm returns.
        click("vvvbud1");
        desktop.answer("Запомнить стандартные установки?", Answer::Yes);
        click("saveSettings");
    });
    EXPECT_EQ(desktop.takeMessages().last(), "Изменены глобальные параметры.\nВыполните запуск программы.");
    EXPECT_TRUE(program.hasEnded());
    EXPECT_EQ(storedSettings().integer("vvvbud"), 1);
    // The fallback of -1 tells a stored 0 from a variable that is absent from the file.
    EXPECT_EQ(storedSettings().integer("vvvzbu", -1), 0);
    EXPECT_EQ(storedSettings().integer("vvvbuf", -1), 0);
}

TEST_F(SettingsFormTest, TheMemoryFiguresAreTheMachinesWholeBytes)
{
    inForm(Standard, [&] { rightClick(window, "viewJournal"); });
    // value(0) gives an empty string if no message came, so the count of five fails cleanly
    // instead of an index running out of range.
    const QStringList lines = desktop.takeMessages().value(0).split("\n\n");
    ASSERT_EQ(lines.size(), 5);
    QFile meminfo("/proc/meminfo"); // its size reads as 0, so it is read to its end
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    // Cuts out the figure between the label and its unit. A line with 16384 kB gives 16384, and
    // times 1024 the message must name 16777216 bytes.
    const QString memTotal = QString(meminfo.readAll()).section("MemTotal:", 1).section("kB", 0, 0).trimmed();
    EXPECT_EQ(lines[1], QString::number(memTotal.toLongLong() * 1024) + " 2 - РАЗМЕР ФИЗИЧЕСКОЙ ПАМЯТИ БАЙТ ");
    EXPECT_THAT(lines[0].section(' ', 0, 0).toInt(), testing::AllOf(testing::Ge(0), testing::Le(100)));
}

TEST_F(SettingsFormTest, CancellingTakesTheRequisitesBackAsStoredAndNoToSavingLeavesNothingToCancel)
{
    const Row before = stored();
    const Workplace atStart = session.workplace;
    inForm(Requisites, [&] {
        fill(window, "grinn", "999999999999");
        fill(window, "grarm", "Чужой АРМ");
        fill(window, "totdel", "ЧУЖОЙ");
        // Turning the pages first makes sure that the typed values are not quietly saved or
        // forgotten on the way, and that cancelling still finds the stored ones.
        turnTo(Standard);
        turnTo(Requisites);
        click("cancelRequisites");
        EXPECT_EQ(find<QLineEdit>(window, "grinn").text(), before.text("inn"));
        EXPECT_EQ(find<QLineEdit>(window, "grarm").text(), before.text("arm"));
        EXPECT_EQ(session.workplace.grinn, before.text("inn"));
        EXPECT_EQ(session.workplace.grotdel, atStart.grotdel);

        turnTo(Standard);
        click("vvvgyr");
        EXPECT_TRUE(isAvailable("cancelSettings"));
        // Refusing to save also drops the change, so afterwards there is nothing left to cancel
        // and that button is off.
        desktop.answer("Запомнить стандартные установки?", Answer::No);
        click("saveSettings");
        EXPECT_FALSE(isAvailable("cancelSettings"));
    });
    EXPECT_EQ(stored().text("inn"), before.text("inn"));
}

TEST_F(SettingsFormTest, TheCodeAndTheStructurePackageChangeOnlyWithCtrlW)
{
    // An empty file is enough, as only its presence in the program folder matters for the choice.
    writeFile(folders.programFolder + "g0001.exe", "");
    // The first two entries are valid but are confirmed with the wrong key; the third uses Ctrl+W
    // but names a file that is not found. In each case both values must stay as they were.
    const std::tuple<const char*, const char*, const char*, QString> refused[] = {
        {"tparol", "MIRHAL", "Tab", "Пароль не изменён.Ошибка доступа.Нажмите -Enter."},
        {"grptstru", "g0001.exe", "Return", "Файл структуры не изменён.Ошибка доступа.Нажмите -Enter."},
        {"grptstru", "adm\\g0000.exe", "Ctrl+W",
         "В папке " + folders.programFolder + " нет файла структуры.Нажмите -Enter."}};
    inForm(Requisites, [&] {
        for (const auto& [field, text, key, notice] : refused) {
            fill(window, field, text);
            press(window, key);
            EXPECT_THAT(desktop.takeNotices(), ElementsAre(notice));
            EXPECT_EQ(session.workplace.grparol + session.workplace.grptstru, "MIRHALSg0000.exe");
        }
        // Twelve characters on purpose: the settings row keeps the first ten, while the base's own
        // table "current" keeps all twelve.
        fill(window, "tparol", "MIRHAL789012");
        press(window, "Ctrl+W");
        fill(window, "grptstru", "g0001.exe");
        press(window, "Ctrl+W");
        fill(window, "grarm", "Касса");
        click("saveRequisites");
    });
    EXPECT_THAT(stored().values({"parol", "ptstru", "arm"}), ElementsAre("MIRHAL7890", "g0001.exe", "Касса"));
    EXPECT_THAT(readWithDbfread(session.tablePath("current"), {"parol"}), ElementsAre("MIRHAL789012"));
}

TEST_F(SettingsFormTest, ACopyRestoresTheBaseAndOnlyAWholeOneIsCalledDone)
{
    const QString archive = folders.dataFolder + "Copy/" + QString::number(year) + ".ZIP";
    // Restores from the listed copy, or from another file if a path is given, and returns the last
    // message. Both questions are answered in advance, because they come one after the other
    // within the single click.
    const auto restore = [&](const QString& browsed) {
        click("restoreOption");
        EXPECT_THAT(columnTexts(gridOf(window, "grid4"), "im"), ElementsAre(archive));
        if (!browsed.isEmpty()) {
            desktop.choose(browsed);
            click("browseCopy");
        }
        desktop.answer("Восстановить базу данных из архивной копии?", Answer::Yes);
        desktop.answer("Вы выбрали ВОССТАНОВЛЕНИЕ БАЗЫ ДАННЫХ", Answer::Yes);
        click("runCopy");
        return desktop.takeMessages().last();
    };
    const size_t institutions = open("gsporg").rows().size();
    inForm(Copies, [&] {
        // The copy is broken off from its progress display; no message may then claim that it is
        // done. The value -1 turns this off again for the full copy.
        desktop.escapeProgressAfter = 3;
        click("runCopy");
        EXPECT_THAT(desktop.takeMessages(), IsEmpty());
        desktop.escapeProgressAfter = -1;
        click("runCopy");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre("Копия базы данных в файле \n" + archive));

        // Emptying the table makes the outcome visible: rows can only come back through a restore
        // that went through. Zap needs exclusive access, which ends with this statement.
        open("gsporg", Access::Exclusive).zap();
        QByteArray damaged = readFile(archive);
        // Overwrites 200 bytes at three quarters of the file without changing its length, so the
        // damage lies in the content and not in a cut-off end.
        damaged.replace(damaged.size() * 3 / 4, 200, QByteArray(200, 'x'));
        EXPECT_THAT(restore(temporary.write("damaged.zip", damaged)), HasText("Сбой при восстановлении"));
        {
            // Holds the last table of the base open, as another workstation would, which must make
            // the restore fail. The block releases it so that the final restore can succeed.
            const Table colleague = Table::open(filesIn(folders.dataFolder + "basa", "*.dbf").last());
            EXPECT_THAT(restore({}), HasText("Сбой при восстановлении"));
        }
        // After two failed attempts the table is still empty: a failed restore must not leave a
        // part of the copy in the base.
        EXPECT_THAT(open("gsporg").rows(), IsEmpty());
        EXPECT_THAT(restore({}), HasText("База данных восстановлена из файла " + archive));
    });
    EXPECT_EQ(open("gsporg").rows().size(), institutions);
}

TEST_F(SettingsFormTest, TheDailySwitchesAreSavedAndErased)
{
    const QString file = session.folders.dfoxus + "egd_ust.mem";
    inForm(Copies, [&] {
        click("egd_pro");
        click("saveSwitches");
        // The variable's name in the file is the file's own prefix followed by the name of the
        // switch.
        EXPECT_EQ(Variables::load(file).integer("egd_ust_egd_pro"), 1);
        // On the same button the right click does the opposite of the left one and removes the
        // whole file.
        rightClick(window, "saveSwitches");
        EXPECT_FALSE(fileExists(file));
    });
}

// Starts the program with a reading code, so that the rights are already limited when the form is
// first opened.
class ReadersSettingsFormTest : public SettingsFormTest {
protected:
    ReadersSettingsFormTest()
        : SettingsFormTest("MIRHALR")
    {
    }
};

TEST_F(ReadersSettingsFormTest, NoPageGivesAWritingCodeOrChangesTheBase)
{
    // Puts a writing code into the stored settings behind the running program. Cancelling the
    // requisites reads that row again and must not take the code over into the session.
    changeSettings(folders.programFolder, [](Row& tgmem) { tgmem.set("parol", "MIRHALS"); });
    addWorkplace("БЮДЖЕТ", "MIRHAL");
    addWorkplace("БЮДЖЕТ", "MIRHALS");
    list("пропавшая", 2020);
    inForm(Bases, [&] {
        // The missing base entered above is hidden from a reader, so one row is left.
        EXPECT_EQ(columnTexts(bases(), "nputh").size(), 1);
        EXPECT_FALSE(bases().model().isWritable({0, 3}));
        ASSERT_THAT(columnTexts(workplaces(), "pri"), ElementsAre("Ввод информации", "Режим чтения"));
        // A workplace that may write is offered and clicked, yet the session has to keep its
        // reading code to the end.
        clickCell(workplaces(), 0, "otdel");
        turnTo(Standard);
        EXPECT_FALSE(isAvailable("vvvbot"));
        turnTo(Copies);
        EXPECT_FALSE(isAvailable("restoreOption"));
        turnTo(Requisites);
        EXPECT_FALSE(isAvailable("saveRequisites"));
        click("cancelRequisites");
        fill(window, "tparol", "ЛЮБОЙ");
        press(window, "Ctrl+W");
    });
    EXPECT_EQ(session.workplace.grparol, "MIRHALR");
}

} // namespace

} // namespace kelmgz::test
