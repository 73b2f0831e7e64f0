#include "year_of_work.h"

#include "support/program/made_scheme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace kelmgz::test {

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

void enter(formgrid& grid, int row, const QString& field, const QString& text)
{
    typeInCell(grid, row, field, text);
    ASSERT_TRUE(grid.commitEntry());
}

void clickSign(QWidget& designer, int operand, const QString& listName, const QString& sign)
{
    clickCell(find<QTreeWidget>(designer, "cformul"), operand, 1);
    auto& list = find<QListWidget>(designer, listName);
    clickCell(list, list.row(list.findItems(sign, Qt::MatchExactly).at(0)), 0);
}

/// Количество and Цена are typed, Сумма is their product.
void describeTheScheme(QWidget& designer)
{
    formgrid& lines = gridOf(designer, "qsxem");
    enter(lines, 1, "im", "Статья");
    for (int line = 2; const char* caption : {"Количество", "Цена", "Сумма"}) {
        enter(lines, line, "im", caption);
        chooseInCell(lines, line++, "tip", "N");
    }
    // The typed columns are carried over from the previous version, into the next year's too.
    for (const int typed : {2, 3}) {
        clickCell(lines, typed, "vkl_iz");
        enter(lines, typed, "vkl_pdat", QString::number(typed + 1));
    }
    click(designer, "saveColumns");
    find<QTabWidget>(designer, "pages").setCurrentIndex(0);
    settle();
    clickSign(designer, 2, "operators", "=");
    clickSign(designer, 0, "operators", "+");
    clickSign(designer, 1, "operators", "*");
    click(designer, "addFormula");
    click(designer, "formulpp");
    click(designer, "saveFormulas");
}

/// Two articles and their total.
void fillTheTemplate(QWidget& editor, QWidget& mainWindow)
{
    formgrid& rows = gridOf(editor);
    click(mainWindow, "Bcctrlybutton1");
    QGuiApplication::clipboard()->setText("Бумага\nУчебники\nИтого\n");
    clickCell(rows, 0, "c_2", Qt::RightButton);
    for (int row = 0; row < 2; ++row)
        enter(rows, row, "it1", "3");
    clickCell(rows, 2, "calc_mark");
    click(mainWindow, "Bcdobutton1");
}

} // namespace

void YearOfWork::designTheScheme()
{
    ProgramRun& program = run();
    QWidget& checklist = find(program.window, "fgz_nv");
    program.held.next([&](QWidget& browser) {
        program.held.next([&](QWidget& adding) {
            formgrid& rows = gridOf(adding);
            typeInCell(rows, 0, "kod", scheme);
            typeInCell(rows, 0, "kod_ved", department);
            typeInCell(rows, 0, "im", "Смета расходов на учебный процесс");
            click(program.window, "Bcsavebutton1");
        });
        press(gridOf(browser), "Ctrl+E");
        program.held.next([&](QWidget& designer) { describeTheScheme(designer); });
        click(program.window, "Bcmodistrubutton1");
        program.held.next([&](QWidget& editor) { fillTheTemplate(editor, program.window); });
        click(program.window, "Bcbuildbutton1");
    });
    click(checklist, "gspku");
    EXPECT_THAT(stored("gspku", {"kod", "kod_ved", "c_3", "c_4", "c_5", "f_5", "p_formul"}),
                ElementsAre(scheme + '|' + department + "|Количество|Цена|Сумма|3*4|5"));
    EXPECT_THAT(cellsOf(run().session.open(department + "\\tab_" + scheme), {"i_1", "c_2", "it1", "calc_mark"}),
                ElementsAre("1|Бумага|3|Нет", "2|Учебники|3|Нет", "3|Итого|0|Да"));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());

    // The service lists the new scheme among its tables.
    program.held.next([&](QWidget& browser) {
        formgrid& grid = gridOf(browser);
        press(grid, "Ctrl+E");
        program.held.next([&](QWidget& picker) {
            formgrid& schemes = gridOf(picker);
            doubleClickCell(schemes, static_cast<int>(columnTexts(schemes, "kod").indexOf(scheme)), "kod");
        });
        doubleClickCell(grid, 0, "kod_ku");
        press(grid, "Ctrl+E");
    });
    click(checklist, "gspgu");
    EXPECT_THAT(stored("gspgu", {"kod", "kod_ku"}), ElementsAre(service + '|' + scheme));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
