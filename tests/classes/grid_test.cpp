/*
 * Drives the grid as a user would, with keys, clicks and toolbar buttons, and compares the cells
 * shown and the records stored. Tests open the grid either on a plain form, through open, or
 * inside a complete TableView, through inView, where the toolbar of the main window acts on it.
 * Both work on the same three-record table, so an edit can be checked in the file and a change
 * made through another handle can be checked on the screen. The last part covers the model and the
 * tick cascade without a window.
 */
#include "classes/grid/grid_queries.h"
#include "classes/grid/tick_cascade.h"
#include "classes/ui/grid_tools.h"
#include "classes/ui/long_text_box.h"
#include "classes/ui/record_toolbar.h"
#include "classes/ui/table_view.h"
#include "platform/files/variable_file.h"
#include "support/program/empty_base.h"

#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace kelmgz::test {

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Records 1 to 3 have the codes b, c and a. Expected strings such as bca therefore mean record
// order, and abc means order by code. The session takes the desktop from the base class, which is
// built before the members.
class Grid : public testing::Test, public BareWindow {
protected:
    Grid()
    {
        session.folders.dfoxus = folder.path();
        appendRow(table, {{"kod", "b"}, {"im", "ab ab"}, {"sum", "1234567.5"_dec}, {"dat", QDate(2027, 3, 1)}});
        appendRow(table, {{"kod", "c"}, {"im", "xxab"}, {"sum", -20}, {"dat", QDate(2026, 12, 3)}});
        appendRow(table, {{"kod", "a"}, {"im", "Итого AB"}, {"sum", 700}, {"calc_mark", true}});
    }

    formgrid& open(GridColumns columns) { return open(table, std::move(columns)); }
    formgrid& open(Table& source, GridColumns columns)
    {
        auto* form = new QWidget;
        form->resize(700, 400);
        auto* grid = new formgrid(session);
        (new QVBoxLayout(form))->addWidget(grid);
        grid->setSource(source, std::move(columns));
        grid->setReadOnly(false);
        workspace.open(form);
        settle();
        return *grid;
    }
    formgrid& open() { return open(columnsOfFields(table.layout())); }

    /// Runs the steps in a table view over all fields.
    ViewExit inView(const HeldWindows::Step& steps, View view = {})
    {
        TableView window(session, workspace, table,
                         {.columns = columnsOfFields(table.layout()), .view = std::move(view), .layoutName = "test"});
        window.offerSum();
        window.offerTurn();
        window.rereadPeriodically();
        // The steps must be handed over before run, which returns only with the view's exit.
        held.next(steps);
        return window.run();
    }

    TemporaryFolder folder;
    Session session{desktop};
    Table table = Table::create(folder.path("t.dbf"),
                                {Field::character("kod", 3), Field::character("im", 100), Field::numeric("sum", 12, 2),
                                 Field::date("dat"), Field::logical("calc_mark"), Field::memo("note")});
};

} // namespace

TEST_F(Grid, TypedValuesReachTheTableAndEnterMovesOn)
{
    formgrid& grid = open();
    QStringList changes;
    QObject::connect(&grid, &formgrid::changed, [&](RecordNumber, const QString& field) { changes << field; });

    typeInCell(grid, 0, "kod", "Яя1"); // fills the field, so the cursor moves on by itself
    // The entry goes through the fields in order. The number is read with a blank between
    // thousands and a decimal comma and is rounded to the field's two decimals, so 1 000,555
    // becomes 1000.56. In the memo Return starts a new line, so Ctrl+W has to close it before the
    // last Return moves on to the next row.
    type(grid, "Имя");
    press(grid, "Return");
    type(grid, "1 000,555");
    press(grid, "Return");
    type(grid, "5.1.27");
    press(grid, "Tab, Space, Return, F2");
    type(grid, "раз");
    press(grid, "Return");
    type(grid, "два");
    press(grid, "Ctrl+W, Return");

    EXPECT_EQ(rowTexts(table, table.layout().names()).first(), "Яя1|Имя|1000.56|05/01/2027|Да|раз\r\nдва");
    EXPECT_EQ(changes, table.layout().names());
    EXPECT_EQ(grid.current(), (Cell{1, 0}));
}

