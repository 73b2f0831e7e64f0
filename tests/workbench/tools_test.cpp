/*
 * Drives the workbench window as a user does, with clicks, keys and menus, and checks the outcome
 * in the grids, in the messages and in the stored tables. Answers to questions and the handling of
 * views that open meanwhile are queued before the click that needs them, because that click does
 * not return until the view is done. Messages and notices pile up until they are taken, so a test
 * takes them at the point where it wants to tell old ones from new. Where the screen alone proves
 * little, the saved tables are read as well.
 */
#include "classes/ui/grid_panes.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/values/dates.h"
#include "platform/workbook/workbook.h"
#include "support/program/workbench_test.h"

#include <QDateEdit>

namespace kelmgz::test {
namespace {

using namespace workbench;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

struct WorkbenchTools : WorkbenchTest {
    // The item is the number at the end of the action's name, as in grid_menu10. The action is
    // made active and confirmed with Return, so it runs through the menu itself and not by a
    // direct trigger. A failed ASSERT leaves this method but not the test that called it.
    void cellMenu(int row, const QString& field, int item)
    {
        clickCell(user.table(), row, field, Qt::RightButton);
        auto& menu = find<QMenu>(user.window(), "grid_menu");
        ASSERT_TRUE(menu.isVisible());
        menu.setActiveAction(&find<QAction>(menu, QString("grid_menu%1").arg(item)));
        QTest::keyClick(&menu, Qt::Key_Return);
        settle();
    }

    /// Queues the choice of a row in the next register view.
    void willChoose(const QString& code)
    {
        // Must be called before the click that opens the register. The code is captured by value,
        // since the handler runs after this method has returned, and it has to be present in the
        // kod column: indexOf() would give row -1 otherwise.
        run.held.next([code](QWidget& view) {
            formgrid& grid = gridOf(view);
            clickCell(grid, static_cast<int>(columnTexts(grid, "kod").indexOf(code)), "kod");
            click(*view.window(), "Bcsavebutton1");
        });
    }

    // The key stops at the date and names no table, so this counts the rows of all tables of one
    // service of the school on that date.
    qsizetype rowsOf(const QString& kod_gu, QDate date = inSampleYear(1, 7))
    {
        return std::ssize(user.bench().stored().gu_tab.seek({school, kod_gu, date}));
    }

    formgrid& details() { return gridOf(user.window(), "grid3"); }
};

} // namespace

TEST_F(WorkbenchTools, TheCellMenuCopiesAndDistributesToTheKopeck)
{
    // A change made through the menu alone is not dropped unasked.
    edit(primary, "N_OZ");
    // The third row is watched although the menu is used on other rows: the copy must be visible
    // in a row that was not clicked.
    const auto textColour = [&] { return lookOf(user.table(), 2, "n_3").style.text; };
    const QColor plain = textColour();
    cellMenu(0, "n_3", 1);
    const QColor copied = textColour();
    EXPECT_NE(copied, plain);
    cellMenu(1, "n_3", 2);
    run.desktop.takeNotices();
    // Yes to this question keeps the user in edit mode, as the check of isEditing() shows; the
    // question is also listed among the messages.
    run.desktop.answer("Вы не выполнили запись данных.", Answer::Yes);
    user.click("Op_edit");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Вы не выполнили запись данных."));
    ASSERT_TRUE(user.bench().isEditing());

    // The keyboard reaches the menu too.
    press(user.table(), "Shift+F10");
    EXPECT_TRUE(find<QMenu>(user.window(), "grid_menu").isVisible());
    find<QMenu>(user.window(), "grid_menu").close();

    user.enter(1, "n_3", "1");
    // A second copy changes the colour again, so one copy can be told from the next.
    cellMenu(1, "n_3", 1);
    EXPECT_NE(textColour(), copied);
    cellMenu(1, "n_3", 3);
    user.enter(0, "n_3", "3");
    user.enter(0, "n_4", "100");
    // Item 10 distributes the first row's amount by the weights of a column that item 8 has to
    // choose first; without it there is just the message.
    cellMenu(0, "n_4", 10);
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("Не выбрана колонка для расчета")));
    cellMenu(0, "n_3", 8);
    cellMenu(0, "n_4", 10);
    // The weights in n_3 are 1, 1 and 1 under a 3. The running totals of 100 round to 33.33, 66.67
    // and 100.00, and their differences give 33.33, 33.34 and 33.33, so the kopecks add up
    // exactly.
    EXPECT_THAT(user.column("n_4"), ElementsAre("100", "33.33", "33.34", "33.33"));

    user.enter(1, "n_4", "0");
    user.enter(2, "n_4", "50");
    user.enter(3, "n_4", "0");
    // Item 11 leaves the 50 that is already there and fills the zero rows: the first takes its
    // third, 33.33, and the last takes what remains, 100 - 33.33 - 50 = 16.67.
    cellMenu(0, "n_4", 11);
    EXPECT_THAT(user.column("n_4"), ElementsAre("100", "33.33", "50", "16.67"));

    // The copied 50 is written out in words by item 13, which works in a text column such as c_2
    // and refuses the numeric n_4.
    cellMenu(2, "n_4", 1);
    cellMenu(2, "n_4", 13);
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Не символьный тип данных."));
    cellMenu(2, "c_2", 13);
    EXPECT_THAT(user.column("c_2")[2], HasText("Пятьдесят рублей"));
    // Items 4 and 5 work on whole columns: n_4 is taken by the first and laid over n_3 by the
    // second.
    cellMenu(0, "n_4", 4);
    cellMenu(0, "n_3", 5);
    EXPECT_EQ(user.column("n_3"), user.column("n_4"));
}

