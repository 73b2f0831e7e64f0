/*
 * Works the information sheet through its window and checks both what the grid shows and what the
 * egrl table holds. The fixture starts a program of its own for each test, and `open` or
 * `openWithDocument` has to set `window` before a control is used. `stored` reads the table past
 * the window, which tells a narrowed grid from changed data. Answers and dialog handlers are
 * registered before the click that needs them, and notices and messages are taken out after it.
 */
#include "classes/ui/date_box.h"
#include "platform/files/file_system.h"
#include "summaries/sheet/ui/fgz_sbor.h"
#include "support/basics.h"
#include "support/program/grids.h"
#include "support/program/running_program.h"
#include "support/spreadsheets.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>

namespace kelmgz::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

// The sample sheet holds these three in this order, under the numbers 1 to 3. They share the
// beginning "0001000", while "00010004" fits the library alone, which the narrowing tests rely on.
const QString school = "0001000101";
const QString gymnasium = "0001000202";
const QString library = "0001000404";

/// The information sheet of the sample base, opened from the menu or, with a document to import, directly.
struct Sheet : testing::Test {
    // The default argument lets TEST_F construct the fixture without arguments, while
    // ReadOnlySheet passes a code of its own.
    explicit Sheet(const QString& code = {})
        : run(StartingBase::Sample, code)
    {
    }

    // May be called again in one test after the window has gone, as it looks the window up anew.
    void open()
    {
        run.click("fgz_sbor");
        findWindow();
    }

    /// The rows of the document come as its cells, `n1`, `n2`, ….
    void openWithDocument(const QList<QStringList>& cells)
    {
        // The cells are captured by value, so the reader does not depend on how long the caller's
        // list lives.
        summaries::fgz_sbor::open(run.session, run.workspace, [cells](const Table&) -> std::optional<Table> {
            Fields fields;
            // The document has four columns, so a row may bring at most four cells. The loop below
            // stops at the row's own length and leaves the remaining columns blank.
            for (int column = 1; column <= 4; ++column)
                fields << Field::character(QString("n%1").arg(column), 100);
            Table document = Table::inMemory(fields, {}, "q11");
            for (const QStringList& row : cells) {
                Row line = document.blankRow();
                for (int column = 0; column < row.size(); ++column)
                    line.set(column, row[column]);
                document.append(line);
            }
            return document;
        });
        findWindow();
    }

    void findWindow() { window = &find(*run.workspace.mainWindow().centralWidget(), "fgz_sbor"); }

    void typeNumber(const QString& number)
    {
        // The old text is cleared first and the digits go in as key presses, so the window reacts
        // as it does to a user. An empty number just clears the box, which lifts the narrowing.
        auto& box = find<QLineEdit>(*window, "INN");
        box.setFocus();
        box.clear();
        QTest::keyClicks(&box, number);
    }

    /// The taxpayer number, the date and the change stamp of every row, in physical order.
    QStringList stored(Deleted deleted = Deleted::Hidden)
    {
        QStringList rows;
        run.open("egrl").scan(
            [&](const Row& row) {
                // A new row without a date reads "4 0001000999 ", where the space before the empty
                // date stays. A deleted row adds "*" at the end, and a filled `klient` adds "
                // stamped".
                rows << QString("%1 %2 %3%4%5")
                            .arg(row.integer("i_1"))
                            .arg(row.text("c_2"), row.value("dv").toText(), row.isDeleted() ? "*" : "",
                                 row.text("klient").isEmpty() ? "" : " stamped");
            },
            deleted);
        return rows;
    }

    RunningProgram run;
    // Belongs to the program and not to the fixture. It is null until findWindow has run.
    QWidget* window = nullptr;
};

struct ReadOnlySheet : Sheet {
    ReadOnlySheet()
        : Sheet(InstallationSettings().readOnlyCode)
    {
    }
};

} // namespace