TEST_F(Grid, ARefusedEntryStaysOpenUntilItIsMendedOrDropped)
{
    // With rconfirm set a full field waits for a key, so the four letters of long can be typed
    // into the three-character kod. The 11 digits are refused because a 12.2 field has room for
    // nine before the point.
    session.rconfirm.set(true);
    formgrid& grid = open();
    const std::pair<QString, QString> entries[] = {
        {"sum", "12р"}, {"sum", "12345678901"}, {"dat", "31/02/2027"}, {"kod", "long"}};
    const QStringList before = rowTexts(table, table.layout().names());
    for (const auto& [field, text] : entries) {
        typeInCell(grid, 0, field, text);
        press(grid, "Down");
        EXPECT_EQ(desktop.takeMessages().size(), 1) << text.toStdString();
        EXPECT_EQ(grid.current().position, 0);
        EXPECT_EQ(find<QLineEdit>(grid, "cellEntry").text(), text);
        press(grid, "Esc");
    }

    Table other = Table::open(table.path());
    auto lock = other.tryLockRecord(1);
    typeInCell(grid, 0, "sum", "5");
    press(grid, "Return");
    EXPECT_EQ(desktop.takeMessages().size(), 1);
    EXPECT_EQ(rowTexts(table, table.layout().names()), before);

    lock.reset();
    // The other handle changes im while the entry for sum is still open. The repeated Return must
    // store sum without writing back the old im, hence чужое beside 5.
    other.modify(1, [](Row& row) { row.set("im", "чужое"); });
    press(grid, "Return");
    EXPECT_EQ(rowTexts(table, {"im", "sum"}).first(), "чужое|5");
}

TEST_F(Grid, ReadOnlyRulesHoldForEveryKindOfCell)
{
    // Three rules meet here. The rule on the row refuses the 7 in the third row, which has
    // calc_mark. A read-only grid refuses typing and Del, but a column with Editing::Always can
    // still be ticked. A table opened read-only refuses even that.
    formgrid& grid = open({{.field = "kod", .kind = CellKind::List, .items = fixedList({"x", "y"})},
                           {.field = "sum",
                            .kind = CellKind::Spinner,
                            .readOnlyIf = [](const Row& row) { return row.logical("calc_mark"); }},
                           {.field = "calc_mark", .editing = Editing::Always}});
    chooseInCell(grid, 0, "kod", "y");
    typeInCell(grid, 1, "sum", "7");
    typeInCell(grid, 2, "sum", "7");
    grid.setReadOnly(true);
    typeInCell(grid, 0, "sum", "8");
    press(grid, "Del");
    clickCell(grid, 0, "calc_mark");
    EXPECT_THAT(rowTexts(table, {"kod", "sum", "calc_mark"}), ElementsAre("y|1234567.5|Да", "c|7|Нет", "a|700|Да"));

    Table readOnly = Table::open(table.path(), Access::ReadOnly);
    grid.setSource(readOnly, {{.field = "calc_mark", .editing = Editing::Always}});
    clickCell(grid, 0, "calc_mark");
    // The grid outlives the local readOnly table, so it has to let go of it before the test ends.
    grid.clear();
    EXPECT_TRUE(table.read(1).logical("calc_mark"));
    EXPECT_THAT(desktop.messages, IsEmpty());
}