TEST_F(WorkbenchTools, ATotalThatChangesWhenATableIsOpenedIsTold)
{
    // Raising the first row by 1 behind the workbench's back leaves the stored totals out of step,
    // so opening N_OT has to recalculate them and say so. N_KU is untouched and must open without
    // a message.
    change(
        "gu_tab", [](const Row& row) { return textOf(row, "kod_ku") == "N_OT" && row.integer("i_1") == 1; },
        [](Row& row) { row.set("n_3", row.number("n_3") + "1"_dec); });
    user.choose(school);
    user.open(primary, "N_OT");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Изменились итоговые значения.\nВыполните запись данных."));
    user.open(primary, "N_KU");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
}

TEST_F(WorkbenchTools, RightClicksShowTheWiringAndTakeTodaysDate)
{
    user.choose(school);
    user.open(primary, "N_OT", inSampleYear(1, 1));
    const QStringList plain = shownFields(user.table());
    // The right click appends the wiring columns behind the plain ones, so mid(plain.size()) holds
    // just the added fields. The same click again takes them away.
    rightClick(user.window(), "Bcdo");
    const QStringList wired = shownFields(user.table());
    ASSERT_GT(wired.size(), plain.size());
    EXPECT_THAT(wired.mid(plain.size()), Contains("scst"));
    EXPECT_THAT(wired.mid(plain.size()), Contains("it1"));
    const GridColumns& columns = user.table().model().columns();
    const auto caption = [&](const QString& field) {
        // The result of find() is used without a check, so the field must be among the columns at
        // that moment; the captions are therefore read while the wiring is shown.
        return std::ranges::find(columns, field, &GridColumn::field)->caption;
    };
    EXPECT_EQ(caption("scst"), "Код строки");
    EXPECT_EQ(caption("it2"), "Ит.2");
    EXPECT_EQ(caption("itd3"), "Ф.3");
    rightClick(user.window(), "Bcdo");
    EXPECT_EQ(shownFields(user.table()), plain);

    // The cell menu needs no mouse, and only in edit mode.
    auto& menu = find<QMenu>(user.window(), "grid_menu");
    // Outside edit mode the Menu key must do nothing. Once Op_edit is on, both Shift+F10 and the
    // Menu key open the same menu, which is closed in between so that the second check is not met
    // by the first opening.
    clickCell(user.table(), 0, "n_3");
    QTest::keyClick(&user.table(), Qt::Key_Menu);
    EXPECT_FALSE(menu.isVisible());
    user.click("Op_edit");
    clickCell(user.table(), 0, "n_3");
    QTest::keyClick(&user.table(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    QTest::keyClick(&user.table(), Qt::Key_Menu);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    user.click("Op_edit");

    rightClick(user.window(), "rdv");
    // The date is checked in the bench and in the widget, because either could change without the
    // other.
    EXPECT_EQ(user.bench().rdv(), QDate::currentDate());
    EXPECT_EQ(find<QDateEdit>(user.window(), "rdv").date(), QDate::currentDate());
}

TEST_F(WorkbenchTools, ASchemeChangedAfterTheSaveAsksForASaveOnlyWhenMarkedCorrected)
{
    // The stamp is dated tomorrow, so the scheme counts as newer than a save made today. The
    // korr_sxem flag then decides between a mere notice and a demand to save.
    const auto stampScheme = [&](bool corrected) {
        change("gspku", where("kod", "N_OT"), [&](Row& row) {
            row.set("klient", formatDate(QDate::currentDate().addDays(1)) + " 10:00:00 ДРУГАЯ")
                .set("korr_sxem", corrected);
        });
    };
    stampScheme(false);
    user.choose(school);
    user.open(primary, "N_OT");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Схема обновлена. Итоги пересчитаны."));

    stampScheme(true);
    // Another table is opened in between so that N_OT is really opened again and meets the new
    // stamp.
    user.open(primary, "N_KU");
    user.open(primary, "N_OT");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("\n\nСхема была изменена. Выполните запись данных."));
    // The demand belongs to the opening: a click on Bcdo afterwards must not repeat it.
    user.click("Bcdo");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
}

TEST_F(WorkbenchTools, ADoubleClickShowsWhereAFigureComesFrom)
{
    user.choose(school);
    user.open(primary, "N_U", inSampleYear(1, 1));
    // The list ends with its own total: 50 400 + 180 000 + 42 000 = 272 400, and the caption of
    // the second column repeats that sum without the grouping blanks.
    doubleClickCell(user.table(), 5, "n_3");
    EXPECT_THAT(columnTexts(details(), "summa"), ElementsAre("50 400.00", "180 000.00", "42 000.00", "272 400.00"));
    EXPECT_EQ(details().model().columns()[1].caption, "Сумма= 272400.00");
    user.click("Bcvib");
    EXPECT_FALSE(details().isVisible());

    // For the code 901 the same double click lists the institutions behind the figure instead. The
    // sum is taken for the field of the clicked cell, hence the click on n_3 before Bcsumm.
    user.choose("901");
    user.open(primary, "N_OT");
    doubleClickCell(user.table(), 0, "n_3");
    EXPECT_THAT(columnTexts(details(), "c_2"), ElementsAre("МБОУ «Школа № 1»", "МАОУ «Гимназия № 2»"));
    clickCell(details(), 0, "n_3");
    user.click("Bcsumm");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Сумма по учреждениям =           30.80"));
}

TEST_F(WorkbenchTools, UnitsAndActsAreChosenFromTheirRegisters)
{
    edit(primary, "U_K");
    willChoose("792");
    // One choice fills two cells: the name goes to c_9 and the code to c_10. Joining them checks
    // both at once.
    doubleClickCell(user.table(), 2, "c_9");
    EXPECT_EQ(user.column("c_9")[2] + user.column("c_10")[2], "Человек792");
    user.click("Bcsavebutton1");

    user.openRow("1151", primary);
    auto& acts = find<QTreeWidget>(user.window(), "List1");
    // Bcvib depends on the mode: outside edit mode it wants the file of the act and complains that
    // no path is set, while in edit mode it opens the register to add an act.
    user.click("Bcvib");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Задайте путь к файлу в НСИ -> Списке НПА ."));
    user.click("Op_edit");
    user.click("Bcdelebutton1");
    willChoose("004");
    user.click("Bcvib");
    user.click("Bcsavebutton1");
    EXPECT_THAT(columnTexts(acts, 0), ElementsAre("002", "003", "004"));
    // The list is stored in one field, joined by commas without blanks, and has to agree with the
    // order on the screen.
    EXPECT_EQ(user.bench().stored().serviceRecord(user.bench().version())->text("kup_npa"), "002,003,004");
}

TEST_F(WorkbenchTools, DataMoveToAnotherServiceOrDateUnlessThatHasItsOwn)
{
    const auto transferTo = [&](const QString& service) {
        // The flag is set directly on the bench and renewed for each attempt. The register's
        // choice is queued before the double click on the service code opens it.
        user.bench().edit.transfers = true;
        willChoose(service);
        doubleClickCell(user.record(), 0, "kod_gu");
    };
    // The school must offer 11784 as one of its services before data can be moved there.
    change("gsporg", where("kod", school), [](Row& row) { row.set("kod_gu", row.text("kod_gu") + ",11784"); });
    edit(primary, "N_OT");
    const qsizetype count = rowsOf(primary);
    transferTo(secondary);
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("Перенос невозможен")));
    run.desktop.answer("Выполнить перенос данных с услуги\n11787 на услугу 11784", Answer::Yes);
    transferTo("11784");
    // The move takes the whole service: nothing is left under the old code on the first date, and
    // 11784 has the full count on that date and on the other one too.
    EXPECT_THAT((QList{rowsOf(primary), rowsOf("11784"), rowsOf("11784", inSampleYear(1, 1))}),
                ElementsAre(0, count, count));

    edit(secondary, "N_OT");
    user.bench().edit.transfers = true;
    // The flag was set without the form knowing, so the buttons have to be refreshed before the
    // date can be used.
    user.window().form().buttons.refresh();
    find<QDateEdit>(user.window(), "rdv").setDate(inSampleYear(1, 9));
    find<QDateEdit>(user.window(), "rdv").setFocus();
    press(user.window(), "Return");
    user.click("Bcsavebutton1");
    // A move to another date takes the open table alone: its 4 rows go, the rest stay. The count
    // came from the primary service, so this relies on the sample giving both services equally
    // many rows.
    EXPECT_THAT((QList{rowsOf(secondary), rowsOf(secondary, inSampleYear(1, 9))}), ElementsAre(count - 4, 4));
    EXPECT_THAT(user.outline(), Contains(HasText(formatDate(inSampleYear(1, 9)) + "+Реализация")));
}