// Follows one number through adding, deleting and recalling, then lays a dialog filter over the
// typed number.
TEST_F(Sheet, ATypedNumberNarrowsTheSheetAndAddsOrRecallsItsRow)
{
    open();
    formgrid& grid = gridOf(*window, "grid1");
    EXPECT_EQ(columnTexts(grid, "c_2"), QStringList({school, gymnasium, library}));
    // All three numbers begin with these seven digits, so the grid keeps its three rows, and the
    // unfinished number leaves the add button off.
    typeNumber("0001000");
    EXPECT_EQ(columnTexts(grid, "c_2").size(), 3);
    EXPECT_FALSE(isAvailable(*window, "Bcappebutton1"));
    typeNumber("00010004");
    EXPECT_EQ(columnTexts(grid, "c_2"), QStringList({library}));

    // A number that the sheet already holds gives a message and no second row.
    typeNumber(library);
    click(*window, "Bcappebutton1");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Запись есть в реестре."));

    // Nine digits are still too few for the add button, and the tenth switches it on.
    typeNumber("000100099");
    EXPECT_FALSE(isAvailable(*window, "Bcappebutton1"));
    typeNumber("0001000999");
    click(*window, "Bcappebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Добавлена запись для ИНН 0001000999"));
    EXPECT_EQ(stored().last(), "4 0001000999 ");

    // Deleted, then offered back.
    clickCell(grid, 0, "c_2");
    click(*window, "Bcdelebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Удалена запись для ИНН 0001000999"));
    EXPECT_EQ(columnTexts(grid, "c_2").size(), 0);
    // Answering No leaves the row marked as deleted, which shows only when deleted rows are read
    // too.
    run.desktop.answer("Запись удалена. Восстановить?", Answer::No);
    click(*window, "Bcappebutton1");
    EXPECT_EQ(stored(Deleted::Shown).last(), "4 0001000999 *");
    run.desktop.answer("Запись удалена. Восстановить?", Answer::Yes);
    // The recalled row keeps its number 4, so the old row has come back and no fifth one was
    // added.
    click(*window, "Bcappebutton1");
    EXPECT_EQ(stored().last(), "4 0001000999 ");

    typeNumber("");
    EXPECT_EQ(columnTexts(grid, "c_2").size(), 4);

    // A filter through the dialog marks its column and keeps the typed number's.
    clickCell(grid, 0, "c_4");
    run.held.next([](QWidget& dialog) {
        fill(dialog, "Edit1", "МБОУ");
        click(dialog, "Command1");
    });
    click(*window, "Bcfilterbutton1");
    EXPECT_EQ(columnTexts(grid, "c_2"), QStringList({school}));
    // Index 3, counted from 0, is the column c_4 that was clicked before the filter.
    EXPECT_EQ(grid.model().columns()[3].headerIcon, "filter");
    // Both conditions hold at once: the filter leaves the school, the typed number asks for the
    // gymnasium, and no row meets both.
    typeNumber("0001000202");
    EXPECT_EQ(columnTexts(grid, "c_2").size(), 0);
    // The right click lifts the dialog's filter and its icon, while the typed number goes on
    // narrowing the grid.
    rightClick(*window, "Bcfilterbutton1");
    EXPECT_EQ(columnTexts(grid, "c_2"), QStringList({gymnasium}));
    EXPECT_EQ(grid.model().columns()[3].headerIcon, "");
}

TEST_F(Sheet, ImportedRowsAreIncludedByNumberAndPerhapsByDate)
{
    openWithDocument({{"1", school, "Школа по выписке"},
                      {"", "Итого", "нет номера"},
                      {"7", "0001000777", "Новое учреждение"},
                      {"8", library, "Библиотека по выписке"}});
    const QString year = QString::number(run.session.workplace.grgod);
    find<DateBox>(*window, "rdv").setDate({run.session.workplace.grgod, 3, 15});
    const QString rdv = "15/03/" + year;
    EXPECT_FALSE(isAvailable(*window, "Bcsavebutton1"));
    click(*window, "Bc_W_E");
    formgrid& preview = gridOf(*window, "preview");
    // The line "Итого" has no taxpayer number and is left out. The coloured background marks a
    // number that the sheet already holds, as the school's, while the new institution's stays
    // plain.
    EXPECT_EQ(columnTexts(preview, "c_2"), QStringList({school, "0001000777", library}));
    EXPECT_EQ(lookOf(preview, 0, "c_2").style.background, QColor(255, 166, 166));
    EXPECT_NE(lookOf(preview, 1, "c_2").style.background, QColor(255, 166, 166));

    // One row at a time, with the date: the school gets a second row under the working date.
    click(*window, "Ch1");
    click(*window, "Chd");
    clickCell(preview, 0, "c_3");
    click(*window, "Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Для ИНН " + school + " запись добавлена"));
    // Rows are still waiting to be included, so the preview stays open after a single one.
    EXPECT_FALSE(preview.isHidden());

    // The rest without the date: the library's row is overwritten and takes the working date.
    click(*window, "Ch1");
    click(*window, "Chd");
    // This pass includes the school again. With the date left out of the comparison its first row
    // is overwritten, while row 4 from the pass before stays. The gymnasium is not in the document
    // and keeps its old date without a stamp, and the unknown number becomes row 5.
    click(*window, "Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Для ИНН " + library + " запись отредактирована"));
    EXPECT_TRUE(preview.isHidden());
    // Without the date the first row of the number takes the document's values.
    EXPECT_THAT(stored(), ElementsAre("1 " + school + " " + rdv + " stamped", "2 " + gymnasium + " 01/01/" + year,
                                      "3 " + library + " " + rdv + " stamped", "4 " + school + " " + rdv + " stamped",
                                      "5 0001000777 " + rdv + " stamped"));
    EXPECT_EQ(run.open("egrl").read(1).text("c_3"), "Школа по выписке");
}

