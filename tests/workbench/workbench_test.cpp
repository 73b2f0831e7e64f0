/*
 * Drives the workbench window the way a user does, by choosing institutions, opening tables,
 * clicking named buttons and typing cells, and then checks the screen, the simulated desktop's
 * messages and the stored tables. Most tests follow one path: choose an institution, open a node,
 * switch to editing with Op_edit, change something, save, and read the base back. The order
 * matters because edit mode holds the open node, so a test must save or leave editing before it
 * goes elsewhere. Answers to questions are prepared before the click that raises them. The take
 * calls empty what they return, so a later check sees only newer messages.
 */
#include "support/program/workbench_test.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"
#include "platform/values/dates.h"
#include "support/basics.h"
#include "workbench/ui/trees.h"

#include <QClipboard>
#include <QTimer>

namespace kelmgz::test {
namespace {

using namespace workbench;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// The first test spells this code out again in its expected keys, so the two must change together.
const QString preschool = "11784";

// Both helpers act on the fixture's user. The first leaves the table in edit mode with nothing
// saved, while the second discards its table, so it can be called repeatedly.
struct InWorkbench : WorkbenchTest {
    /// Creates the kindergarten's table of wages and types two rows into it.
    void typeWages()
    {
        user.choose(kindergarten);
        user.open(preschool, "N_OT");
        user.click("Op_edit");
        // On a table with no stored rows this click creates them, which is why it comes before any
        // cell is entered.
        user.click("Bcappebutton1");
        // The decimal comma is deliberate input: 2,5 must count as 2.5 in the calculation, while
        // the next cell uses a point.
        user.enter(0, "n_3", "2,5");
        user.enter(0, "n_4", "10000.10");
        user.enter(1, "n_3", "1");
        user.enter(1, "n_4", "20000");
    }