TEST_F(WorkbenchTools, DeletingTakesATableAndWithTheLastOneItsService)
{
    edit("11034", "R_K");
    run.desktop.answer("Удалить записанную таблицу R_K", Answer::Yes);
    user.click("Bcdelebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Для удаления услуги необходимо выполнить удаление всех твблиц"));
    // Deleting R_K leaves the 10 rows of the other tables on this date. The node stays in the tree
    // but is no longer marked as stored.
    EXPECT_EQ(rowsOf("11034"), 10);
    EXPECT_FALSE(user.bench().node()->stored);

    // An empty table code opens the service itself, so the same button now deletes the service.
    edit("11034", "");
    run.desktop.answer("Удалить услугу с исходными данными?", Answer::Yes);
    user.click("Bcdelebutton1");
    EXPECT_EQ(rowsOf("11034"), 0);
    // The deletion is limited to the opened date: the other date keeps its 15 rows, and the
    // service keeps one record in gz_gu. Both deletions end up in one journal row.
    EXPECT_EQ(rowsOf("11034", inSampleYear(1, 1)), 15);
    EXPECT_EQ(saved("gz_gu", school + "\\|11034", {"kod_org", "kod_gu"}).size(), 1);
    EXPECT_THAT(saved("protokol", "R_K", {"pri_del"}), ElementsAre("R_K, Услуга 11034"));
}

