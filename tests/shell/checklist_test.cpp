/*
 * Works the checklist of a running program: which items it enables, how it completes the registers
 * opened from it, how it takes in a founder's whole base and how its help panel behaves. Tests put
 * rows straight into the tables, open an item, let a callback queued in held close the window, and
 * then compare the enabled items and the files on disk. Callbacks, answers and file choices have
 * to be queued before the click that needs them. The rules for incomplete records are also tested
 * without any window.
 */
#include "base/container.h"
#include "base/schemes/template_path.h"
#include "classes/ui/help_panel.h"
#include "exchange/archive/base_copy.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"
#include "shell/base_settings_file.h"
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

// availableItems joins the enabled names in this order, so the expected strings in the tests
// depend on it.
const QStringList items{"gspved", "gspgu",  "gspgru",   "gspku",    "gsporg", "gspkp",   "gspnpa",
                        "gspfgz", "gspbas", "gzreorgd", "gzpstruc", "fgz",    "n_import"};

// The tests write test::click for a click inside a form, because the click inherited from
// RunningProgram hides the free function of that name.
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

    // One string for the whole state, so that a failure shows at once which item differs. Qt also
    // reports a widget as disabled when its parent is, so such an item drops out too.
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
    // Eight of the thirteen items. Missing are gspgu, gspgru, gspku, gsporg and fgz, which wait
    // for records in other registers.
    EXPECT_EQ(availableItems(form), "gspved gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc n_import");
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);

    // The check ends at the level of the checklist, which stays open.
    desktop.answer("ВЫПОЛНИТЬ ПРОВЕРКУ", Answer::No);
    test::click(form, "gzreorgd");
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);

    // The test installation keeps the checklist closed at start; the tick says so and unticking stores it.
    EXPECT_TRUE(find<QCheckBox>(form, "Check1").isChecked());
    test::click(form, "Check1");
    // Loaded afresh from the folder, so this sees the stored setting and not the state of the box.
    EXPECT_FALSE(ToolbarSettings::load(session.folders.dfoxus).ustglfgz_nv);
}

