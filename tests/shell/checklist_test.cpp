#include "base/container.h"
#include "classes/ui/help_panel.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_export.h"
#include "platform/files/file_system.h"
#include "shell/first_codes.h"
#include "support/program/running_program.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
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
    EXPECT_EQ(availableItems(form), "gspved gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc n_import");
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);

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
    // The checklist fills the workspace behind the register and comes back as it was.
    QWidget& frame = *form.parentWidget();
    ASSERT_FALSE(frame.isMaximized());
    held.next([&](QWidget& browser) {
        EXPECT_TRUE(frame.isMaximized());
        browser.close();
    });
    test::click(form, "gspved");
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_EQ(availableItems(form), "gspved gspgu gspgru gspku gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc n_import");
    EXPECT_THAT(readWithDbfread(session.tablePath("gspved"), {"kod", "im"}), ElementsAre("01|Управление образования"));

    {
        Table gspved = open("gspved");
        gspved.update(gspved.read(1).set("im", "*").set("imp", "*"));
    }
    held.next([](QWidget& browser) { browser.close(); });
    desktop.answer("Вернуться для заполнения полей,", Answer::No);
    test::click(form, "gspved");
    EXPECT_EQ(availableItems(form), "gspved gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc n_import");
}

TEST_F(ChecklistTest, TheSettingsFormLeavesTheCodesOfTheSameBaseAsTheAnswersMadeThem)
{
    {
        Table gspved = open("gspved");
        gspved.append(gspved.blankRow().set("kod", "01").set("im", "Управление").set("imp", "Управление"));
        Table gspgu = open("gspgu");
        gspgu.append(gspgu.blankRow().set("kod", "S2").set("im", "*"));
    }
    QWidget& form = checklist();
    EXPECT_TRUE(find<QWidget>(form, "gsporg").isEnabled());
    held.next([](QWidget& browser) { browser.close(); });
    desktop.answer("Вернуться для заполнения полей,", Answer::No);
    test::click(form, "gspgu");
    EXPECT_FALSE(find<QWidget>(form, "gsporg").isEnabled());

    held.next([](QWidget& settings) {
        EXPECT_EQ(settings.objectName(), "fset");
        settings.close();
    });
    test::click(form, "Command1");
    EXPECT_FALSE(find<QWidget>(form, "gsporg").isEnabled());
    EXPECT_FALSE(find<QWidget>(form, "fgz").isEnabled());
}

// The registers that go along whole, and the data; the institutions and departments are those of the data.
const QStringList foundersTables{"gspkp", "gspbas", "gz_gu", "gu_tab"};
const QStringList comparedFields{"kod", "kod_org", "kod_gu", "kod_ku", "dv", "i_1", "c_2"};

/// A founder's base, sent whole from the sample installation: its archive and the rows that it carries.
struct FoundersBase {
    explicit FoundersBase(const QString& folder)
    {
        RunningProgram founder(StartingBase::Sample);
        Session& session = founder.session;
        session.workplace.grinn = "7701234567";
        const QDate rdv = session.defaultWorkingDate();
        const exchange::RegisterRequest request{
            .assignment = true, .costNorms = true, .appendices = true, .plan = true, .rdv = rdv};
        Table q12 = exchange::buildRegister(session, request, exchange::institutionTree(session),
                                            exchange::schemeList(session), exchange::partNames(session));
        archive = exchange::exportPackage(session, q12, {.databaseMode = true, .rdv = rdv, .transfer = rdv}, folder);
        rows = rowsOf(session);
    }

    static QMap<QString, QStringList> rowsOf(const Session& session)
    {
        QMap<QString, QStringList> rows;
        for (const QString& table : foundersTables) {
            const Layout layout = session.open(table, Access::ReadOnly).layout();
            QStringList fields;
            for (const QString& field : comparedFields) {
                if (layout.has(field))
                    fields << field;
            }
            rows[table] = readWithDbfread(session.tablePath(table), fields);
            // The agreements, which belong to no service, do not travel with the assignments.
            if (table == "gu_tab")
                rows[table].removeIf([](const QString& row) { return row.section('|', 1, 1).isEmpty(); });
            rows[table].sort();
        }
        return rows;
    }

    QString archive;
    QMap<QString, QStringList> rows;
};

TEST_F(ChecklistTest, TheFoundersArchiveIsMergedThroughTheImportPageOfTheExchangeForm)
{
    TemporaryFolder exchange;
    const FoundersBase founder(exchange.path());
    ASSERT_TRUE(fileExists(founder.archive)) << desktop.takeMessages().join('\n').toStdString();
    ASSERT_FALSE(founder.rows["gu_tab"].isEmpty());
    QWidget& form = checklist();

    // The help comes at once, without asking for an archive.
    test::click(form, "n_import_help");
    EXPECT_TRUE(desktop.fileRequests.isEmpty());
    test::click(form, "n_import_help");

    desktop.choose({});
    test::click(form, "n_import");
    ASSERT_EQ(desktop.fileRequests.size(), 1);
    EXPECT_EQ(desktop.fileRequests.first().title, "Архив с базой учредителя");
    EXPECT_THAT(desktop.fileRequests.first().filter, HasText("*.zip"));
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages.first().text, "Архив не выбран.");
    EXPECT_EQ(desktop.messages.first().title, "Прерывание");
    desktop.takeMessages();
    EXPECT_TRUE(workspace.mainWindow().centralWidget()->findChildren<QWidget*>("fgz_ie").isEmpty());

    // The read-only code sees the package but cannot write it.
    const QString code = session.workplace.grparol;
    session.workplace.grparol = session.installation.readOnlyCode;
    desktop.choose(founder.archive);
    test::click(form, "n_import");
    QWidget* exchangeForm = &find<QWidget>(*workspace.mainWindow().centralWidget(), "fgz_ie");
    EXPECT_EQ(find<QTabBar>(*exchangeForm, "Pageframe1").currentIndex(), 0);
    EXPECT_FALSE(test::isAvailable(*exchangeForm, "Bcsave"));
    EXPECT_TRUE(readWithDbfread(session.tablePath("gu_tab"), {"kod_org"}).isEmpty());
    exchangeForm->parentWidget()->close();
    settle();
    EXPECT_TRUE(workspace.mainWindow().centralWidget()->findChildren<QWidget*>("fgz_ie").isEmpty());
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);

    session.workplace.grparol = code;
    desktop.choose(founder.archive);
    test::click(form, "n_import");
    exchangeForm = &find<QWidget>(*workspace.mainWindow().centralWidget(), "fgz_ie");
    ASSERT_TRUE(test::isAvailable(*exchangeForm, "Bcsave"));
    test::click(*exchangeForm, "Bcsave");
    EXPECT_THAT(desktop.takeMessages(), testing::Contains(HasText("Выполнена запись данных.")));
    const QMap<QString, QStringList> merged = FoundersBase::rowsOf(session);
    for (const QString& table : foundersTables)
        EXPECT_EQ(merged[table], founder.rows[table]) << table.toStdString();
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);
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
    EXPECT_EQ(panel->text().textCursor().position(), 0); // a long text is read from its beginning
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