TEST_F(WorkbenchTools, RowsAddedToAnExpandedTableAreCountedAndSaved)
{
    edit("", "Z_SUBS");
    const Decimal total = Decimal::parse(user.column("n_6").last()).value();
    clickCell(user.table(), 3, "n_5");
    // The new row goes in behind the clicked one, so a click on index 3 puts it at index 4.
    user.click("plus_but");
    user.enter(4, "n_5", "0.01");
    user.click("Bcsavebutton1");
    EXPECT_EQ(user.column("n_6").last(), (total + "0.01"_dec).toString());

    user.click("Op_edit");
    clickCell(user.table(), 4, "n_5");
    user.click("Command1");
    // Yes keeps edit mode, with the change made by Command1 still unsaved.
    run.desktop.answer("Вы не выполнили запись данных.", Answer::Yes);
    user.click("Op_edit");
    run.desktop.takeMessages();
    user.click("Chdel");
    EXPECT_TRUE(lookOf(user.table(), 4, "n_5").deleted);
    user.click("Bcsavebutton1");
    // Until the save, the row is just marked as deleted; saving drops it, leaves 5 stored rows and
    // brings the total back by the 0.01 added before.
    EXPECT_EQ(user.bench().stored().rowsOf(user.bench().version()).size(), 5);
    EXPECT_EQ(user.column("n_6").last(), total.toString());
}

TEST_F(WorkbenchTools, ViewsHideZerosSortFoldDatesAndRememberTheirLayout)
{
    user.choose(school);
    user.open(primary, "N_DI");
    user.click("Optiongroup1");
    // Row 3 is hidden as zero. Sorting swaps rows 1 and 2 while row 4 stays last in both
    // directions, so it does not take part in the order.
    EXPECT_THAT(user.column("i_1"), ElementsAre("1", "2", "4"));
    clickCell(user.table(), 0, "n_5");
    user.click("Bcsortaz");
    EXPECT_THAT(user.column("i_1"), ElementsAre("2", "1", "4"));
    const QColor sortedColumn(216, 208, 200);
    EXPECT_EQ(lookOf(user.table(), 0, "n_5").style.background, sortedColumn);
    EXPECT_NE(lookOf(user.table(), 0, "n_4").style.background, sortedColumn);
    user.click("Bcsortza");
    EXPECT_THAT(user.column("i_1"), ElementsAre("1", "2", "4"));
    EXPECT_NE(lookOf(user.table(), 0, "n_5").style.background, sortedColumn);
    user.click("Oppin");
    EXPECT_EQ(user.table().panes().frozen(), 2);
    user.click("Oppin");
    EXPECT_EQ(user.table().panes().frozen(), 0);
    user.click("Bcdo");
    EXPECT_EQ(user.column("i_1").size(), 4);

    const auto widths = [&] {
        QList<int> shown;
        for (const int index : user.table().panes().shownColumns())
            shown << user.table().panes().columnWidth(index);
        return shown;
    };
    const QList<int> ofTheDate = widths();
    user.click("itog");
    // Folding the dates together changes the figures, 8.16 instead of 4.16 in the first row, but
    // must leave the column widths alone. Editing is barred meanwhile, as the rows no longer
    // belong to one date.
    EXPECT_EQ(widths(), ofTheDate);
    EXPECT_THAT(user.column("n_3").mid(0, 2), ElementsAre("8.16", "24.48"));
    EXPECT_EQ(user.column("n_4").first(), "9690");
    EXPECT_FALSE(user.isAvailable("Op_edit"));
    user.click("itog");
    EXPECT_EQ(user.column("n_3").first(), "4.16");

    // Another table is opened and left again so that the width 333 has to come from the kept
    // layout and not from the grid still on the screen.
    user.table().panes().headerOf(1)->resizeSection(1, 333);
    user.click("Bcust");
    user.open(primary, "N_OT");
    user.open(primary, "N_DI");
    EXPECT_EQ(user.table().panes().columnWidth(1), 333);
    rightClick(user.window(), "Bcust");
    EXPECT_FALSE(fileExists(run.session.folders.dfoxus + "stab_N_DI.mem"));
}