TEST_F(Grid, ContentFollowsTheScreenAndKeepsMasks)
{
    formgrid& grid =
        open({{.field = "kod", .masked = true}, {.field = "im", .hidden = true}, {.field = "sum", .grouped = true}});
    EXPECT_THAT(columnTexts(grid, "sum"), ElementsAre("1 234 567.50", "-20.00", "700.00"));

    // Moves sum to the front. Setting the source again brings back the original order, so what
    // restoreLayout shows afterwards can come only from the saved variables.
    grid.panes().headerOf(2)->moveSection(2, 0);
    grid.panes().headerOf(2)->resizeSection(2, 211);
    Variables layout;
    grid.saveLayout(layout, "msos");
    grid.setSource(table, GridColumns(grid.model().columns()));
    EXPECT_THAT(shownFields(grid), ElementsAre("kod", "sum"));
    grid.restoreLayout(layout, "msos");
    EXPECT_THAT(shownFields(grid), ElementsAre("sum", "kod"));
    EXPECT_EQ(grid.panes().rectOf({0, 2}).width(), 210);

    const ShownColumn code = grid.content().columns.last();
    EXPECT_EQ(code.position, 1);
    EXPECT_EQ(code.column.valueIn(table.read(1)), Value("*"));
}

TEST_F(Grid, TheLongTextBoxFollowsTheCurrentRow)
{
    formgrid& grid = open();
    auto* box = new LongTextBox(desktop);
    grid.parentWidget()->layout()->addWidget(box);
    box->serve(grid);

    doubleClickHeader(grid, "kod");
    EXPECT_FALSE(box->isVisible());
    doubleClickHeader(grid, "im");
    EXPECT_EQ(box->toPlainText(), "ab ab");
    fill(*box->parentWidget(), "Edit2", "новый текст");
    // Moving to another row stores the edited text in the row being left, record 1, before the box
    // shows the text of record 2.
    clickCell(grid, 1, "sum");
    EXPECT_EQ(table.read(1).text("im"), "новый текст");
    EXPECT_EQ(box->toPlainText(), "xxab");
    doubleClickHeader(grid, "im");
    EXPECT_FALSE(box->isVisible());
}

TEST_F(Grid, FiltersCompareByTheTypeOfTheColumn)
{
    // An entry holds the text, then the position and the comparison sign. Texts are compared with
    // regard to case, so ab misses AB, and a position applies to the first match: ab ab also has
    // ab at 4, yet is not found there. Dates are matched as text, where the month begins at
    // position 4. A sum entry that is no number counts as 0, so abc with > gives the two positive
    // sums. A logical column is not narrowed.
    const std::tuple<QString, FilterEntry, QString> cases[] = {
        {"im", {"ab"}, "bc"},           {"im", {"ab", 3}, "c"},        {"im", {"ab", 4}, ""},
        {"im", {"\" or 1"}, ""},        {"sum", {"700", 0, '>'}, "b"}, {"sum", {"0", 0, '<'}, "c"},
        {"sum", {"700", 0, '#'}, "bc"}, {"sum", {"1234567,5"}, "b"},   {"sum", {"abc", 0, '>'}, "ba"},
        {"dat", {"03"}, "bc"},          {"dat", {"03", 4}, "b"},       {"calc_mark", {"Да"}, "bca"},
    };
    for (const auto& [field, entry, expected] : cases) {
        const GridColumn column{.field = field};
        QString codes;
        for (const Row& row : table.rows(columnFilter(column, columnType(column, table), entry)))
            codes += row.text("kod");
        EXPECT_EQ(codes, expected) << field.toStdString() << ' ' << entry.text.toStdString();
    }
}