TEST_F(Sheet, ADocumentWithoutNumbersGivesNoPreview)
{
    // Neither the heading "ИНН" nor "0" counts as a taxpayer number, so nothing is left to preview
    // or save.
    openWithDocument({{"1", "ИНН", "Наименование"}, {"", "0", "Итого"}});
    click(*window, "Bc_W_E");
    EXPECT_TRUE(gridOf(*window, "preview").isHidden());
    EXPECT_FALSE(isAvailable(*window, "Bcsavebutton1"));
}

TEST_F(Sheet, FromTheMenuAnExtractIsReadThroughTheImportDialog)
{
    const QString path = run.temporary.path("extract.xls");
    // The script gets the path and the school's number as arguments. Both numbers are written as
    // text cells, which keeps their leading zeros, and the heading line has to drop out of the
    // preview.
    runPython(R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Выписка')
for row, values in enumerate([('№', 'ИНН', 'Наименование'), (1, sys.argv[2], 'Школа по выписке'),
                              (2, '0001000777', 'Новое учреждение')]):
    for column, value in enumerate(values):
        sheet.write(row, column, value)
book.save(sys.argv[1])
)",
              {path, school});
    open();
    // The handler is set first, because the click on Bc_W_E brings up the dialog that it fills in.
    run.held.next([&](QWidget& dialog) {
        fill(dialog, "path_txt", path);
        click(dialog, "Command2");
    });
    click(*window, "Bc_W_E");
    formgrid& preview = gridOf(*window, "preview");
    EXPECT_EQ(columnTexts(preview, "c_2"), QStringList({school, "0001000777"}));
    EXPECT_EQ(lookOf(preview, 0, "c_2").style.background, QColor(255, 166, 166));
}

TEST_F(Sheet, EmptyingSaysWhenAnotherWorkstationHasTheSheetOpen)
{
    open();
    {
        // This second opening of the table stands for the other workstation. It lasts until the
        // end of the block, and emptying succeeds once it is gone.
        const Table elsewhere = run.open("egrl");
        run.desktop.answer("Выполнить удаление всех записей из ЕГРЮЛ?", Answer::Yes);
        rightClick(*window, "Bcdelebutton1");
        EXPECT_THAT(run.desktop.takeMessages(), Contains(HasText("Записи не удалены.")));
        EXPECT_EQ(stored().size(), 3);
        EXPECT_EQ(columnTexts(gridOf(*window, "grid1"), "c_2").size(), 3);
    }
    // The table is free by now, so it is the answer No alone that keeps the three rows.
    run.desktop.answer("Выполнить удаление всех записей из ЕГРЮЛ?", Answer::No);
    rightClick(*window, "Bcdelebutton1");
    EXPECT_EQ(stored().size(), 3);

    run.desktop.answer("Выполнить удаление всех записей из ЕГРЮЛ?", Answer::Yes);
    rightClick(*window, "Bcdelebutton1");
    // Pending events are worked off before the results of the emptying are checked.
    settle();
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Удалены все записи из ЕГРЮЛ"));
    EXPECT_EQ(run.open("egrl").recordCount(), 0);
    EXPECT_TRUE(run.session.blokirovka.mainWindowCanClose());

    // The first row of an empty sheet has the number 1.
    open();
    typeNumber("0001000999");
    click(*window, "Bcappebutton1");
    // Numbering starts over at 1, where the filled sheet of the first test gave 4.
    EXPECT_THAT(stored(), ElementsAre("1 0001000999 "));
}