TEST_F(WorkbenchTools, ThePrintedSheetKeepsTheRowsAndColumnsThatTheUserLeftInIt)
{
    const QString printed = run.temporary.path("zadanie1.xls");
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("Лист1");
    sheet.setValue(3, 2, "Задание");
    // Just this row and the first column get sizes of their own, so the kept file must name
    // height2 and not height1.
    sheet.editRow(2).height = 30.5;
    sheet.editColumn(1).width = 20;
    book.save(printed);
    user.choose(school);
    user.open(primary, "N_OT");
    run.desktop.takeNotices();
    EXPECT_FALSE(user.isAvailable("Bc_W_E"));
    // Set by hand in place of printing, so that the bench believes this workbook to be its last
    // printed sheet.
    user.bench().printed = PrintedSheet{printed, "zadanie.xlt", 2};
    // The spreadsheet marks the workbook that it holds open.
    const QString openMark = run.temporary.path(".~lock.zadanie1.xls#");
    // An empty file is enough: its name beside the workbook is what counts as the sign of an open
    // document.
    writeFile(openMark, "");
    const QString kept = run.session.folders.dfoxus + "Exl_" + school + "_zadanie.mem";
    user.click("Bcust");
    EXPECT_THAT(run.desktop.takeNotices(),
                ElementsAre("Высота строки 2= 30.50000", "Сохранены параметры формы в файл\n" + kept));
    const Variables layout = Variables::load(kept);
    EXPECT_EQ(layout.value("oExcel1_mem_height2").number(), "30.5"_dec);
    EXPECT_FALSE(layout.contains("oExcel1_mem_height1"));
    EXPECT_EQ(layout.value("oExcel1_mem_width31").number(), 20);
    // The sheet is filled up to column 2: a width ending in 12 is kept and none ending in 13. The
    // width 20 of the first column also turns up under the name ending in 31.
    EXPECT_TRUE(layout.contains("oExcel1_mem_width12") && !layout.contains("oExcel1_mem_width13"));
    EXPECT_FALSE(fileExists(run.session.folders.dfoxus + "stab_N_OT.mem"));

    rightClick(user.window(), "Bcust");
    EXPECT_FALSE(fileExists(kept));
    EXPECT_THAT(run.desktop.takeNotices(), ElementsAre("Удалены параметры формы из файла\n" + kept));

    // A workbook that cannot be read, though marked as open, gives neither a kept file nor a
    // message.
    writeFile(printed, "испорчен");
    user.click("Bcust");
    EXPECT_FALSE(fileExists(kept));
    EXPECT_THAT(run.desktop.takeNotices() + run.desktop.takeMessages(), IsEmpty());

    // Closed in the spreadsheet, the workbook is no longer what the button keeps: the screen is.
    book.save(printed);
    // With the mark gone the same button turns back to the screen and writes the table's layout,
    // even though the workbook itself is readable again.
    removeFile(openMark);
    user.click("Bcust");
    EXPECT_FALSE(fileExists(kept));
    EXPECT_THAT(run.desktop.takeNotices(), IsEmpty());
    EXPECT_TRUE(fileExists(run.session.folders.dfoxus + "sfgz.mem"));
    EXPECT_TRUE(fileExists(run.session.folders.dfoxus + "stab_N_OT.mem"));
}

TEST_F(WorkbenchTools, ASchemeChangedInTheDesignerIsAppliedToWhatWasTyped)
{
    edit(primary, "N_NI");
    user.enter(0, "n_3", "10");
    user.enter(0, "n_4", "7");
    const QStringList mainTools{"Bcchelpbuttont1", "Bccleabutton1"};
    const auto availableTools = [&] {
        return std::ranges::count_if(mainTools, [&](const QString& name) { return run.isAvailable(name); });
    };
    EXPECT_EQ(availableTools(), 2);
    // The handler runs while the click on Bcparam is still waiting, which is the time when the
    // tools must be barred. The scheme is changed there as the designer would do it.
    run.held.next([&](QWidget&) {
        // The designer holds the workbench up: neither help nor a background colour may go to it meanwhile.
        EXPECT_EQ(availableTools(), 0);
        change("gspku", where("kod", "N_NI"), [](Row& row) { row.set("f_5", "3+4"); });
    });
    user.click("Bcparam");
    EXPECT_EQ(availableTools(), 2);
    // The typed but unsaved 10 and 7 survive the new scheme, and the new formula adds columns 3
    // and 4: 10 + 7 = 17. The caption of the fifth column names the formula too.
    EXPECT_EQ(user.column("n_5").first(), "17");
    EXPECT_THAT(user.table().model().columns()[4].caption, HasText("(3+4)"));

    // One double click opens two views. Both handlers are queued beforehand, and the order in
    // which the views come is left open.
    QStringList titles;
    for (int window = 0; window < 2; ++window)
        run.held.next([&](QWidget& view) { titles << view.objectName(); });
    doubleClickCell(user.table(), 0, "n_3");
    EXPECT_THAT(titles, testing::UnorderedElementsAre("klassif", "mfrm"));
}