    /// The last sum of a new table of the institution that takes its sums from the budget department's base.
    QString createdBudgetSum(const QString& institution)
    {
        user.choose(institution);
        user.open("", "P_BUD");
        user.click("Op_edit");
        user.click("Bcappebutton1");
        // The sum is read before editing ends, because the new table is never saved.
        QString sum = user.column("n_3").last();
        // Op_edit clicked a second time leaves edit mode and asks about unsaved data. Answering No
        // drops the new table, so the next call starts without it.
        run.desktop.answer("Вы не выполнили", Answer::No);
        user.click("Op_edit");
        return sum;
    }
};

/// A second workstation on the same base.
struct Colleague : ProgramRun {
    // Runs a second program on the installation's own folder, so both runs see the same tables. It
    // gets its own work folder, res/1, with copies of the two .mem files. The answer is prepared
    // before start, which may ask the question, and the start messages are then dropped so that a
    // test sees only those it caused itself.
    explicit Colleague(const TestInstallation& installation)
        : ProgramRun(installation.folders.programFolder)
    {
        const QString work = installation.folders.programFolder + "res/";
        copyFile(work + "egd_ust.mem", makeFolder(work + "1") + "egd_ust.mem");
        copyFile(work + "ustglmem.mem", work + "1/ustglmem.mem");
        desktop.answer("повторно", Answer::No);
        start();
        desktop.takeMessages();
    }
};

} // namespace

TEST_F(InWorkbench, ATableIsCreatedTypedCalculatedSavedAndFoundAgain)
{
    // Entering leaves three detail rows and a total: the two typed ones and a blank third, which
    // is stored as well.
    typeWages();
    user.click("Bcdo");
    // 2.5 * 10000.10 * 12 = 300003; * 0.302 = 90600.906
    EXPECT_THAT(user.column("n_7"), ElementsAre("390603.91", "312480", "0", "703083.91"));
    // The total row holds the plain average here, and the blank row counts: (10000.10 + 20000 + 0)
    // / 3 = 10000.03.
    EXPECT_EQ(user.column("n_4").last(), "10000.03");
    // Row 3 is the total. The painted text groups thousands with a space, whereas column() gives
    // the bare number.
    EXPECT_EQ(lookOf(user.table(), 3, "n_7").text, "703 083.91");
    const auto captionOf = [&](const QString& field) {
        const GridModel& model = user.table().model();
        return model.columns()[model.columnOf(field)].caption;
    };
    EXPECT_EQ(captionOf("calc_mark"), "Итог");
    EXPECT_EQ(captionOf("iskl_exl"), "Искл. из заполнения");
    EXPECT_EQ(captionOf("iskl_print"), "Искл. из печати");
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Запись выполнена"));
    EXPECT_FALSE(user.bench().isEditing());
    EXPECT_THAT(user.outline(), Contains("....N_OT +Затраты на оплату труда с начислениями"));

    const QString date = inSampleYear(1, 7).toString(Qt::ISODate);
    const QString version = kindergarten + "|11784|" + date;
    // In each detail row it1 holds 4, the i_1 of the total row, and the total itself has 0.
    EXPECT_THAT(saved("gu_tab", kindergarten, {"kod_org", "kod_gu", "dv", "kod_ku", "i_1", "n_7", "it1"}),
                ElementsAre(version + "|N_OT|1|390603.91|4", version + "|N_OT|2|312480.0|4", version + "|N_OT|3|0.0|4",
                            version + "|N_OT|4|703083.91|0"));
    EXPECT_THAT(saved("gz_gu", kindergarten, {"kod_org", "kod_gu", "dv", "kod_kuk"}), ElementsAre(version + "|U_K"));
    // After the save the protokol row is still there, with regim set to False.
    EXPECT_THAT(saved("protokol", kindergarten, {"kod_org", "pri_kor", "regim"}),
                ElementsAre(kindergarten + "|N_OT|False"));

    // The first run is ended before the second starts on the same folder, so what is read next can
    // come only from the files.
    run.program.realquit();
    settle();
    Colleague restarted(run);
    WorkbenchUser again(restarted);
    again.choose(kindergarten);
    again.open(preschool, "N_OT");
    EXPECT_EQ(again.column("n_7").last(), "703083.91");
    // The count is taken before the second save: rows that already exist must be overwritten in
    // place, not appended again.
    const int records = run.open("gu_tab").recordCount();
    again.click("Op_edit");
    again.enter(1, "n_3", "2");
    again.click("Bcsavebutton1");
    EXPECT_EQ(run.open("gu_tab").recordCount(), records);
    // Bcdo is not clicked this time, so the save itself calculates: 2 * 20000 * 12 * 1.302 =
    // 624960. Without that click it1 is expected to be 0 instead of 4.
    EXPECT_EQ(saved("gu_tab", kindergarten, {"kod_org", "n_7", "it1"}).value(1), kindergarten + "|624960.0|0");
    EXPECT_THAT(restarted.desktop.takeMessages(), IsEmpty());
}

TEST_F(InWorkbench, TheTreesShowEveryStoredDateUnderExactKeysAndTexts)
{
    EXPECT_EQ(user.bench().rdv(), inSampleYear(1, 7));
    // The key is compared with its inner blanks, so a change in the padding fails here even where
    // the shown text stays the same.
    EXPECT_EQ(user.bench().institutions()[2].key(), "___901       01        0001000101");
    EXPECT_EQ(user.bench().institutions()[2].text(), "0001000101 +МБОУ «Школа № 1»");
    user.choose(library);
    const QString january = formatDate(inSampleYear(1, 1));
    const QString july = formatDate(inSampleYear(1, 7));
    EXPECT_THAT(user.outline().filter("Библиотечное"),
                ElementsAre(HasText(".." + january + "+Библиотечное"), HasText(".." + july + " Библиотечное")));
    EXPECT_THAT(user.outline().filter("Z_KONT"),
                ElementsAre(".." + january + "Z_KONT +Порядок контроля за выполнением задания",
                            ".." + july + "Z_KONT  Порядок контроля за выполнением задания"));
    // Opening a node of an earlier date moves the working date with it, as the rdv check below
    // confirms.
    user.open("07011", "U_K", inSampleYear(1, 1));
    EXPECT_EQ(user.bench().node()->kod, "Задан 111318");
    EXPECT_EQ(user.bench().rdv(), inSampleYear(1, 1));
    EXPECT_EQ(run.desktop.status, "     Код услуги 07011; Код таблицы U_K Показатели, характеризующие качество услуги");

    // With January as the working date, rebuilding the tree leaves out the July nodes that were
    // shown before.
    user.click("Bcclea");
    EXPECT_THAT(user.outline().filter(july), IsEmpty());

    // A double click on the institution tree leaves every institution.
    user.open("07011", "U_K", inSampleYear(1, 1));
    auto& treeorg = find<NodeTree>(user.window(), "treeorg");
    // The click position comes from the current item's rectangle, 30 pixels in from its left edge
    // and at half its height, so that it lands on the row itself.
    const QRect place = treeorg.visualItemRect(treeorg.currentItem());
    QTest::mouseDClick(treeorg.viewport(), Qt::LeftButton, {}, {place.left() + 30, place.center().y()});
    settle();
    EXPECT_TRUE(user.bench().selection() == Selection{});
    EXPECT_EQ(user.bench().node(), nullptr);
}

TEST(NodeToolTip, ALongTextIsBrokenBetweenWordsAndNothingIsLost)
{
    const QString part = "ЧАСТЬ 1. Сведения об оказываемых муниципальных услугах";
    const QString name =
        "Муниципальное бюджетное общеобразовательное учреждение «Средняя общеобразовательная школа № 1» "
        "городского округа Верхнеозерск";
    const struct {
        QString text;
        qsizetype width;
        QString expected;
    } cases[] = {
        {part, 80, part},
        {"a bb ccc dddd", 6, "a bb\nccc\ndddd"},
        {"overlong word", 4, "overlong\nword"},
        {"<b>не разметка</b>", 80, Qt::convertFromPlainText("<b>не разметка</b>", Qt::WhiteSpacePre)},
    };
    for (const auto& [text, width, expected] : cases)
        EXPECT_EQ(nodeToolTip(text, width), expected) << text.toStdString();

    const QStringList lines = nodeToolTip(name).split('\n');
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
    // Joining with single blanks restores the name exactly, which proves that each break replaced
    // one blank and dropped no character.
    EXPECT_EQ(lines.join(' '), name);
}

TEST_F(InWorkbench, PlusAddsTheWorkingDateOfTheOpenPartToTheDateList)
{
    user.choose(library);
    user.open("", "Z_KONT");
    const auto& dates = find<QComboBox>(user.window(), "Comb_dv");
    const int before = dates.count();
    const QString september = formatDate(inSampleYear(1, 9));
    // The date is set on the bench directly while the Z_KONT node stays open; the added entry
    // takes its part heading from that node.
    user.bench().setDate(inSampleYear(1, 9));
    user.click("opdat");
    // An assertion rather than an expectation, since the next line reads the entry at index
    // before.
    ASSERT_EQ(dates.count(), before + 1);
    EXPECT_EQ(dates.itemText(before), september + "   3. Приложения");
    // The tree was built anew, so no node is open, and without one the date comes with no part each time.
    user.click("opdat");
    user.click("opdat");
    // The same entry is added twice, so the list keeps duplicates.
    EXPECT_EQ(dates.count(), before + 3);
    EXPECT_EQ(dates.itemText(before + 2), september + "   ");
}

TEST_F(InWorkbench, AServiceThatTheRegisterLostIsReportedAndLeftOut)
{
    change("gspgu", where("kod", "07011"), [](Row& row) { row.setDeleted(true); });
    user.choose(library);
    // Both lists arrive in one message: the first names services with entered data, the second
    // those included in the institution's register. The same code appears in both.
    EXPECT_THAT(run.desktop.takeMessages(),
                ElementsAre("В реестре услуг нет кодов:\nВведена информация:\n0001000404     07011\n"
                            "Вкл. в реестр учреждений:\n0001000404     07011"));
    // With its service gone, the part heading disappears too, not just the service node.
    EXPECT_THAT(user.outline().filter("ЧАСТЬ 1"), IsEmpty());
}

TEST_F(InWorkbench, LinksAreCheckedByTheCalculationAndFilledByRefresh)
{
    user.choose(school);
    user.open(primary, "N_NI");
    user.click("Op_edit");
    // Changing the source table makes its new total differ from the copy that N_U still holds in
    // row 5. The save also ends editing, so N_U can be opened.
    user.enter(1, "n_3", "0");
    user.click("Bcsavebutton1");
    const QString total = user.column("n_5").last();

    user.open(primary, "N_U");
    const QString old = user.column("n_3")[5];
    EXPECT_EQ(lookOf(user.table(), 5, "n_3").style.background, colour::differsFromSource);
    EXPECT_EQ(lookOf(user.table(), 4, "n_3").style.text, colour::linkedText);
    EXPECT_FALSE(user.isAvailable("Bcappebutton1"));
    user.click("Op_edit");
    // Calculating only compares linked cells with their source and leaves the old value standing.
    // Bcappebutton1 is what fetches the new total, after which the warning background goes.
    user.click("Bcdo");
    EXPECT_EQ(user.column("n_3")[5], old);
    user.click("Bcappebutton1");
    EXPECT_EQ(user.column("n_3")[5], total);
    EXPECT_FALSE(lookOf(user.table(), 5, "n_3").style.background.isValid());

    // Yes means staying with the unsaved table, so the click on Op_edit must not end editing.
    run.desktop.answer("Вы не выполнили запись данных.", Answer::Yes);
    user.click("Op_edit");
    EXPECT_TRUE(user.bench().isEditing());
}

TEST_F(InWorkbench, EditModeHoldsTheNodeTheDateAndTheWindowAndAsksAboutATick)
{
    user.choose(school);
    user.open(primary, "N_OT");
    user.click("Op_edit");
    // Both moves are attempted during editing and must have no effect: the version and the current
    // tree item still belong to N_OT.
    user.open(primary, "N_KU");
    user.choose(gymnasium);
    EXPECT_EQ(user.bench().version(), (VersionKey{school, primary, inSampleYear(1, 7), "N_OT"}));
    EXPECT_TRUE(find<NodeTree>(user.window(), "tree").currentItem()->text(0).startsWith("N_OT"));
    EXPECT_FALSE(user.isAvailable("Comb_dv") || user.isAvailable("rdv") || user.isAvailable("Bcclea")
                 || user.window().close());
    EXPECT_FALSE(user.table().model().isWritable({0, user.table().model().columnOf("n_5")}));

    ASSERT_TRUE(user.table().moveToField("iskl_print"));
    // Opening the iskl_print cell toggles its tick. That alone counts as an unsaved change, so
    // leaving edit mode has to ask.
    user.table().openCell();
    run.desktop.answer("Вы не выполнили запись данных.", Answer::No);
    user.click("Op_edit");
    EXPECT_TRUE(user.window().close());
    settle();
    // Leaving without saving must release the lock as well, and no protokol row may remain with an
    // empty timk.
    EXPECT_EQ(run.session.blokirovka.level(), LockLevel::Free);
    EXPECT_FALSE(run.open("protokol").first(where("timk", "")));
}

TEST_F(InWorkbench, AColleagueIsRefusedWhatIsLockedAndLosesNothingThatWasSaved)
{
    Colleague colleague(run);
    WorkbenchUser other(colleague);
    other.choose(school);
    other.open(primary, "N_OT");

    // Two main windows live in one process, and the one about to be typed in is made active first,
    // since Qt delivers key input by focus.
    showActive(run.window);
    user.choose(school);
    user.open(primary, "N_OT");
    user.click("Op_edit");
    other.click("Op_edit");
    EXPECT_THAT(
        colleague.desktop.takeMessages(),
        ElementsAre("Таблица N_OT для учреждения 0001000101 занята.\nУстановлен режим корректировки на локальной "
                    "станции \n"
                    + run.session.workplace.sys0_));

    // The service record is a different node from the locked table, so the colleague can edit and
    // save it while N_OT is still held.
    other.open(primary, "");
    other.click("Op_edit");
    showActive(colleague.window);
    typeInCell(other.record(), 0, "kod_npa", "005");
    other.click("Bcsavebutton1");
    // The colleague opens N_OT before the user saves it. The 77 expected at the end can therefore
    // appear only if Op_edit reads the rows again.
    other.open(primary, "N_OT");

    showActive(run.window);
    user.enter(0, "n_3", "77");
    user.click("Bcsavebutton1");
    // The table's save must not put back an older service record over the colleague's; the bench
    // has to show the 005 saved meanwhile.
    EXPECT_EQ(user.bench().stored().serviceRecord(user.bench().version())->text("kod_npa"), "005");
    other.click("Op_edit");
    EXPECT_EQ(other.column("n_3").first(), "77");
}

TEST_F(InWorkbench, ATableWithoutALockIsNotSavedOverAColleaguesSaveUnasked)
{
    user.choose(school);
    user.open("", "PFXD3");
    user.click("Op_edit");
    user.enter(1, "n_3", "1");
    // Alters the stored rows behind the open editor, as another station's save would. No lock
    // prevents it for this table, so the difference is noticed only on saving.
    change("gu_tab", where("kod_ku", "PFXD3"), [](Row& row) { row.set("klient", "коллега"); });
    run.desktop.answer("записана с другой станции", Answer::No);
    user.click("Bcsavebutton1");
    EXPECT_TRUE(user.bench().isEditing());

    // The value 7 in npu makes the rows approved. Consent to overwriting does not lift that: the
    // save is still refused after Yes.
    change("gu_tab", where("kod_ku", "PFXD3"), [](Row& row) { row.set("npu", "7"); });
    run.desktop.answer("записана с другой станции", Answer::Yes);
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeMessages().last(), HasText("утверждены"));
    EXPECT_THAT(run.desktop.takeNotices(), testing::Not(Contains("Запись выполнена")));
}