TEST_F(Grid, TheFilterDialogActsAtOnceAndEscRestores)
{
    inView([&](QWidget& view) {
        formgrid& grid = gridOf(view);
        const auto filter = [&](const QString& field, const QString& text, const QString& key,
                                const QString& whileOpen) {
            grid.moveToField(field);
            // The dialog's steps are queued before the click that opens it. The rows are compared
            // while the dialog is still open, which shows that typing filters at once.
            held.next([&](QWidget& dialog) {
                type(dialog, text);
                EXPECT_EQ(columnTexts(grid, "kod").join(""), whileOpen);
                press(dialog, key);
            });
            click(mainWindow, "Bcfilterbutton1");
            return columnTexts(grid, "kod").join("");
        };
        EXPECT_EQ(filter("im", "ab", "Return", "bc"), "bc");
        // Filters add up: the row with 700 was already removed by the filter on im, so nothing is
        // left until Esc restores b and c.
        EXPECT_EQ(filter("sum", "700", "Esc", ""), "bc");
        EXPECT_EQ(filter("sum", "-20", "Return", "c"), "c");
        // The 37th digit is refused and leaves the rows as the 36 before it showed them.
        EXPECT_EQ(filter("sum", QString(37, '9'), "Esc", ""), "c");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("Слишком большое число.")));
        EXPECT_FALSE(isAvailable(mainWindow, "Bcnextbutton1") || isAvailable(mainWindow, "Bcprevbutton1"));
        // Accepting the dialog with nothing typed lifts the filter on sum as well as the one on
        // im.
        EXPECT_EQ(filter("im", "", "Return", "c"), "bca");
        // A dialog that filtered nothing leaves the view on its first row.
        grid.step(formgrid::Step::Last);
        EXPECT_EQ(filter("im", "", "Esc", "bca"), "bca");
        EXPECT_EQ(grid.current().position, 0);
    });
}

TEST_F(Grid, SortSumFindAndNavigation)
{
    const auto steps = [&](QWidget& view) {
        formgrid& grid = gridOf(view);
        const auto after = [&](const char* button) {
            click(mainWindow, button);
            return columnTexts(grid, "kod").join("");
        };
        EXPECT_EQ(after("Bcsortubutton1"), "abc"); // the cell that the view starts on is no chosen column
        clickCell(grid, 0, "sum");
        // This button sorts upward: -20, 700, 1234567.50 gives cab. The other one sorts downward,
        // and pressing the same button twice returns to the view's own order, abc. Going to the
        // bottom also drops the sort.
        EXPECT_EQ(after("Bcsortvbutton1"), "cab");
        EXPECT_EQ(after("Bcsortubutton1"), "bac");
        EXPECT_EQ(after("Bcsortubutton1"), "abc");
        EXPECT_EQ(after("Bcsortvbutton1"), "cab");
        EXPECT_EQ(after("Bcbottombutton1"), "abc");
        EXPECT_FALSE(isAvailable(mainWindow, "Bcnextbutton1"));

        // The sum is 1234567.50 - 20. The row with calc_mark is left out, otherwise its 700 would
        // be added.
        held.next([](QWidget& sum) { EXPECT_EQ(static_cast<QLabel&>(sum).text(), "Сумма =       1234547.50"); });
        click(mainWindow, "Bcsummbutton1");

        press(view, "Ctrl+F");
        // Unlike the filter, the search ignores case and finds Итого in the first row.
        type(view, "итого");
        press(view, "Return, Esc");
        EXPECT_EQ(grid.current(), (Cell{0, 1}));

        click(mainWindow, "Op");
        // After Op the button steps through columns instead of rows, from column 1 to column 2 of
        // the same row.
        click(mainWindow, "Bcnextbutton1");
        EXPECT_EQ(grid.current(), (Cell{0, 2}));

        // The answer No keeps the view open, so the Ctrl+W that follows is what ends it as
        // accepted.
        desktop.answer("Завершить просмотр данных?", Answer::No);
        click(mainWindow, "Bcexibutton1");
        press(view, "Ctrl+W");
    };
    EXPECT_EQ(inView(steps, {.order = {{"kod"}}}), ViewExit::Accepted);
}