TEST_F(WorkbenchTools, OrphansAreListedAndRemovedByTheChosenColumn)
{
    // With its register record deleted, the stored data of 11034 belong to no known service and
    // become orphans.
    change("gspgu", where("kod", "11034"), [](Row& row) { row.setDeleted(true); });
    user.click("Bcclea");
    run.desktop.takeMessages();
    // The clicked column decides what the removal goes by, here the service. The second handler
    // then sees the list as it is after the removal, which must be empty.
    run.held.next([](QWidget& view) {
        EXPECT_EQ(columnTexts(gridOf(view), "im").first(), "См. НСИ <Реестр услуг(работ)>");
        clickCell(gridOf(view), 0, "kod_gu");
        click(*view.window(), "Bcctrlwbutton1");
    });
    run.held.next([](QWidget& view) { EXPECT_EQ(gridOf(view).model().rowCount(), 0); });
    run.desktop.answer("Выполнить удаление услуги(работы) 11034", Answer::Yes);
    user.click("Check1");
    EXPECT_THAT(saved("gu_tab", "11034", {"kod_gu"}) + saved("gz_gu", "11034", {"kod_gu"}), IsEmpty());
    // The service also leaves the list of codes kept with the school, while the rows of its other
    // services stay.
    EXPECT_THAT(saved("gsporg", school, {"kod", "kod_gu"}), ElementsAre(school + "|11787,11791"));
    EXPECT_GT(rowsOf(primary), 0);
}

TEST_F(WorkbenchTools, OrphanTablesGoByTheInstitutionOrByTheTable)
{
    // Hides the fixture's method of the same name: this one counts the R_K rows of one institution
    // over its services and dates.
    const auto rowsOf = [&](const QString& kod_org) {
        return saved("gu_tab", kod_org, {"kod_org", "kod_ku"}).filter("R_K").size();
    };
    const auto removeBy = [&](const QString& column) {
        // The column is copied into the handler because the handler runs after removeBy() has
        // returned. The same handler is called directly inside the second view below.
        return [column](QWidget& view) {
            formgrid& list = gridOf(view);
            clickCell(list, static_cast<int>(columnTexts(list, "kod_ku").indexOf("R_K")), column);
            click(*view.window(), "Bcctrlwbutton1");
        };
    };
    for (const QString service : {"11034", "07013"})
        change("gspgu", where("kod", service), [](Row& row) { row.setDeleted(true); });
    user.click("Bcclea");
    run.desktop.takeMessages();
    ASSERT_EQ(rowsOf(library), 5);
    ASSERT_EQ(rowsOf(school), 10);

    // The first R_K entry is the library's: by the institution only its table goes, by the table the school's too.
    run.held.next(removeBy("kod_org"));
    // The list comes up again after a removal, so one view per round is queued. Here a single R_K
    // entry is left, the school's, and it goes by the table; Esc in the third view ends the chain.
    run.held.next([&](QWidget& view) {
        EXPECT_EQ(rowsOf(library), 0);
        EXPECT_EQ(rowsOf(school), 10);
        EXPECT_EQ(columnTexts(gridOf(view), "kod_ku").count("R_K"), 1);
        removeBy("kod_ku")(view);
    });
    run.held.next([&](QWidget& view) {
        EXPECT_EQ(rowsOf(school), 0);
        EXPECT_EQ(columnTexts(gridOf(view), "kod_ku").count("R_K"), 0);
        press(view, "Esc");
    });
    run.desktop.answer("Выполнить удаление для учреждения \n" + library, Answer::Yes);
    run.desktop.answer("Выполнить удаление таблицы R_K\nдля учреждений из списка, услуг(работ)", Answer::Yes);
    user.click("Check1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Для завершения корректировки\nвыполните проверку БД."));
}

TEST_F(WorkbenchTools, StoredTablesThatNoSchemeDescribesAreListedAndRemoved)
{
    // R_K is listed for the school's services and stored, and no scope has a scheme of it any more.
    const auto stored = [&] {
        // The anchored pattern takes the code R_K as a whole, so a table whose code merely
        // contains these letters is not counted.
        return saved("gu_tab", "", {"kod_ku", "kod_org"}).filter(QRegularExpression("^R_K\\|"));
    };
    ASSERT_FALSE(stored().isEmpty());
    change("gspku", where("kod", "R_K"), [](Row& row) { row.setDeleted(true); });
    user.click("Bcclea");
    run.desktop.takeMessages();
    run.held.next([&](QWidget& view) {
        formgrid& list = gridOf(view);
        const int entry = static_cast<int>(columnTexts(list, "kod_ku").indexOf("R_K"));
        ASSERT_GE(entry, 0);
        EXPECT_EQ(columnTexts(list, "im").at(entry), " Нет описания в НСИ <Схемы таблиц>");
        clickCell(list, entry, "kod_ku");
        click(*view.window(), "Bcctrlwbutton1");
    });
    // The list is shown again after the removal and must no longer hold R_K; Esc leaves it, as
    // other entries may remain.
    run.held.next([](QWidget& view) {
        EXPECT_EQ(columnTexts(gridOf(view), "kod_ku").count("R_K"), 0);
        press(view, "Esc");
    });
    run.desktop.answer("Выполнить удаление таблицы R_K\nдля учреждений из списка, услуг(работ)", Answer::Yes);
    user.click("Check1");
    EXPECT_THAT(stored(), IsEmpty());
}