TEST_F(InWorkbench, ASaveMarksWhatItWroteAndKeepsTheMarksOfTheRest)
{
    // The plan table of the school is approved, a table of its first service is not.
    change("gu_tab", where("kod_ku", "PFXD3"), [](Row& row) { row.set("npu", "7"); });
    edit(primary, "N_NI");
    user.enter(1, "n_3", "0");
    user.click("Bcsavebutton1");
    ASSERT_THAT(run.desktop.takeNotices(), Contains("Запись выполнена"));

    // Returns pointers into the bench's own tree, so they are good only until the tree is rebuilt.
    // It is called afresh for each use.
    const auto nodesOf = [&](const QString& kod_ku) {
        QList<const OutlineNode*> nodes;
        for (const OutlineNode& node : user.bench().tree()) {
            if (node.version.kod_ku == kod_ku)
                nodes << &node;
        }
        return nodes;
    };
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_THAT(nodesOf("PFXD3"), Not(IsEmpty()));
    for (const OutlineNode* plan : nodesOf("PFXD3"))
        EXPECT_TRUE(plan->stored && plan->approval.isApproved()) << plan->kod.toStdString();
    const OutlineNode* saved = user.bench().node();
    EXPECT_EQ(saved->version.kod_ku, "N_NI");
    EXPECT_TRUE(saved->stored);
    EXPECT_FALSE(saved->approval.isApproved());
    EXPECT_FALSE(user.bench().approval().isApproved());
    EXPECT_THAT(user.outline(), Contains(HasText("N_NI +")));
}

