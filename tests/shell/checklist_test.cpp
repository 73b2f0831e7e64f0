#include "base/container.h"
#include "classes/ui/help_panel.h"
#include "platform/files/file_system.h"
#include "shell/first_codes.h"
#include "support/program/running_program.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

namespace kelmgz::test {

namespace {

using testing::ElementsAre;

const QStringList items{"gspved", "gspgu",  "gspgru",   "gspku",    "gsporg", "gspkp",   "gspnpa",
                        "gspfgz", "gspbas", "gzreorgd", "gzpstruc", "fgz",    "n_import"};

class ChecklistTest : public testing::Test, public RunningProgram {
protected:
    explicit ChecklistTest(StartingBase base = StartingBase::Empty)
        : RunningProgram(base)
    {
    }

    QWidget& checklist()
    {
        click("fgz_nv");
        return find(window, "fgz_nv");
    }

    QString availableItems(const QWidget& form) const
    {
        QStringList available;
        for (const QString& item : items) {
            if (find<QWidget>(form, item).isEnabled())
                available << item;
        }
        return available.join(' ');
    }
};

TEST_F(ChecklistTest, ANewBaseOffersOnlyWhatNeedsNoOtherRegister)
{
    QWidget& form = checklist();
    EXPECT_EQ(availableItems(form), "gspved gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc");
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);
    // The founder import waits for the exchange package import.
    EXPECT_FALSE(find<QWidget>(form, "n_import").isEnabled());
    EXPECT_TRUE(find<QWidget>(form, "n_import_help").isEnabled());

    // The check ends at the level of the checklist, which stays open.
    desktop.answer("ВЫПОЛНИТЬ ПРОВЕРКУ", Answer::No);
    test::click(form, "gzreorgd");
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);

    // The test installation keeps the checklist closed at start; the tick says so and unticking stores it.
    EXPECT_TRUE(find<QCheckBox>(form, "Check1").isChecked());
    test::click(form, "Check1");
    EXPECT_FALSE(ToolbarSettings::load(session.folders.dfoxus).ustglfgz_nv);
}

TEST_F(ChecklistTest, AnIncompleteDepartmentIsRepairedOrAskedAbout)
{
    QWidget& form = checklist();
    {
        Table gspved = open("gspved");
        gspved.append(gspved.blankRow().set("kod", "01").set("im", "*").set("imp", "Управление образования"));
    }
    held.next([](QWidget& browser) { browser.close(); });
    test::click(form, "gspved");
    EXPECT_EQ(availableItems(form), "gspved gspgu gspgru gspku gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc");
    EXPECT_THAT(readWithDbfread(session.tablePath("gspved"), {"kod", "im"}), ElementsAre("01|Управление образования"));

    {
        Table gspved = open("gspved");
        gspved.update(gspved.read(1).set("im", "*").set("imp", "*"));
    }
    held.next([](QWidget& browser) { browser.close(); });
    desktop.answer("Вернуться для заполнения полей,", Answer::No);
    test::click(form, "gspved");
    EXPECT_EQ(availableItems(form), "gspved gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc");
}

TEST(FirstCodes, ARegisterWhoseLowestCodeIsThePlaceholderHasNoCompleteRecord)
{
    const Layout layout{Field::character("kod", 10), Field::character("im", 20), Field::memo("imz")};
    Row row(layout);
    row.set("kod", "1").set("im", "Школа").set("imz", "*");
    EXPECT_TRUE(shell::isComplete(row));
    row.set("im", "*  ");
    EXPECT_FALSE(shell::isComplete(row));
    row.set("im", " *");
    EXPECT_TRUE(shell::isComplete(row));
}

TEST(FirstCodes, TheReadOnlyCodeRepairsAndFillsNothing)
{
    TemporaryFolder folder;
    ScriptedDesktop desktop;
    Session session(desktop);
    session.folders.puth = makeFolder(folder.path("base/"));
    createDatabase(session.folders.puth);
    Table gsporg = session.open("gsporg");
    const RecordNumber record = gsporg.append(gsporg.blankRow().set("kod", "1").set("korg", "*").set("org", "Школа"));
    const QList<std::pair<QString, QString>> cases{{"MIRHAL", "1|Школа|01"}, {"MIRHALR", "1|*|"}};
    for (const auto& [code, stored] : cases) {
        gsporg.update(gsporg.read(record).set("korg", "*").set("kod_ved", ""));
        session.workplace.grparol = code;
        EXPECT_EQ(shell::completedCode(session, "gsporg", gsporg.read(record)), "1");
        shell::fillMissingDepartment(session, "gsporg", "01");
        EXPECT_THAT(readWithDbfread(session.tablePath("gsporg"), {"kod", "korg", "kod_ved"}), ElementsAre(stored));
    }
}

class HelpPanelTest : public ChecklistTest {
protected:
    HelpPanelTest()
        : ChecklistTest(StartingBase::Sample)
    {
    }
};

TEST_F(HelpPanelTest, TheChecklistsHelpOpensClosesAndIsSavedAfterHeaderEditing)
{
    QWidget& form = checklist();
    const int width = form.width();
    test::click(form, "gspgu_help");
    EXPECT_GT(form.width(), width);
    HelpPanel* panel = helpPanelOf(form);
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->key(), "GSPGU");
    EXPECT_THAT(panel->text().toPlainText(), HasText("В реестре перечислены услуги"));
    EXPECT_EQ(find<QLineEdit>(*panel, "Text1").text(), "Реестр услуг (работ)");
    EXPECT_FALSE(find<QToolButton>(*panel, "Command3").isVisible());

    // While this help is shown the checklist stays open.
    form.close();
    settle();
    EXPECT_TRUE(form.isVisible());

    rightClick(*panel, "Command2");
    EXPECT_EQ(find<QToolButton>(*panel, "Command3").text(), "=");
    fill(*panel, "Text1", "Услуги");
    panel->text().setPlainText("Новый текст справки");
    test::click(*panel, "Command3");
    EXPECT_THAT(desktop.takeNotices(), testing::Contains("Изменения сохранены!"));
    EXPECT_THAT(readWithDbfread(folders.programFolder + "forminfo.dbf", {"link", "header"}),
                testing::Contains("GSPGU|Услуги"));

    test::click(form, "gspgu_help");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(form.width(), width);
    test::click(form, "gspgu_help");
    panel = helpPanelOf(form);
    EXPECT_EQ(panel->text().toPlainText(), "Новый текст справки");
}

TEST_F(HelpPanelTest, AKeyAskedForTheFirstTimeGetsOneEmptyRow)
{
    const QString store = folders.programFolder + "forminfo.dbf";
    const qsizetype before = readWithDbfread(store, {"link"}).size();
    for (const char* key : {"newform", " NEWFORM ", "NewForm"})
        ASSERT_TRUE(findOrAddHelp(store, key));
    EXPECT_EQ(readWithDbfread(store, {"link"}).size(), before + 1);
    EXPECT_FALSE(saveHelp(store, "missing", "x", "y"));
}

} // namespace

} // namespace kelmgz::test
