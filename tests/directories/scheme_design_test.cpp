/*
 * Plays whole sessions of scheme work against a sample base: opening a register, laying out a
 * scheme's columns and formulas in the designer, filling a template and reading the computed rows
 * back from the tables. Windows are handled by steps passed to held.next, queued before the click
 * that opens the window, so nested windows appear as nested lambdas. Toolbar clicks go to the main
 * window and act on the topmost view, while the designer's buttons are found in the designer
 * itself.
 */
#include "base/container.h"
#include "directories/designer/ui/fgz_calc.h"
#include "directories/registers/ui/register_browser.h"
#include "platform/files/file_system.h"
#include "support/program/grids.h"
#include "support/program/made_scheme.h"
#include "support/program/sample_base.h"
#include "support/program/scheme_designer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace kelmgz::test {

using namespace directories;
using testing::ElementsAre;

namespace {

class SchemeDesign : public testing::Test, protected BareWindow {
protected:
    void browse(const QString& table, const QString& code, const HeldWindows::Step& step)
    {
        held.next(step);
        gzmprbrw(session, workspace,
                 {.table = table,
                  .pole = table == "gspku" ? "kod+kod_ved+kod_gru+kod_org" : "kod",
                  .title = table,
                  .startOn = [&](const Row& row) { return row.text("kod") == code; }});
    }

    /// Clicks a member of the toolbar that belongs to the topmost view.
    void tool(const QString& name) { click(mainWindow, name); }

    Row scheme(const QString& code) const { return session.open("gspku").find({"901", "", code}).value(); }

    static void describeColumns(QWidget& designer)
    {
        formgrid& lines = gridOf(designer, "qsxem");
        enter(lines, 1, "im", "Статья");
        for (int line = 2; const char* caption : {"Количество", "Цена", "Сумма"}) {
            enter(lines, line, "im", caption);
            chooseInCell(lines, line++, "tip", "N");
        }
        chooseInCell(lines, 3, "rezult", "Сред.ариф.");
        clickCell(lines, 2, "vkl_iz");
        click(designer, "saveColumns");
    }

    /// Сумма = Количество * Цена * 1.2, where there is a quantity.
    static void composeFormula(QWidget& designer)
    {
        find<QTabWidget>(designer, "pages").setCurrentIndex(0);
        settle();
        const QListWidget& comparisons = find<QListWidget>(designer, "comparisons");
        QStringList offered;
        for (int entry = 0; entry < comparisons.count(); ++entry)
            offered << comparisons.item(entry)->text();
        EXPECT_THAT(offered, ElementsAre("", ">0", "<0", "#0", "=0", "", ""));
        // Entries count from 0 and are the numeric columns 3, 4 and 5, followed by the constant.
        // Entry 2 with = is therefore the result, column 5, and the others build 3*4*<1.2> {3>0},
        // with the comma of 1,2 stored as a point.
        clickSign(designer, 2, "operators", "=");
        clickSign(designer, 0, "operators", "+");
        clickSign(designer, 0, "comparisons", ">0");
        clickSign(designer, 1, "operators", "*");
        clickCell(find<QTreeWidget>(designer, "cformul"), 3, 1);
        fill(designer, "constant", "1,2");
        clickSign(designer, 3, "operators", "*");
        click(designer, "addFormula");
        click(designer, "formulpp");
        click(designer, "saveFormulas");
    }

    // The first double click on t_4 picks the source template N_OT, the second picks a cell in it.
    // The link is kept as "N_OT,4,1", that is template, column and row, and brings in the 100.50
    // put there by the test beforehand.
    void linkPriceToTheWages(formgrid& rows)
    {
        tool("Op");
        held.next([](QWidget& sources) {
            formgrid& list = gridOf(sources);
            doubleClickCell(list, static_cast<int>(columnTexts(list, "kod").indexOf("N_OT")), "kod");
        });
        doubleClickCell(rows, 1, "t_4");
        held.next([](QWidget& cells) { doubleClickCell(gridOf(cells), 0, "n_4"); });
        doubleClickCell(rows, 1, "t_4");
    }