TEST_F(ReadOnlySheet, TheReadOnlyCodeNeitherEditsNorEmptiesTheSheet)
{
    open();
    formgrid& grid = gridOf(*window, "grid1");
    // The edit is tried through the cell itself, and the table is read at the end to show that
    // nothing of it was stored.
    typeInCell(grid, 0, "c_3", "Другое");
    press(grid, "Enter");
    typeNumber("0001000999");
    for (const char* button : {"Bcdelebutton1", "Bcappebutton1", "Bc_W_E"})
        EXPECT_FALSE(isAvailable(*window, button)) << button;
    // The column descriptions can still be opened under this code, but their save button stays
    // off.
    click(*window, "bcvib");
    EXPECT_FALSE(isAvailable(*window, "Bcsavebutton1"));
    EXPECT_EQ(run.open("egrl").first().value().text("c_3").left(13), "Муниципальное");
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(Sheet, DescriptionsChooseTheColumnsAndAreSharedWhenSaved)
{
    open();
    formgrid& grid = gridOf(*window, "grid1");
    EXPECT_THAT(shownFields(grid), Contains("c_3"));
    click(*window, "bcvib");
    formgrid& descriptions = gridOf(*window, "descriptions");
    // Row 2, counted from 0, describes c_3, and ticking iskl takes that column out of the grid.
    clickCell(descriptions, 2, "iskl");
    click(*window, "Bcsavebutton1");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Сохранены установки для параметров"));
    click(*window, "bcvib");
    EXPECT_THAT(shownFields(grid), testing::Not(Contains("c_3")));
    // Hiding a column concerns the view alone: the field keeps its text in the table.
    EXPECT_EQ(run.open("egrl").first().value().text("c_3").left(13), "Муниципальное");
    // The choice is looked for in the table under the puadm folder, which shows that it was saved
    // outside this window.
    const Table shared = Table::open(run.session.folders.puadm + "up_egrl.dbf", Access::ReadOnly);
    EXPECT_TRUE(shared.first([](const Row& row) { return row.text("fil") == "c_3"; })->logical("iskl"));
}

TEST_F(Sheet, TheFreezeSpinnerAppearsWithoutMovingTheControlsAfterIt)
{
    open();
    formgrid& grid = gridOf(*window, "grid1");
    auto& buttons = find<QToolBar>(*window, "Cont1");
    // The button's place is measured in the window's coordinates, so a shift of anything before it
    // in the bar would show.
    const QWidget* turn = buttons.widgetForAction(&find<QAction>(*window, "Op"));
    const QPoint before = turn->mapTo(window, QPoint());
    // The sheet is wider than the window, until its columns are narrowed.
    ASSERT_TRUE(isAvailable(*window, "Sp"));
    for (const int column : grid.panes().shownColumns())
        grid.panes().headerOf(column)->resizeSection(column, 20);
    find<QLineEdit>(*window, "INN").setFocus();
    clickCell(grid, 0, "c_2");
    // Together with the assertion above this makes sure that the spinner did change between the
    // two measurements. Otherwise equal positions would prove nothing.
    ASSERT_FALSE(isAvailable(*window, "Sp"));
    EXPECT_EQ(turn->mapTo(window, QPoint()), before);
}

TEST_F(Sheet, ThePrintsStackTheRegistrationDataOrListEveryField)
{
    open();
    click(*window, "Bcprintbutton1");
    ASSERT_EQ(run.desktop.documents.size(), 1);
    // takeFirst also removes the document, so the next print is again the first in the list.
    const QStringList stacked = readWithXlrd(run.desktop.documents.takeFirst());
    // Each entity's row, then its tax registration number, date, registering body and legal form under its main
    // registration number.
    const auto first = stacked.indexOf(QRegularExpression("^1\\|" + school + "\\|.*"));
    // indexOf gives -1 when the school's row is missing, and the four lines checked next would
    // then be taken from the wrong place.
    ASSERT_GE(first, 0) << stacked.join('\n').toStdString();
    EXPECT_THAT(stacked.mid(first + 1, 4),
                ElementsAre(HasText("000101001"), HasText("14/11/2002"), HasText("Инспекция по г. Верхнеозерску"),
                            HasText("Бюджетное учреждение")));
    // One entity takes five lines, its own row and four below, so the second begins at first + 5.
    EXPECT_TRUE(stacked.value(first + 5).startsWith("2|")) << stacked.value(first + 5).toStdString();

    find<QComboBox>(*window, "Combo1").setCurrentText("egrl.xlt");
    // The print follows the narrowed grid: the library is in it and the school is not.
    typeNumber("00010004");
    click(*window, "Bcprintbutton1");
    const QString plain = readWithXlrd(run.desktop.documents.takeFirst()).join('\n');
    EXPECT_TRUE(plain.contains(library) && plain.contains("Зимина Ольга Андреевна"));
    EXPECT_FALSE(plain.contains(school));

    click(*window, "blanc");
    const QStringList blank = readWithXlrd(run.desktop.documents.takeFirst());
    // The line has to be 20 alone or 20 followed by a cell border, so that 200 or a date does not
    // pass for it.
    EXPECT_TRUE(blank.contains(QRegularExpression("^20(\\|.*)?$"))) << blank.join('\n').toStdString();
    EXPECT_FALSE(blank.join('\n').contains(library));

    // Without its template the print ends in a message and produces no document.
    removeFile(run.session.folders.puadm + "egrl.xlt");
    click(*window, "Bcprintbutton1");
    EXPECT_THAT(run.desktop.takeMessages(), Contains(HasText("Нет шаблона  ")));
    EXPECT_TRUE(run.desktop.documents.isEmpty());
}

TEST_F(Sheet, WithoutTheSheetTheFormIsNotAvailable)
{
    removeFile(run.session.tablePath("egrl"));
    run.click("fgz_sbor");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre("Функция не доступна."));
    // The refused form leaves nothing behind that would keep the main window from closing.
    EXPECT_TRUE(run.session.blokirovka.mainWindowCanClose());
}

} // namespace kelmgz::test