TEST_F(Grid, ARightPressOutsideTheCellsIsNoRightClickOnTheCurrentOne)
{
    formgrid& grid = open();
    int rightClicks = 0;
    QObject::connect(&grid, &formgrid::cellRightClicked, &grid, [&] { ++rightClicks; });
    clickCell(grid, 1, "im");
    const Cell last{2, grid.model().columnOf("im")};
    // The point lies three row heights below the middle of the last row, inside the viewport but
    // on no cell.
    QTest::mouseClick(grid.panes().viewportOf(last), Qt::RightButton, {},
                      grid.panes().rectOf(last).center() + QPoint(0, 3 * grid.panes().rectOf(last).height()));
    settle();
    EXPECT_EQ(rightClicks, 0);
    EXPECT_EQ(grid.current(), (Cell{1, last.column}));

    clickCell(grid, 2, "kod", Qt::RightButton);
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(grid.current(), (Cell{2, grid.model().columnOf("kod")}));
}

TEST_F(Grid, LongTextsSortByTheirFirstHundredCharactersInARegisterAndFiftyInAForm)
{
    Table wide = Table::create(folder.path("wide.dbf"), {Field::character("kod", 3), Field::character("im", 150)});
    // The texts are alike in their first 60 characters and differ after them.
    const QString alike(60, 'x');
    for (const auto& [kod, end] : {std::pair("b", "b"), {"c", "a"}, {"a", "c"}})
        appendRow(wide, {{"kod", kod}, {"im", alike + end}});
    formgrid& grid = open(wide, columnsOfFields(wide.layout()));
    clickCell(grid, 0, "im");

    toggleSort(grid, SortOrder::Ascending);
    EXPECT_EQ(columnTexts(grid, "kod").join(""), "cba");
    toggleSort(grid, SortOrder::Ascending);
    EXPECT_EQ(columnTexts(grid, "kod").join(""), "bca");
    // A working form's sort sees the texts as equal, and keeps their order.
    sortOrTell(desktop, grid, SortOrder::Descending);
    // Needed beside the next check, because bca is also the order shown with no sort at all.
    EXPECT_TRUE(grid.model().sorting());
    EXPECT_EQ(columnTexts(grid, "kod").join(""), "bca");
}

TEST_F(Grid, AViewRemembersFrozenColumnsAndShowsWhatOthersWrite)
{
    inView([&](QWidget& view) {
        EXPECT_FALSE(isAvailable(mainWindow, "Sp"));
        gridOf(view).panes().headerOf(5)->resizeSection(5, 2000);
        // The spinner appears once the columns no longer fit the window. The value 9 is cut down
        // to four frozen columns, and the second view finds them again under the same layout name.
        find<QSpinBox>(mainWindow, "Sp").setValue(9);
        settle();
        EXPECT_EQ(gridOf(view).panes().frozen(), 4);
    });
    inView([&](QWidget& view) {
        formgrid& grid = gridOf(view);
        clickCell(grid, 1, "note");
        EXPECT_EQ(grid.panes().rectOf({1, 0}).left(), 0);
        EXPECT_NE(grid.panes().viewportOf({1, 0}), grid.panes().viewportOf({1, 5}));

        Table::open(table.path()).markDeleted(1);
        // Starting the timer with 0 brings on the rereading at once. Record 1 is gone, and the
        // cursor stays on record 2, not on the row number it had.
        find<QTimer>(view, "reread").start(0);
        settle();
        EXPECT_THAT(columnTexts(grid, "kod"), ElementsAre("c", "a"));
        EXPECT_EQ(grid.currentRecord(), 2);
    });
}

TEST_F(Grid, TheFreezeSpinnerAppearsWithoutMovingTheMembersAfterIt)
{
    inView([&](QWidget& view) {
        auto& toolbar = find<bcbrwtoolbar>(mainWindow, "brotlb");
        const QWidget* exit = toolbar.widgetForAction(&toolbar.member(Tool::Exit));
        const QPoint before = exit->mapTo(&mainWindow, QPoint());
        gridOf(view).panes().headerOf(5)->resizeSection(5, 2000);
        settle();
        ASSERT_TRUE(isAvailable(mainWindow, "Sp"));
        EXPECT_EQ(exit->mapTo(&mainWindow, QPoint()), before);
    });
}