TEST_F(WorkbenchTools, RowNumbersAreRepairedFromTheTemplateOnCtrlW)
{
    const auto misnumbered = [&] { return run.open("gu_tab").rows(where("i_1", 44)).size(); };
    // The number 4 becomes 44 in the N_NI rows of the whole gu_tab, not just in the version opened
    // below.
    change("gu_tab", where("kod_ku", "N_NI"),
           [](Row& row) { row.set("i_1", row.integer("i_1") == 4 ? 44 : row.integer("i_1")); });
    user.choose(library);
    user.open("07011", "N_NI", inSampleYear(1, 1));
    const auto before = misnumbered();
    for (const QString key : {"Esc", "Ctrl+W"}) {
        run.held.next([&](QWidget& view) { press(view, key); });
        rightClick(user.window(), "Check1");
        // Esc leaves the count as it was. Ctrl+W repairs one row, that of the open version; the
        // comparison adds 1 to the subtraction for that key alone.
        EXPECT_EQ(misnumbered(), before - (key == "Ctrl+W"));
    }
}

TEST_F(WorkbenchTools, TheControlStatementSetsReportedAmountsBesideThePlan)
{
    const QString folder = makeFolder(run.temporary.path("reports"));
    // Just organisation 1 fits: the second has another mark and the third a shorter number, so
    // their 4000 and 5 must not show up. Of its amounts for code 211, those of months 3, 6 and 9
    // are 1, 20.05 and 300, and the expected 20.05 is that of month 6 alone. The 7 stands on a
    // line without a code, numbered 0.
    runPython(R"(
import sys, dbf
def table(name, fields, rows):
    with dbf.Table(sys.argv[1] + name, fields, codepage='cp1251') as t:
        for row in rows: t.append(row)
table('org.dbf', 'id N(5,0); inn C(12); org_name C(20); full_name C(20); plat_mark C(3)',
      [(1, '0001000101', 'Школа', '', 'ГМЗ'), (2, '0001000101', 'Школа', '', 'ПДД'), (3, '000100010', 'Чужая', '', 'ГМЗ')])
table('k_737.dbf', 'org_id N(5,0); month_n N(2,0); str_kod C(3); str_num N(3,0); ' + '; '.join('c%d N(12,2)' % n for n in range(4, 11)),
      [(1, 3, '211', 161, 1), (1, 6, '211', 161, 20.05), (1, 9, '211', 161, 300), (2, 6, '211', 161, 4000), (3, 6, '211', 161, 5), (1, 6, '', 0, 7)])
)",
              {folder});
    user.choose(school);
    // Opens PFXD4 afresh and names the folder before the click that asks for it. It returns the
    // grid by reference, and the second call below works on a changed scheme.
    const auto statement = [&]() -> formgrid& {
        user.open("", "PFXD4");
        clickCell(user.table(), 0, "n_6");
        run.desktop.choose(folder);
        user.click("Check1");
        user.click("kvn_Bcdo");
        return gridOf(user.window(), "statement");
    };
    formgrid& byLine = statement();
    EXPECT_THAT(shownFields(byLine).mid(0, 6), ElementsAre("i_1", "c_2", "c_3", "c_4", "n_6", "bo4"));
    // Without a line-number column a row counts as line 0: each row takes the line numbered 0, and a row of the code
    // 211 also its own line, in the order of the line numbers.
    EXPECT_THAT(columnTexts(byLine, "st").mid(7, 3), ElementsAre("", "211", "211"));
    EXPECT_THAT(columnTexts(byLine, "bo4").mid(7, 3), ElementsAre("7.00", "7.00", "20.05"));

    // A line-number column of text matches nothing by number: the rows take the lines of their codes only.
    user.click("Check1");
    change("gspku", where("kod", "PFXD4"), [](Row& row) { row.set("c_4", "Строка формы 0503737"); });
    // PFXD3 is opened in between so that statement() has to open PFXD4 again and so meets the
    // changed c_4.
    user.open("", "PFXD3");
    formgrid& byCode = statement();
    EXPECT_THAT(shownFields(byCode).mid(0, 5), ElementsAre("i_1", "c_2", "c_3", "n_6", "bo4"));
    EXPECT_THAT(columnTexts(byCode, "st").mid(7, 2), ElementsAre("", "211"));
    // The row without a code now finds nothing and shows 0.00 where it had 7.00, while the row of
    // 211 still gets its 20.05.
    EXPECT_THAT(columnTexts(byCode, "bo4").mid(7, 2), ElementsAre("0.00", "20.05"));
    run.desktop.takeMessages();
    writeFile(folder + "/org.dbf", "испорчен");
    user.click("kvn_Bcdo");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("org.dbf")));
    // After the statement, the first request for another table brings back the grid of PFXD4
    // instead of opening PFXD3.
    user.open("", "PFXD3");
    EXPECT_TRUE(user.table().isVisible() && user.bench().version().kod_ku == "PFXD4");
}