TEST_F(InWorkbench, ASaveHeldUpByAColleaguesChangeIsToldAndCanBeStoppedOrWaitedOut)
{
    typeWages();
    Table colleagues = run.open("gu_tab");
    // Held by pointer so that the waiting callback further down can end the transaction at a
    // chosen moment. Until then the save cannot write to gu_tab.
    auto change = std::make_unique<Transaction>(colleagues);

    // The user stops waiting: nothing is written, and what he typed stays for the next try.
    run.desktop.whileWaiting = [](int) { return true; };
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.waits, ElementsAre(HasText("Таблицу GU_TAB.DBF сейчас изменяет другая рабочая станция")));
    EXPECT_TRUE(user.bench().isEditing());
    // The typed 10000.10 is kept but shown without its trailing zero.
    EXPECT_EQ(user.column("n_4").first(), "10000.1");
    EXPECT_THAT(saved("gu_tab", kindergarten + "\\|N_OT", {"kod_org", "kod_ku"}), IsEmpty());
    EXPECT_THAT(run.desktop.takeNotices(), Not(Contains("Запись выполнена")));

    // The colleague's change ends while the notice is up: the save goes on by itself.
    run.desktop.waits.clear();
    run.desktop.whileWaiting = [&](int) {
        change.reset();
        return false;
    };
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.waits, testing::SizeIs(1));
    EXPECT_FALSE(user.bench().isEditing());
    EXPECT_THAT(saved("gu_tab", kindergarten, {"kod_org", "kod_ku", "n_4"}), Contains(kindergarten + "|N_OT|10000.1"));
}