TEST_F(ChecklistTest, AnIncompleteDepartmentIsRepairedOrAskedAbout)
{
    QWidget& form = checklist();
    {
        Table gspved = open("gspved");
        // Only im holds the placeholder. The name in imp is what the repair copies into it, so the
        // file reads 01|Управление образования after the visit.
        gspved.append(gspved.blankRow().set("kod", "01").set("im", "*").set("imp", "Управление образования"));
    }
    // The checklist fills the workspace behind the register and comes back as it was.
    QWidget& frame = *form.parentWidget();
    // Were the frame maximized from the start, the checks in the callback and after it would prove
    // nothing.
    ASSERT_FALSE(frame.isMaximized());
    held.next([&](QWidget& browser) {
        EXPECT_TRUE(frame.isMaximized());
        browser.close();
    });
    test::click(form, "gspved");
    EXPECT_FALSE(frame.isMaximized());
    // The completed department brings gspgu, gspgru and gspku; gsporg and fgz still lack their
    // records.
    EXPECT_EQ(availableItems(form), "gspved gspgu gspgru gspku gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc n_import");
    EXPECT_THAT(readWithDbfread(session.tablePath("gspved"), {"kod", "im"}), ElementsAre("01|Управление образования"));

    {
        Table gspved = open("gspved");
        // With both names replaced by the placeholder there is nothing to copy from, so the
        // program asks. The answer No leaves the record incomplete, and the three items gained
        // above go away again.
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
    // On opening, the item is enabled although service S2 has only a placeholder for a name. It is
    // the visit to gspgu and the answer No that take it away.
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
    // Judging the items again as on opening would bring gsporg back; closing the settings has to
    // keep the result of the answer.
    EXPECT_FALSE(find<QWidget>(form, "gsporg").isEnabled());
    EXPECT_FALSE(find<QWidget>(form, "fgz").isEnabled());
}

/// A founder's base, copied whole from the sample installation, with an approved workbook in a department's folder:
/// the archive, the rows of its registers and schemes, and its row templates by their place below the data folder.
struct FoundersBase {
    // The founder's program lives only as long as this constructor. What the test needs later is
    // copied into the members, while the archive itself lies in the caller's folder, which has to
    // outlive its use.
    explicit FoundersBase(const QString& folder)
    {
        RunningProgram founder(StartingBase::Sample);
        const Session& session = founder.session;
        // Bait for the import, which has to leave this workbook behind.
        writeFile(session.folders.puth + "901/МЗ_1.xls", "an approved assignment");
        // A scheme of no department keeps its row template at the top of the data folder.
        {
            Table gspku = session.open("gspku");
            QString source;
            // Keeps the first scheme whose template file exists; the scan runs on, but the test
            // for an empty source ignores later hits. If none had a file, source would stay empty
            // and the test's check for tab_X_TOP.dbf would stop it.
            gspku.scan([&](const Row& scheme) {
                if (source.isEmpty() && fileExists(templatePath(session.folders.puth, scheme)))
                    source = templatePath(session.folders.puth, scheme);
            });
            // Leaves kod_ved blank, and that is what makes templatePath look at the top of the
            // data folder.
            gspku.append(gspku.blankRow().set("kod", "X_TOP").set("im", "Схема без ведомства"));
            copyTableFiles(source, session.folders.puth + "tab_X_TOP.dbf");
        }
        // A constructor cannot hold an ASSERT, which returns from the function, so a failed copy
        // is only recorded here and the test checks for the archive itself.
        EXPECT_TRUE(exchange::copyWholeBase(session, folder));
        archive = exchange::wholeBaseArchive(session, folder);
        // Sorted on both sides, because the import need not keep the order of the records.
        for (const auto& [table, fields] : comparedRegisters)
            rows[table] = sorted(readWithDbfread(session.tablePath(table), fields));
        session.open("gspku", Access::ReadOnly).scan([&](const Row& scheme) {
            const QString path = templatePath(session.folders.puth, scheme);
            // Cuts the data folder off the path so that the key fits another installation too:
            // with the folder /x/base/ of 8 characters, /x/base/tab_X_TOP.dbf becomes
            // tab_X_TOP.dbf.
            if (fileExists(path))
                templates[path.mid(session.folders.puth.size())] = readFile(path);
        });
    }

    static QStringList sorted(QStringList rows)
    {
        rows.sort();
        return rows;
    }

    // Serves both sides: the constructor reads the founder's rows with these fields and the test
    // reads the imported rows with the same ones, so a register added here is compared without
    // further changes.
    static inline const QList<std::pair<QString, QStringList>> comparedRegisters{{"gspved", {"kod", "im"}},
                                                                                 {"gspgu", {"kod", "im", "kod_ved"}},
                                                                                 {"gsporg", {"kod", "korg", "kod_ved"}},
                                                                                 {"gspku", {"kod_ved", "kod", "im"}},
                                                                                 {"gspkp", {"kod", "im"}},
                                                                                 {"gspfgz", {"ur1", "ur2", "im"}}};
    QString archive;
    QMap<QString, QStringList> rows;
    QMap<QString, QByteArray> templates;
};

TEST_F(ChecklistTest, TheFoundersWholeBaseCopyBringsItsRegistersSchemesAndTemplatesButNothingOfTheWorkplacesOwn)
{
    TemporaryFolder exchange;
    const FoundersBase founder(exchange.path());
    ASSERT_TRUE(fileExists(founder.archive)) << desktop.takeMessages().join('\n').toStdString();
    // Without these two checks the comparisons after the import could pass with nothing to
    // compare.
    ASSERT_TRUE(founder.templates.contains("tab_X_TOP.dbf"));
    ASSERT_FALSE(founder.rows["gspku"].isEmpty());
    QWidget& form = checklist();

    // The help comes at once, without asking for an archive.
    test::click(form, "n_import_help");
    EXPECT_TRUE(desktop.fileRequests.isEmpty());
    // The second click closes the help again before the import begins.
    test::click(form, "n_import_help");

    // An empty choice stands for a file dialog that was cancelled.
    desktop.choose({});
    test::click(form, "n_import");
    ASSERT_EQ(desktop.fileRequests.size(), 1);
    EXPECT_EQ(desktop.fileRequests.first().title, "Архив с базой учредителя");
    EXPECT_THAT(desktop.fileRequests.first().filter, HasText("*.zip"));
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages.first().text, "Архив не выбран.");
    EXPECT_EQ(desktop.messages.first().title, "Прерывание");
    desktop.takeMessages();

    // What is this workplace's own: its settings, a category of its own and its data.
    const QString data = session.folders.puth;
    // Settings, category and tables are changed or read before the import, so that their state
    // after it can be held against this one.
    session.settings.vvvtip = 2;
    shell::writeBaseSettings(session, session.settings);
    const QByteArray settings = readFile(data + "stust8.mem");
    {
        Table gspkp = session.open("gspkp");
        gspkp.append(gspkp.blankRow().set("kod", "99").set("im", "Своя категория"));
    }
    const QStringList ownTables{"gz_gu", "gu_tab", "ustprint", "otdel"};
    QMap<QString, QByteArray> own;
    for (const QString& table : ownTables)
        own[table] = readFile(session.tablePath(table));

    // An exchange package is no base; the read-only code writes nothing.
    desktop.choose(exchange.path("nothing.zip"));
    makeFolder(exchange.path("pkg"));
    writeFile(exchange.path("pkg/gsp12.dbf"), "");
    // A proper zip file that merely holds no base. It is packed from inside pkg, so gsp12.dbf lies
    // at the top of the archive.
    runProgram("zip", {"-q", "-r", exchange.path("nothing.zip"), "."}, exchange.path("pkg"));
    test::click(form, "n_import");
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("нет базы данных учредителя")));
    const QString code = session.workplace.grparol;
    // Now the archive is a good one and only the code stands in the way: one message, and gspved
    // stays empty. The former code has to be put back before the real import.
    session.workplace.grparol = session.installation.readOnlyCode;
    desktop.choose(founder.archive);
    test::click(form, "n_import");
    EXPECT_EQ(desktop.takeMessages().size(), 1);
    EXPECT_THAT(readWithDbfread(session.tablePath("gspved"), {"kod"}), testing::IsEmpty());
    session.workplace.grparol = code;

    desktop.choose(founder.archive);
    test::click(form, "n_import");
    EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("Выполнена запись данных.")));
    for (const auto& [table, fields] : FoundersBase::comparedRegisters) {
        QStringList expected = founder.rows[table];
        // The categories are merged: the founder's rows plus the workplace's own 99. The other
        // registers have to equal the founder's exactly. The added row stands at the end of the
        // list, hence the new sorting.
        if (table == "gspkp")
            expected = FoundersBase::sorted(expected << "99|Своя категория");
        EXPECT_EQ(FoundersBase::sorted(readWithDbfread(session.tablePath(table), fields)), expected)
            << table.toStdString();
    }
    for (const auto& [place, bytes] : founder.templates.asKeyValueRange())
        EXPECT_EQ(readFile(data + place), bytes) << place.toStdString();
    EXPECT_EQ(readFile(data + "stust8.mem"), settings);
    // Compared byte by byte, so a table rewritten with altered content shows up even where a look
    // at a few fields would miss it.
    for (const QString& table : ownTables)
        EXPECT_EQ(readFile(session.tablePath(table)), own[table]) << table.toStdString();
    EXPECT_FALSE(fileExists(data + "901/МЗ_1.xls"));
    EXPECT_FALSE(folderExists(session.folders.dfoxus + "UCHR"));

    // The registers now hold complete records, and so the items that need them are there.
    EXPECT_EQ(availableItems(form),
              "gspved gspgu gspgru gspku gsporg gspkp gspnpa gspfgz gspbas gzreorgd gzpstruc fgz n_import");
    EXPECT_EQ(session.blokirovka.level(), LockLevel::WorkingForm);
}