TEST_F(WorkbenchTools, TheSiteConverterGetsItsArgumentsOnlyWhenThereIsSomethingToConvert)
{
    // Blanks, quotes and Cyrillic letters in the folder's name must reach the converter unchanged.
    const QString site = makeFolder(run.temporary.path("сайт \"1\""));
    run.session.settings.vvvgmu = storedPath(site);
    user.choose(school);
    user.click("Ch_gmu");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Нет файла МЗ " + site + "zmz10001.xls"));
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());

    writeFile(site + "zmz01.xls", "");
    // The file is there but the converter is not, so the user is asked to install it and no
    // program is started.
    user.click("Ch_gmu");
    EXPECT_EQ(run.desktop.takeMessages().last(), "Выполните установку дополнительного ПО");
    const QString converter = makeFolder(run.session.folders.dfoxus1 + "Parser/bin/Debug") + "parser.exe";
    writeFile(converter, "");
    user.click("Ch_gmu");
    // The list holds a single start, which shows that the two earlier clicks started nothing. The
    // path is passed as one argument of its own, with the quotes in it.
    EXPECT_THAT(run.desktop.programs, ElementsAre(QStringList{converter, site + "zmz01.xls", school, "gmz"}));
    EXPECT_FALSE(user.bench().forOfficialSite);
}

TEST_F(WorkbenchTools, ADocumentNumberWrittenBackKeepsTheBlanksThatFillAShortCode)
{
    // The rows of the table carry a budget code of two characters.
    {
        // The block closes the table and its transaction before the workbench opens the same file.
        Table rows = Table::open(resolvePath(run.session.folders.puth + "901/tab_P_BUD.dbf"));
        Transaction transaction(rows);
        for (const RecordNumber number : rows.select({}))
            rows.modify(number, [](Row& row) { row.set("rk", "12"); });
        transaction.commit();
    }
    edit("", "P_BUD");
    if (user.bench().table()->isEmpty())
        user.click("Bcappebutton1");
    user.enter(0, "n_4", "100.01");
    user.click("Opbdu");
    user.click("Bcsavebutton1");
    // The month and day, the three characters of the budget code and the operation: "12" stands as "12 ".
    EXPECT_THAT(
        readWithDbfread(run.folders.budgetFolder + "bd01.dbf", {"nd0", "st", "nd", "sum3"}).filter("ПК ГМЗ|211"),
        ElementsAre("ПК ГМЗ|211|070112 01|100.01"));
}

TEST_F(WorkbenchTools, SumsWrittenBackReplaceEarlierOnesUntilTheyAreReceived)
{
    const QString plan = run.folders.budgetFolder + "bd01.dbf";
    // Rows are picked by the mark in nd0, so other entries of the plan stay out of the comparison.
    const auto written = [&] {
        return readWithDbfread(plan, {"nd0", "dop", "st", "lich", "nd", "sum3"}).filter("ПК ГМЗ");
    };
    // Runs one full round of editing, with the wages in the first row and the utilities in the
    // third. Opbdu has to be switched on before the save for the sums to be written back.
    const auto saveWith = [&](const QString& wages, const QString& utilities) {
        edit("", "P_BUD");
        if (user.bench().table()->isEmpty())
            user.click("Bcappebutton1");
        user.enter(0, "n_4", wages);
        user.enter(2, "n_4", utilities);
        user.click("Opbdu");
        user.click("Bcsavebutton1");
    };
    saveWith("100.01", "5");
    EXPECT_THAT(written(), ElementsAre("ПК ГМЗ|P_BUD|211|20901000101|070190101|100.01", HasText("|223|")));
    // Zero sums do not leave rows with 0 behind: the two rows written before are removed.
    saveWith("0", "0");
    EXPECT_THAT(written(), IsEmpty());
    saveWith("7", "0");
    {
        Table bd01 = Table::open(plan);
        // A date in postupil marks the entry as received. From then on it must stay as it is: the
        // save of 8 is kept in the workbench's own table, but the plan still shows 7.
        bd01.modify(bd01.first(where("nd0", "ПК ГМЗ"))->recordNumber(),
                    [](Row& row) { row.set("postupil", QDate::currentDate()); });
    }
    saveWith("8", "0");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Данные переданы и записаны в ОКЛиМ."));
    EXPECT_THAT(written(), ElementsAre(HasText("|7.0")));

    // An index file beside the plan stops the writing, and with it the workbench's own save: the
    // stored figure is still 8, not 9.
    writeFile(withExtension(plan, ".CDX"), "");
    saveWith("9", "0");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("индекс другой программы")));
    EXPECT_EQ(user.bench().stored().rowsOf(user.bench().version()).front().number("n_4"), 8);

    removeFile(withExtension(plan, ".CDX"));
    const QByteArray planBefore = readFile(plan);
    writeFile(run.folders.budgetFolder + "bsp9.dbf", "испорчен");
    // The failed save has left edit mode and writing back switched on, so the next attempt needs
    // just a new figure and the save button.
    ASSERT_TRUE(user.bench().isEditing() && user.bench().edit.writesBack);
    user.enter(0, "n_4", "10");
    user.click("Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("bsp9.dbf")));
    EXPECT_EQ(user.bench().stored().rowsOf(user.bench().version()).front().number("n_4"), 8);
    // The plan is compared byte for byte: a failure on the second file must not leave the first
    // one partly changed.
    EXPECT_EQ(readFile(plan), planBefore);
}

} // namespace kelmgz::test
