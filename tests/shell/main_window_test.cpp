/*
 * Checks the main window as a user meets it: which commands are offered under each activity, how
 * the run ends, what hot keys and accessories do, and what the toolbar remembers. The fixture
 * starts the whole program; a LockHold puts it into an activity for the length of a scope, and
 * held.next prepares the handling of a window before the click that opens it. The tests of the
 * toolbar's edge, the register lists and the calculator do without the fixture and build just what
 * they need.
 */
#include "base/schema.h"
#include "platform/tables/table_files.h"
#include "shell/calculator.h"
#include "shell/menu_registers.h"
#include "support/program/grids.h"
#include "support/program/running_program.h"

namespace kelmgz::test {

namespace {

using testing::ElementsAre;

class MainWindowTest : public testing::Test, public RunningProgram {
protected:
    // Filters the names in the order given, so an expected string must list its names in that
    // order, parted by single blanks.
    QString availableAmong(const QStringList& names) const
    {
        QStringList available = names;
        available.removeIf([this](const QString& name) { return !isAvailable(name); });
        return available.join(' ');
    }
};

TEST_F(MainWindowTest, WhatIsOpenDecidesWhatTheMenuAndTheToolbarOffer)
{
    const QStringList names{"gspsfr",       "outputPad",    "realquit", "gztpsozd",      "gspbas",
                            "BCUSTBUTTON1", "Bcadmbutton1", "ust",      "Bcprotbutton1", "Bccleabutton1"};
    const std::pair<Activity, const char*> cases[] = {
        {Activity::Workbench, "gspsfr Bcadmbutton1 ust Bcprotbutton1 Bccleabutton1"},
        {Activity::SettingsForm, "gspsfr ust Bccleabutton1"},
        {Activity::DirectoryBrowser, "realquit Bcadmbutton1"},
        {Activity::OwnRegister, "gspsfr realquit gspbas Bcadmbutton1 ust"},
        {Activity::SummaryForm, "gspsfr outputPad realquit gztpsozd gspbas BCUSTBUTTON1 Bcadmbutton1 ust"}};
    for (const auto& [activity, expected] : cases) {
        // The hold lives for one pass of the loop, so each activity is checked on its own and not
        // on top of the one before.
        const LockHold hold(session.blokirovka, activity);
        EXPECT_EQ(availableAmong(names), expected);
    }
}

TEST_F(MainWindowTest, TheRunEndsFromInsideAHeldWindowButNotUnderTheWorkbench)
{
    {
        // The inner block gives the lock back before the exit button is tried; with the workbench
        // still held, the close would be refused whatever the answer.
        const LockHold workbench(session.blokirovka, Activity::Workbench);
        EXPECT_FALSE(window.close());
    }
    // Answers are laid down before the click that raises the question. A No must leave the program
    // running for the second half of the test.
    desktop.answer("Завершить работу программы?", Answer::No);
    click("Bcexitbutton1");
    EXPECT_FALSE(program.hasEnded());

    // The exit is chosen while the register's window is still held, so the run has to unwind from
    // inside that click; the lock level of 0 shows that the register's hold was released on the
    // way.
    held.next([&](QWidget&) { click("realquit"); });
    click("gsporg");
    EXPECT_TRUE(program.hasEnded());
    EXPECT_EQ(session.blokirovka.level(), 0);
}

TEST_F(MainWindowTest, AFailedOperationIsReportedEachTimeAndTheRunGoesOn)
{
    const QString instruction = folders.programFolder + "ГМЗ.doc";
    // The result is ignored on purpose: what counts is that the file is absent, whether or not it
    // was there before.
    QFile::remove(instruction);
    const QString notice = "Нет файла инструкции " + instruction + "!";
    click("Bccwordbutton1");
    click("Bccwordbutton1");
    // Two clicks must give two equal notices, so a repeated failure may neither be swallowed nor
    // end the run.
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(notice, notice));
    EXPECT_FALSE(program.hasEnded());
}

TEST_F(MainWindowTest, HotKeysFlipTheSwitchesAndEndTheRun)
{
    press(window, "Alt+L, Alt+И, Alt+Z");
    EXPECT_FALSE(session.rlast.isOn());
    EXPECT_TRUE(session.rbold.isOn());
    EXPECT_TRUE(session.rconfirm.isOn());
    press(window, "Alt+End");
    EXPECT_TRUE(program.hasEnded());
}

TEST_F(MainWindowTest, TheEditJournalShowsWhoHoldsALock)
{
    Table protokol = open("protokol");
    protokol.append(protokol.blankRow().set("regim", true).set("timk", "10:00:00"));
    protokol.append(protokol.blankRow().set("timk", "10:00:00").set("pri_del", "K1"));
    protokol.append(protokol.blankRow().set("regim", true));
    const LockHold workbench(session.blokirovka, Activity::Workbench);
    held.next([this](QWidget& view) {
        const formgrid& grid = gridOf(view);
        EXPECT_THAT(columnTexts(grid, "regim"), ElementsAre("чтение", " корр.", " корр."));
        // Row indexes count from 0, so this is the third row. The second row shows the same regim
        // text but has no colour, which means the tint does not follow from that text alone.
        EXPECT_EQ(lookOf(grid, 2, "klient").style.background, QColor(193, 255, 193));
        // An invalid QColor stands for no background of its own, as opposed to white.
        EXPECT_FALSE(lookOf(grid, 1, "klient").style.background.isValid());
        EXPECT_EQ(grid.currentRecord(), 3);
        EXPECT_FALSE(isAvailable("Bcexibutton1"));
        EXPECT_TRUE(isAvailable("Bcfilterbutton1"));
    });
    click("Bcprotbutton1");
}

TEST_F(MainWindowTest, TheDepartmentTableOpensOnlyAfterCtrlQ)
{
    // No step is queued for this first right click, because no window may open before Ctrl+Q has
    // been pressed. The same click is repeated below with a step waiting.
    rightClick(window, "Bcadmbutton1");
    press(window, "Ctrl+Q");
    held.next([](QWidget& view) { EXPECT_THAT(columnTexts(gridOf(view), "otdel"), testing::Contains("БЮДЖЕТ")); });
    rightClick(window, "Bcadmbutton1");
}

TEST_F(MainWindowTest, TheAccessoriesComeAndGo)
{
    const LockHold form(session.blokirovka, Activity::Checklist);
    session.rdv = QDate(2020, 2, 29);
    click("Bccalendar1");
    EXPECT_FALSE(isAvailable("Bccleabutton1"));
    // Taking the date also empties it: the first call gives the date that was set in the session,
    // the second finds nothing.
    EXPECT_EQ(session.takeCalendarDate(), QDate(2020, 2, 29));
    EXPECT_EQ(session.takeCalendarDate(), std::nullopt);

    click("Bccalcbutton1");
    // The comma must work as the decimal sign. The expected "0.3" also shows that the result is
    // rounded for display, as 0.1 + 0.2 in binary doubles is 0.30000000000000004.
    type(find(window, "calculator"), "0,1+0,2=");
    EXPECT_EQ(find<QLineEdit>(window, "display").text(), "0.3");
    rightClick(window, "Bccwordbutton1");
    EXPECT_FALSE(isAvailable("calculator"));
}

TEST(MainToolbarTest, KeepsItsEdgeForTheNextStart)
{
    // Created outside the loop, so both runs work in the same folder and the second can find what
    // the first left there.
    const TestInstallation installation;
    // The first run must find the toolbar on the left and then moves it to the top; the second
    // must start with it at the top. The end of the loop's body destroys the first run before the
    // next one begins.
    for (const Qt::ToolBarArea expected : {Qt::LeftToolBarArea, Qt::TopToolBarArea}) {
        ProgramRun run(installation.folders.programFolder);
        run.start();
        auto& toolbar = find<QToolBar>(run.window, "otlbo");
        EXPECT_EQ(run.window.toolBarArea(&toolbar), expected);
        run.window.addToolBar(Qt::TopToolBarArea, &toolbar);
    }
}

TEST(MenuRegistersTest, TheBasicListsHaveTheirOwnOrder)
{
    QString letters;
    // The last letter of each table name stands for the whole, so the string fixes both the order
    // and the number of lists, 18. A register with an empty table name must not occur, as back()
    // needs a character.
    for (const shell::MenuRegister& item : shell::basicLists())
        letters += item.table.back();
    EXPECT_EQ(letters, "kfozmtsgprlcineabv");
}

TEST(MenuRegistersTest, ADepartmentalListIsMarkedWhenItHoldsALiveRow)
{
    const TemporaryFolder folder;
    const Layout layout = builtInSchema().table("gspervmo").fields;
    // Makes one list file with one row for each flag, where true means a row marked as deleted; an
    // empty vector gives a table without rows.
    const auto make = [&](const QString& name, const std::vector<bool>& deleted) {
        TableBuilder list(folder.path(name + ".dbf"), layout);
        for (const bool mark : deleted) {
            Row row = list.blankRow().set("kod", "1").set("c_5", "Услуга");
            row.setDeleted(mark);
            list.append(row);
        }
        list.commit();
        return folder.path(name + ".dbf");
    };
    // Education holds a live row after a deleted one, social protection only deleted rows, culture none; sport has no
    // list at all.
    const QStringList tables{make("gspervmo", {true, false}), make("gspervmz", {true}), make("gspervmk", {})};
    QStringList marked;
    for (const shell::MenuRegister& item : shell::departmentalLists(tables)) {
        // The exclamation mark in the prompt is the only sign of a filled list that the test
        // relies on.
        if (item.prompt.contains('!'))
            marked << item.table;
    }
    EXPECT_THAT(marked, testing::ElementsAre("gspervmo"));
}

TEST(CalculatorTest, WorksFromLeftToRight)
{
    // Each operator first works out what stands before it: 2+3*4 is (2+3)*4 = 20. After a plus,
    // 10% means a tenth of the first number, 200 + 20 = 220. A second operator replaces the first,
    // so 5+-2 is 5 - 2. In "12←3±" the arrow removes the 2, giving 13 and then -13. A second point
    // is ignored. After an error or a result the next digit starts a new number, so "2+2=5*2="
    // ends at 5 * 2 = 10.
    const std::pair<const char*, const char*> cases[] = {
        {"2+3*4=", "20"}, {"200+10%=", "220"}, {"200*10%=", "20"}, {"1/3=", "0.3333333333"},
        {"5+-2=", "3"},   {"12←3±", "-13"},    {"1..5", "1.5"},    {"1/0=", "Ошибка"},
        {"1/0=7", "7"},   {"2+2=5*2=", "10"},  {"9+9C", "0"}};
    for (const auto& [keys, shown] : cases) {
        // A fresh calculator for each case, so no pending operator or error is carried into the
        // next one.
        shell::Calculator calculator;
        for (const QChar key : QString(keys))
            calculator.press(key);
        EXPECT_EQ(calculator.display(), shown) << keys;
    }
}

} // namespace

} // namespace kelmgz::test