TEST(FirstCodes, ARegisterWhoseLowestCodeIsThePlaceholderHasNoCompleteRecord)
{
    // The placeholder counts in im but not in the memo imz. Trailing blanks are ignored, as
    // character fields are padded to their width, so "*  " is incomplete, while " *" with a
    // leading blank passes as a name.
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
    // Each code with the row expected after both calls. MIRHAL gets korg from org and the
    // department 01; MIRHALR leaves the placeholder and the empty department as they were.
    const QList<std::pair<QString, QString>> cases{{"MIRHAL", "1|Школа|01"}, {"MIRHALR", "1|*|"}};
    for (const auto& [code, stored] : cases) {
        // Puts the gaps back, since the case before may have filled them.
        gsporg.update(gsporg.read(record).set("korg", "*").set("kod_ved", ""));
        session.workplace.grparol = code;
        // The code comes back in both cases, whether or not the repair was stored.
        EXPECT_EQ(shell::completedCode(session, "gsporg", gsporg.read(record)), "1");
        shell::fillMissingDepartment(session, "gsporg", "01");
        EXPECT_THAT(readWithDbfread(session.tablePath("gsporg"), {"kod", "korg", "kod_ved"}), ElementsAre(stored));
    }
}

// Runs on the sample base; the tests read and rewrite forminfo.dbf in its program folder.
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
    // Taken before the panel widens the form, because closing the panel has to restore exactly
    // this width.
    const int width = form.width();
    test::click(form, "gspgu_help");
    EXPECT_GT(form.width(), width);
    HelpPanel* panel = helpPanelOf(form);
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->key(), "GSPGU");
    EXPECT_THAT(panel->text().toPlainText(), HasText("В реестре перечислены услуги"));
    EXPECT_EQ(panel->text().textCursor().position(), 0); // a long text is read from its beginning
    EXPECT_EQ(find<QLineEdit>(*panel, "Text1").text(), "Реестр услуг (работ)");
    // The button for saving stays hidden until a right click on Command2 turns editing on.
    EXPECT_FALSE(find<QToolButton>(*panel, "Command3").isVisible());

    // While this help is shown the checklist stays open.
    form.close();
    // Gives a delayed close the chance to happen before the form is found still visible.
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
    // Looked up again, because the reopened help need not be the same panel object.
    panel = helpPanelOf(form);
    EXPECT_EQ(panel->text().toPlainText(), "Новый текст справки");
}

TEST_F(HelpPanelTest, AKeyAskedForTheFirstTimeGetsOneEmptyRow)
{
    const QString store = folders.programFolder + "forminfo.dbf";
    const qsizetype before = readWithDbfread(store, {"link"}).size();
    // The three spellings differ only in case and outer blanks and count as one key, so the table
    // grows by one row and not by three.
    for (const char* key : {"newform", " NEWFORM ", "NewForm"})
        ASSERT_TRUE(findOrAddHelp(store, key));
    EXPECT_EQ(readWithDbfread(store, {"link"}).size(), before + 1);
    // Saving adds no key of its own accord: without a row for it the call reports false.
    EXPECT_FALSE(saveHelp(store, "missing", "x", "y"));
}

} // namespace

} // namespace kelmgz::test