TEST_F(InWorkbench, BadInputGivesAMessageAndLeavesTheSavedRows)
{
    // The file's bytes are kept to show, after three failures in a row, that none of them touched
    // a stored row.
    const QByteArray before = readFile(run.session.tablePath("gu_tab"));
    user.choose(school);
    removeFile(run.session.tablePath("901\\tab_N_KU"));
    user.open(primary, "N_KU");
    // The title has to be read first, because takeMessages on the next line empties the list.
    EXPECT_EQ(run.desktop.messages.value(0).title, "Прерывание.11787/901/01/0001000101");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText(" не создана.")));
    EXPECT_FALSE(user.isAvailable("Op_edit"));

    user.open(primary, "N_OT");
    user.click("Op_edit");
    // Too large for its column, so the save is refused with a message and editing goes on until it
    // is left with No.
    user.enter(0, "n_4", "999999999999");
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("не помещается в колонку 5.")));
    run.desktop.answer("Вы не выполнили", Answer::No);
    user.click("Op_edit");

    // The unclosed bracket makes the formula impossible to calculate. The save reports the formula
    // first and then that nothing was written.
    change("gspku", where("kod", "N_NI"), [](Row& row) { row.set("f_5", "3*(4"); });
    user.open(primary, "N_NI");
    user.click("Op_edit");
    // Drops whatever opening and editing have already reported, leaving only the messages of the
    // save to compare.
    run.desktop.takeMessages();
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeMessages(),
                ElementsAre("См. формулу расчета 5 = 3*(4", HasText("Запись не выполнена")));
    EXPECT_TRUE(readFile(run.session.tablePath("gu_tab")) == before);
    user.click("Op_edit");

    // A new service record whose register has two rows for it cannot tell which to store.
    {
        // The block closes the table and its transaction before the program reads the register
        // again.
        Table gspgu = run.open("gspgu");
        Transaction transaction(gspgu);
        gspgu.append(*gspgu.first(where("kod", preschool)));
        transaction.commit();
    }
    const QByteArray records = readFile(run.session.tablePath("gz_gu"));
    // The tree is rebuilt so that the workbench takes in the doubled register row.
    user.click("Bcclea");
    user.choose(kindergarten);
    user.open(preschool, "");
    user.click("Op_edit");
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("Запись не выполнена")));
    EXPECT_THAT(run.desktop.takeNotices(), Not(Contains("Запись выполнена")));
    EXPECT_TRUE(user.bench().isEditing());
    EXPECT_TRUE(readFile(run.session.tablePath("gz_gu")) == records);
}