    void fillTemplate(QWidget& editor)
    {
        formgrid& rows = gridOf(editor);
        tool("Bcctrlybutton1");
        QGuiApplication::clipboard()->setText("Бумага\nУслуги\nСкидка\nИтого\n");
        clickCell(rows, 0, "c_2", Qt::RightButton);
        // The third value, it1, is the number of the total row that the line goes into, with a
        // minus to subtract it. The second price is blank because the link supplies it.
        const QList<QStringList> cells{{"3", "10.05", "4"}, {"2", "", "4"}, {"1", "5", "-4"}};
        for (int row = 0; row < cells.size(); ++row) {
            for (int cell = 0; const char* field : {"n_3", "n_4", "it1"})
                enter(rows, row, field, cells[row][cell++]);
        }
        clickCell(rows, 3, "calc_mark");
        linkPriceToTheWages(rows);
        tool("Bcdobutton1");
    }

    SampleBase sample{desktop};
    Session& session = sample.session;
};

} // namespace

TEST_F(SchemeDesign, FromAnEmptySchemeToAComputedTemplate)
{
    session.open("gspku").append(
        session.open("gspku").blankRow().set("kod", "K1").set("kod_ved", "901").set("c_1", "№").set("im", "Смета"));
    session.open("901\\tab_N_OT").modify(1, [](Row& row) { row.set("n_4", "100.50"_dec); });

    browse("gspku", "K1", [&](QWidget&) {
        held.next([&](QWidget& designer) {
            describeColumns(designer);
            EXPECT_EQ(desktop.notices.last(), "Параметры схемы записаны.\nВыполните переформирование схемы.");
            composeFormula(designer);
            EXPECT_TRUE(designer.isHidden());
        });
        // Saving the columns leaves the designer open for the formulas; saving the formulas closes
        // it. The template is built afterwards, from the structure just written.
        tool("Bcmodistrubutton1");
        held.next([&](QWidget& editor) { fillTemplate(editor); });
        tool("Bcbuildbutton1");
    });

    EXPECT_THAT(
        cellsOf(std::vector{scheme("K1")}, {"t_3", "t_4", "f_5", "p_formul"}),
        ElementsAre(
            "N,16.2,.T., , ,0,.F.,.F.,0, , , , ,|N,16.2,.F.,Сред.ариф., ,0,.F.,.F.,0, , , , ,|3*4*<1.2> {3>0}|5"));
    EXPECT_THAT(scheme("K1").text("klient"), HasText("pc1"));
    // 3*10.05*1.2, 2*100.5*1.2 and 1*5*1.2; the total subtracts the third row and averages the price: 105.55/3.
    EXPECT_THAT(cellsOf(session.open("901\\tab_K1"), {"i_1", "c_2", "n_3", "n_4", "t_4", "n_5"}),
                ElementsAre("1|Бумага|3|10.05||36.18", "2|Услуги|2|100.5|N_OT,4,1|241.2", "3|Скидка|1|5||6",
                            "4|Итого|4|35.18||271.38"));
    EXPECT_THAT(desktop.messages, ElementsAre());
}

TEST_F(SchemeDesign, ABaseTemplateIsComputedWithTheFormulasOfItsOwnScheme)
{
    // The department's scheme of the same code, current in no browse here, computes otherwise.
    Table gspku = session.open("gspku");
    // If this formula were used, column 6 would be 1000*2 = 2000 instead of 1000+15.5 = 1015.5.
    gspku.modify(scheme("Z_SUBS").recordNumber(), [](Row& row) { row.set("f_6", "4*<2>"); });

    browse("gspbas", "Z_SUBS", [&](QWidget&) {
        held.next([&](QWidget& editor) {
            formgrid& rows = gridOf(editor);
            enter(rows, 2, "n_4", "1000");
            enter(rows, 2, "n_5", "15.5");
            tool("Bcdobutton1");
        });
        tool("Bcctrlwbutton1");
    });
    // Column 6 is 4+5; the total row sums the three rows above it.
    EXPECT_THAT(cellsOf(session.open("basa\\tab_Z_SUBS"), {"n_4", "n_6"}),
                ElementsAre("0|0", "0|0", "1000|1015.5", "1000|1015.5"));
    EXPECT_THAT(desktop.messages, ElementsAre());
}

