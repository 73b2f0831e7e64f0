#include "year_of_work.h"

#include "support/program/made_scheme.h"
#include "support/program/scheme_designer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

namespace kelmgz::test {

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A scheme of a name column and three number columns, the third computed from the first two.
struct Design {
    QString code;
    QString name;
    QStringList captions;
    QString sign;     ///< how the two typed columns make the third
    QStringList rows; ///< the last one totals the others
};

const Design estimate{
    scheme, "Смета расходов на учебный процесс", {"Количество", "Цена", "Сумма"}, "*", {"Бумага", "Учебники", "Итого"}};
const Design planDesign{plan,
                        "Поступления",
                        {"Текущий год", "Следующий год", "Всего"},
                        "+",
                        {"Субсидия на выполнение задания", "Платные услуги", "Итого поступлений"}};

void describe(QWidget& designer, const Design& design)
{
    formgrid& lines = gridOf(designer, "qsxem");
    enter(lines, 1, "im", "Статья");
    for (int line = 2; const QString& caption : design.captions) {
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
    clickSign(designer, 1, "operators", design.sign);
    click(designer, "addFormula");
    click(designer, "formulpp");
    click(designer, "saveFormulas");
}

void fillTheTemplate(QWidget& editor, QWidget& mainWindow, const Design& design)
{
    formgrid& rows = gridOf(editor);
    click(mainWindow, "Bcctrlybutton1");
    QGuiApplication::clipboard()->setText(design.rows.join('\n') + '\n');
    clickCell(rows, 0, "c_2", Qt::RightButton);
    for (int row = 0; row < 2; ++row)
        enter(rows, row, "it1", "3");
    clickCell(rows, 2, "calc_mark");
    click(mainWindow, "Bcdobutton1");
}

/// Adds the scheme to the register through the checklist, then designs its columns, formula and rows.
void designScheme(ProgramRun& program, const Design& design)
{
    program.held.next([&](QWidget& browser) {
        program.held.next([&](QWidget& adding) {
            formgrid& rows = gridOf(adding);
            typeInCell(rows, 0, "kod", design.code);
            typeInCell(rows, 0, "kod_ved", department);
            typeInCell(rows, 0, "im", design.name);
            click(program.window, "Bcsavebutton1");
        });
        formgrid& grid = gridOf(browser);
        // An empty register adds on Ctrl+E, a filled one with the add button of its edit mode.
        const bool empty = columnTexts(grid, "kod").join("").trimmed().isEmpty();
        press(grid, "Ctrl+E");
        if (!empty) {
            click(program.window, "Bcappebutton1");
            press(grid, "Ctrl+E");
        }
        ASSERT_EQ(grid.currentRow()->text("kod").trimmed(), design.code);
        program.held.next([&](QWidget& designer) { describe(designer, design); });
        click(program.window, "Bcmodistrubutton1");
        program.held.next([&](QWidget& editor) { fillTheTemplate(editor, program.window, design); });
        click(program.window, "Bcbuildbutton1");
    });
    click(find(program.window, "fgz_nv"), "gspku");
}

} // namespace

void pickIntoList(ProgramRun& program, const QString& item, const QString& field, const QString& code)
{
    program.held.next([&](QWidget& browser) {
        formgrid& grid = gridOf(browser);
        press(grid, "Ctrl+E");
        program.held.next([&](QWidget& picker) {
            formgrid& codes = gridOf(picker);
            doubleClickCell(codes, static_cast<int>(columnTexts(codes, "kod").indexOf(code)), "kod");
        });
        doubleClickCell(grid, 0, field);
        press(grid, "Ctrl+E");
    });
    click(find(program.window, "fgz_nv"), item);
}

void YearOfWork::designTheSchemes()
{
    ProgramRun& program = run();
    designScheme(program, estimate);
    designScheme(program, planDesign);
    EXPECT_THAT(stored("gspku", {"kod", "kod_ved", "c_3", "c_4", "c_5", "f_5", "p_formul"}),
                ElementsAre(scheme + '|' + department + "|Количество|Цена|Сумма|3*4|5",
                            plan + '|' + department + "|Текущий год|Следующий год|Всего|3+4|5"));
    EXPECT_THAT(cellsOf(program.session.open(department + "\\tab_" + scheme), {"i_1", "c_2", "it1", "calc_mark"}),
                ElementsAre("1|Бумага|3|Нет", "2|Учебники|3|Нет", "3|Итого|0|Да"));
    EXPECT_THAT(cellsOf(program.session.open(department + "\\tab_" + plan), {"c_2"}),
                ElementsAre("Субсидия на выполнение задания", "Платные услуги", "Итого поступлений"));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());

    // The service lists the estimate among its tables, the institution the plan among its sections of the plan.
    pickIntoList(program, "gspgu", "kod_ku", scheme);
    EXPECT_THAT(stored("gspgu", {"kod", "kod_ku"}), ElementsAre(service + '|' + scheme));
    pickIntoList(program, "gsporg", "kod_kud", plan);
    EXPECT_THAT(stored("gsporg", {"kod", "kod_kud"}), ElementsAre(institution + '|' + plan));
    EXPECT_THAT(program.desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