TEST_F(Grid, RowsComeInTheViewsOrderAndADamagedRecordSpoilsOnlyItsOwn)
{
    for (int number = 4; number <= 70; ++number)
        appendRow(table, {{"kod", QString::number(number)}, {"note", "заметка " + QString::number(number)}});
    // The source is set before the damage, so the order is already known and the damaged record
    // keeps its place at the end.
    GridModel model;
    model.setSource(&table, columnsOfFields(table.layout()), {.order = {{"kod"}}});
    // Then the second record, "c", loses the mark that every record begins with.
    QFile file(table.path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The blank before c is the deletion mark that begins the record, so the position found is the
    // start of the record and X overwrites the mark alone.
    const qsizetype second = file.readAll().indexOf(" c  xxab");
    ASSERT_GT(second, 0);
    file.seek(second);
    file.write("X");
    file.close();
    const auto textOf = [&](int position, const QString& field) {
        return model.look({position, model.columnOf(field)}).text;
    };
    // In the order of the codes as texts: "10" … "39", "4", "40" … "49", "5", …, "7", "70", "8", "9", "a", "b", "c".
    EXPECT_EQ(textOf(0, "kod"), "10");
    EXPECT_EQ(textOf(0, "note"), "заметка 10");
    // 30 codes run from 10 to 39, and the groups of 4, 5 and 6 have 11 each, 63 together, so 7
    // stands at position 63.
    EXPECT_EQ(textOf(63, "note"), "заметка 7");
    EXPECT_EQ(textOf(66, "note"), "заметка 9");
    EXPECT_EQ(textOf(67, "im"), "Итого AB");
    EXPECT_EQ(textOf(68, "im"), "ab ab");
    EXPECT_THAT(textOf(69, "kod"), HasText("Запись 2"));
}

TEST(TickCascade, PassesDownTheOutlineWithinTheOwner)
{
    Fields fields{Field::logical("vkl")};
    for (const char* name : {"ur1", "ur2", "ur3", "ur4", "kod_org", "kod_gu", "kod_ku"})
        fields << Field::character(name, 1);
    const auto tickedAfter = [&](RecordNumber clicked) {
        Table list = Table::inMemory(fields);
        for (const QString row : {"  A", "1 A", "12A", "12B", "2 A"})
            appendRow(list, {{"ur1", row.left(1)}, {"ur2", row.mid(1, 1)}, {"kod_org", row.right(1)}});
        // The clicked row gets its tick first, and cascadeTick then passes that state on. Record 3
        // follows record 2, since 12 lies under 1 with the same owner A; record 4 has the owner B.
        // The blank outline code of record 1 passes nothing down.
        list.modify(clicked, [](Row& row) { row.set("vkl", true); });
        cascadeTick(list, clicked, "vkl");
        return list.select({.filter = [](const Row& row) { return row.logical("vkl"); }});
    };
    EXPECT_THAT(tickedAfter(2), ElementsAre(2, 3));
    EXPECT_THAT(tickedAfter(1), ElementsAre(1));

    // A service row stands over every table of its institution and service in its part, though its outline code is
    // only the least of their levels and begins neither table's.
    Table q12 = Table::inMemory(fields);
    for (const QString row : {"11AS ", "12AST", "13ASU", "12ART", "12BST", "31AST"})
        appendRow(q12, {{"vkl", true},
                        {"ur1", row.left(1)},
                        {"ur2", row.mid(1, 1)},
                        {"kod_org", row.mid(2, 1)},
                        {"kod_gu", row.mid(3, 1)},
                        {"kod_ku", row.mid(4, 1)}});
    // Removing a tick cascades as well. Records 2 and 3 share A, S and part 1 with the clicked
    // row, while 4 differs in the service, 5 in the institution and 6 in the part.
    q12.modify(1, [](Row& row) { row.set("vkl", false); });
    cascadeTick(q12, 1, "vkl");
    EXPECT_THAT(q12.select({.filter = [](const Row& row) { return !row.logical("vkl"); }}), ElementsAre(1, 2, 3));
}

} // namespace kelmgz::test