TEST_F(SchemeDesign, ANewBaseFillsItselfFromTheAdminFolder)
{
    // The tables are new here, so the rows looked for below must come from opening the registers.
    // The steps do nothing but let the views open and close.
    createDatabase(session.folders.puth);
    for (const auto& [table, sampleCode] : {std::pair{"gspedizm", "792"}, {"gspbas", "PFXD4"}}) {
        browse(table, "", [](QWidget&) {});
        EXPECT_TRUE(session.open(table).find({sampleCode})) << table;
    }
    held.next([](QWidget&) {});
    gzmprbrw(session, workspace, {.table = "gspfgz", .pole = "ur1+ur2+ur3+ur4"});
    EXPECT_EQ(session.open("gspfgz").find({"3", "3"}).value().text("imtab"), "gspkuf");
}

TEST_F(SchemeDesign, AnyEditIsAskedAboutAndTheWorkbenchsDesignerClosesOnSaving)
{
    Table gspku = session.open("gspku");
    const Row before = scheme("PFXD4");
    // Shows the designer for the row as it was at the start and writes through the callback by
    // record number. The result tells whether the design was saved.
    const auto design = [&](const HeldWindows::Step& step) {
        held.next(step);
        return designScheme(session, workspace, before,
                            [&](const auto& change) { gspku.modify(before.recordNumber(), change); },
                            {.mode = DesignerMode::ColumnsOnly});
    };
    EXPECT_FALSE(design([&](QWidget& designer) {
        // An open designer keeps the main window from closing. After an edit, No keeps the
        // designer open, so close returns false; Yes drops the edit, and the row stays as before.
        EXPECT_FALSE(session.blokirovka.mainWindowCanClose());
        enter(gridOf(designer, "qsxem"), 4, "shab_res", "9.90");
        desktop.answer("Запись структуры не выполнена.", Answer::No);
        EXPECT_FALSE(designer.close());
        desktop.answer("Запись структуры не выполнена.", Answer::Yes);
        designer.close();
    }));
    EXPECT_TRUE(scheme("PFXD4").sameContent(before));

    EXPECT_TRUE(design([&](QWidget& designer) {
        formgrid& lines = gridOf(designer, "qsxem");
        clickCell(lines, 0, "im");
        EXPECT_FALSE(isAvailable(designer, "removeColumn"));
        // Column 7 is copied in at column 6, then column 4 is removed, so the copy ends as column
        // 5 and the old column 5 as column 4. Until saving, the removed line is just struck out.
        clickCell(lines, 6, "im");
        click(designer, "cop");
        clickCell(lines, 5, "im");
        click(designer, "insertColumn");
        clickCell(lines, 3, "im");
        click(designer, "removeColumn");
        EXPECT_TRUE(lookOf(lines, 3, "im").style.struckOut);
        click(designer, "Bcust");
        click(designer, "Bcexl");
        click(designer, "saveColumns");
        // In this mode saving the columns closes the designer at once, with no formulas step.
        EXPECT_TRUE(designer.isHidden());
    }));
    EXPECT_THAT(cellsOf(std::vector{scheme("PFXD4")}, {"f_4", "c_5", "t_5", "p_formul"}),
                ElementsAre("6+7+8+9|Субсидии на иные цели|N,16.2,.T.,Сумма,Сумма,0,.F.,.F.,0,СИЦ, , , ,|4"));
    EXPECT_TRUE(fileExists(session.folders.dfoxus + "sfgz_calc.mem"));
    // Counts the rows holding the caption № п/п: the exported sheet must have its header exactly
    // once.
    const QString exported = runPython(R"(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(sum('№ п/п' in sheet.row_values(row) for row in range(sheet.nrows)))
)",
                                       desktop.documents);
    EXPECT_EQ(exported.trimmed(), "1");
}