TEST_F(InWorkbench, ValuesAreCarriedOverFromAnEarlierDateOrFromLastYear)
{
    user.choose(library);
    user.open("07011", "N_OT");
    user.click("Op_edit");
    user.click("Bcappebutton1");
    // The values come from the earlier date's table, with the total in the last place: 7 + 2 + 1 =
    // 10.
    EXPECT_THAT(user.column("n_3"), ElementsAre("7", "2", "1", "10"));
    user.click("Bcsavebutton1");

    const QString lastYear = makeFolder(run.temporary.path("last"));
    // The copy must be made before the rows are deleted below; it then serves as last year's base
    // and still holds them.
    copyTable(run.session.tablePath("gu_tab"), lastYear + "gu_tab.dbf");
    run.session.settings.vvvbpgod = storedPath(lastYear);
    // Only the N_OT rows are marked deleted; the school's other tables stay.
    change("gu_tab", where("kod_org", school), [](Row& row) { row.setDeleted(row.text("kod_ku") == "N_OT"); });
    user.choose(school);
    user.open(primary, "N_OT");
    user.click("Op_edit");
    // The menu keeps the click below waiting until something is chosen, so the choice is scheduled
    // beforehand and runs from the event loop while the menu is open.
    QTimer::singleShot(0, [&] {
        auto& menu = find<QMenu>(user.window(), "carryDates");
        EXPECT_EQ(menu.actions().size(), 4);
        menu.setActiveAction(menu.actions()[1]);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    user.click("Bcappebutton1");
    EXPECT_EQ(user.column("n_3").first(), "14");
}

TEST_F(InWorkbench, ADepartmentSeesItsInstitutionsConsolidatedAndCannotEdit)
{
    user.choose("901");
    user.open(primary, "N_OT", inSampleYear(1, 1));
    // Quantities are added up but rates are averaged, so the two columns check different rules of
    // consolidation.
    EXPECT_EQ(user.column("n_3").first(), "30.8");  // 14 + 16.8
    EXPECT_EQ(user.column("n_4").first(), "42350"); // the average of 38500 and 46200
    EXPECT_FALSE(user.isAvailable("Op_edit"));
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
}

TEST_F(InWorkbench, TextNodesShowRegistersCategoriesAndActs)
{
    change("gspfgz", where("imcol", "org"), [](Row& row) { row.set("nsi", false); });
    // The changed gspfgz setting is taken up when the tree is rebuilt.
    user.click("Bcclea");
    user.choose(school);
    auto& text = find<QPlainTextEdit>(user.window(), "Edit1");
    user.openRow("112", primary);
    EXPECT_TRUE(text.isReadOnly() && !text.toPlainText().isEmpty());
    user.openRow("1151", primary);
    EXPECT_THAT(columnTexts(find<QTreeWidget>(user.window(), "List1"), 0), ElementsAre("001", "002", "003"));
    EXPECT_EQ(run.desktop.status, "     Код услуги " + primary + ' '
                                      + run.open("gspgu").first(where("kod", primary))->text("im").trimmed());

    user.openRow("02");
    // The new name comes from the clipboard by a right click, without Op_edit. The register is
    // checked only after another node has been opened.
    QGuiApplication::clipboard()->setText("Новое имя");
    rightClick(user.window(), "Edit1");
    user.openRow("04");
    EXPECT_EQ(run.open("gsporg").first(where("kod", school))->text("org"), "Новое имя");
}

TEST_F(InWorkbench, SavingASiteTableWritesItsCopy)
{
    const QString site = makeFolder(run.temporary.path("site"));
    run.session.settings.vvvgmu = storedPath(site);
    user.choose(school);
    const auto isOnSite = [&](const OutlineNode& node) { return node.part() == part::site && node.isTable(); };
    const auto& tree = user.bench().tree();
    // The node is opened by its index in the tree, past the user helper, so the buttons must be
    // refreshed by hand before Op_edit can be clicked.
    user.bench().openNode(static_cast<int>(std::ranges::find_if(tree, isOnSite) - tree.begin()));
    user.window().form().buttons.refresh();
    user.click("Op_edit");
    user.click("Bcsavebutton1");
    // The copy is read back with dbfread instead of the program's own table code, so a fault
    // shared by writing and reading would still show.
    EXPECT_EQ(readWithDbfread(site + "PFXD5.dbf", {"inn", "str_num", "n_5"}).value(0), school + "|0001|4579660.0");
}

TEST_F(InWorkbench, BudgetSumsAreThoseOfTheChosenInstitutionOrNone)
{
    EXPECT_NE(createdBudgetSum(school), "0");
    // The folder is removed while the program runs, so the second sum must fall back to 0 instead
    // of reusing the school's figures.
    removeFolder(run.folders.budgetFolder);
    EXPECT_EQ(createdBudgetSum(gymnasium), "0");
}

TEST_F(InWorkbench, TheBudgetBaseIsReadAgainOnceSomebodyHasWrittenIt)
{
    const auto datesOf = [&](const QString& institution) {
        user.choose(institution);
        return user.bench().budget().value().dates();
    };
    const QDate year = run.session.defaultWorkingDate();
    const QDate first(year.year(), 1, 1);
    const QDate march(year.year(), 3, 1);
    // This first reading matters: it makes the later one a repeat, which must notice that the file
    // has changed in between.
    ASSERT_THAT(datesOf(school), ElementsAre(first));
    EXPECT_THAT(datesOf(gymnasium), ElementsAre(first));
    {
        // The budget department's program dates a row of the school's account anew.
        Table bd01 = Table::open(run.folders.budgetFolder + "bd01.dbf");
        // Only one row of the school's account is dated anew, so January remains beside March, and
        // the gymnasium's dates stay as they were.
        bd01.modify(bd01.first(where("lich", "20901000101"))->recordNumber(), [&](Row& row) { row.set("dv", march); });
    }
    EXPECT_THAT(datesOf(school), ElementsAre(first, march));
    EXPECT_THAT(datesOf(gymnasium), ElementsAre(first));
}

TEST(WorkbenchStart, AnOutdatedStructureKeepsItClosedAndAnEmptyBudgetFolderIsLeftOut)
{
    {
        RunningProgram run;
        // A missing table counts as an outdated structure. The workbench must then not open at
        // all, must leave no lock behind and must keep its button usable.
        removeFile(run.session.tablePath("gspnpa"));
        run.click("fgz");
        EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Выполните корректировку структуры БД"));
        EXPECT_TRUE(run.window.findChildren<workbench::fgz*>().isEmpty());
        EXPECT_EQ(run.session.blokirovka.level(), LockLevel::Free);
        EXPECT_TRUE(run.isAvailable("fgz"));
    }
    RunningProgram run;
    const QString folder = run.session.settings.vvvbot;
    // The setting has to be filled at the start, or finding it empty at the end would show
    // nothing.
    ASSERT_FALSE(folder.isEmpty());
    // The folder itself stays; without bd01.dbf it counts as having no data, and the workbench
    // opens without the budget.
    removeFile(run.folders.budgetFolder + "bd01.dbf");
    WorkbenchUser user(run);
    // The setting keeps the stored form; the notice shows the folder as this system writes it.
    EXPECT_THAT(run.desktop.takeNotices(),
                Contains("Нет данных в папке " + run.folders.budgetFolder + "\nСм. ст. установки"));
    EXPECT_TRUE(run.session.settings.vvvbot.isEmpty());
    user.choose(school);
    user.open(primary, "N_OT");
    EXPECT_EQ(user.column("n_3").size(), 4);
}

TEST(WorkbenchRights, TheReadOnlyCodeLooksButCannotEdit)
{
    RunningProgram run(StartingBase::Sample, InstallationSettings().readOnlyCode);
    WorkbenchUser user(run);
    user.choose(school);
    user.open("11787", "N_OT");
    EXPECT_EQ(user.column("n_3").size(), 4);
    EXPECT_FALSE(user.isAvailable("Op_edit") || user.isAvailable("Bcsavebutton1"));
    EXPECT_EQ(run.open("protokol").recordCount(), 1);

    // Neither the orphan list nor the row control change anything.
    {
        // Written past the read-only program: row 4 of each N_NI table gets number 44, giving the
        // row control something to correct.
        Table gu_tab = Table::open(run.session.tablePath("gu_tab"));
        Transaction transaction(gu_tab);
        for (const RecordNumber number : gu_tab.select({where("kod_ku", "N_NI")}))
            gu_tab.modify(number, [](Row& row) { row.set("i_1", row.integer("i_1") == 4 ? 44 : row.integer("i_1")); });
        transaction.commit();
    }
    // Opens the table anew on every call, so it counts what is stored now.
    const auto misnumbered = [&] { return Table::open(run.session.tablePath("gu_tab")).rows(where("i_1", 44)).size(); };
    const auto before = misnumbered();
    user.choose(library);
    user.open("07011", "N_NI", inSampleYear(1, 1));
    // The handler is registered before the click that brings up the view, because it acts on the
    // next view to appear.
    run.held.next([](QWidget& view) { press(view, "Ctrl+W"); });
    rightClick(user.window(), "Check1");
    EXPECT_EQ(misnumbered(), before);
    EXPECT_THAT(run.desktop.takeMessages(), testing::Contains("Рабочему месту разрешено только чтение данных."));
    run.held.next([](QWidget& view) {
        // The correcting button is unavailable here, and in the view before, its shortcut was
        // answered with a message and changed nothing.
        EXPECT_FALSE(isAvailable(*view.window(), "Bcctrlwbutton1"));
        press(view, "Esc");
    });
    user.click("Check1");
}

} // namespace kelmgz::test