TEST_F(SchemeDesign, TypedFormulasAreCheckedAndTheDesignerWritesIntoTheEditedRow)
{
    browse("gspku", "N_DI", [&](QWidget& browser) {
        formgrid& grid = gridOf(browser);
        tool("Bceditbutton1");
        // A constant needs angle brackets, as in 4*<2>, so the bare 1.5 is refused on Return. Esc
        // then drops the typed text.
        typeInCell(grid, grid.current().position, "f_5", "3*1.5");
        press(browser, "Return");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre(HasText("Точка используется только для записи константы.")));
        press(browser, "Esc");

        held.next([&](QWidget& designer) {
            fill(designer, "p_formul", "5 9");
            click(designer, "saveFormulas");
            EXPECT_THAT(desktop.takeMessages().last(), HasText("номера колонок, разделенные пробелом."));
            fill(designer, "p_formul", "4 5");
            click(designer, "saveFormulas");
        });
        tool("Bcmodistrubutton1");
        // The accepted "4 5" is so far in the edited row alone. The table keeps "5" until the
        // second click on Bceditbutton1 ends editing and writes the row.
        EXPECT_EQ(scheme("N_DI").text("p_formul"), "5");
        tool("Bceditbutton1");
    });
    EXPECT_EQ(scheme("N_DI").text("p_formul"), "4 5");
}

TEST_F(SchemeDesign, BudgetCodesArePickedButNeverUnderTheReadOnlyCode)
{
    // Three windows nest here: the browse, the template editor and the code list. The position of
    // the code in column st serves as the row to click.
    const auto pickCode = [&](const QString& code) {
        browse("gspku", "P_BUD", [&](QWidget&) {
            held.next([&](QWidget& editor) {
                held.next([&](QWidget& codes) {
                    doubleClickCell(gridOf(codes), static_cast<int>(columnTexts(gridOf(codes), "st").indexOf(code)),
                                    "st");
                });
                doubleClickCell(gridOf(editor), 0, "rk");
                EXPECT_EQ(isAvailable(mainWindow, "Bcdobutton1"), session.rights().write);
            });
            tool("Bcctrlwbutton1");
        });
        return cellsOf(session.open("901\\tab_P_BUD"), {"rk", "cstv", "st"}).first();
    };
    EXPECT_EQ(pickCode("225"), "901|612|225");
    session.workplace.grparol = session.installation.readOnlyCode;
    // Asking for 223 changes nothing, so the row still holds what the first call wrote; the two
    // calls depend on this order.
    EXPECT_EQ(pickCode("223"), "901|612|225");
}

TEST_F(SchemeDesign, CellButtonsLookUpCodesAndAttachDocuments)
{
    const auto pressButton = [](QWidget& browser, const QString& field) {
        gridOf(browser).moveToField(field);
        press(browser, "Space");
    };
    browse("gsporg", "0001000404", [&](QWidget& browser) {
        held.next([](QWidget& services) {
            EXPECT_THAT(columnTexts(gridOf(services), "kod"), ElementsAre("07011", "07013"));
        });
        pressButton(browser, "brw_gu");
        tool("Bceditbutton1");
        desktop.choose(sample.folder.write("устав.doc", "text"));
        pressButton(browser, "comm_npa");
        tool("Bceditbutton1");
    });
    // The chosen устав.doc is recorded under the institution's code, as folder and as name, and
    // keeps its extension.
    EXPECT_EQ(session.open("gsporg").find({"0001000404"})->text("npa_fil"), "0001000404\\0001000404.doc");

    browse("gspbas", "N_DI", [&](QWidget& browser) {
        // While editing is on, comm_bud gives a notice instead of taking a file, so editing is
        // switched off before the file is queued. comm_npa above is the opposite case, pressed
        // with editing on.
        tool("Bceditbutton1");
        pressButton(browser, "comm_bud");
        EXPECT_EQ(desktop.notices.last(), "Для просмотра отключите режим редактирования.");
        tool("Bceditbutton1");
        desktop.choose(sample.installation.budgetFolder + "bd01.dbf");
        pressButton(browser, "comm_bud");
    });
    EXPECT_EQ(budgetFilePath(session.folders.puth, session.open("gspbas").find({"N_DI"})->text("bud_fil")),
              sample.installation.budgetFolder + "bd01.dbf");
}

} // namespace kelmgz::test
