/*
 * Follows rows of a table on their way to a spreadsheet. grid_exl stages the content of a grid as
 * a small table with its own column names, and quickReport or a ReportGenerator turns that into a
 * workbook in the temporary folders and hands it to the desktop. Other tests cover the catalogue
 * of templates in ot_exl, which is filled from an earlier installation when the folder is new. The
 * last test drives the same path through the windows, from a table view to reports by a template.
 */
#include "classes/ui/table_view.h"
#include "fixture.h"
#include "output/generator/template_catalogue.h"
#include "output/generator/ui/formexl.h"
#include "support/program/made_scheme.h"
#include "support/windows.h"

namespace kelmgz::test {
namespace {

using namespace output;
using testing::ElementsAre;

class Generator : public OutputTest {
protected:
    // Four records for four cases: an ordinary one, one with iskl_exl set, one marked deleted and
    // one with a zero sum, for which ok is false as well. The numbers 2 and 3 below are places in
    // this list, so its order matters.
    Generator()
    {
        for (const auto& [name, sum] :
             {std::pair{"001", "1000000"_dec}, {"исключена", "5"_dec}, {"удалена", "6"_dec}, {"ноль", "0"_dec}})
            table.append(table.blankRow()
                             .set("c_2", name)
                             .set("n_3", sum)
                             .set("ok", !sum.isZero())
                             .set("dv", QDate(2024, 3, 5)));
        table.modify(2, [](Row& row) { row.set("iskl_exl", true); });
        table.markDeleted(3);
    }

    /// Every field but the first, as if that were hidden.
    GridContent content() const
    {
        GridContent content{&table, {}, {1, 2, 3, 4}};
        // Positions start at 2 because field 1 is skipped, and they give the staged names: c_2
        // becomes col_2. A field that is not staged leaves a gap, so the memo in fourth place
        // makes the names go from col_3 to col_5. The content points to the table, which must
        // outlive it.
        for (int position = 2; const GridColumn& column : columnsOfFields(table.layout()).mid(1))
            content.columns.append({column, position++});
        return content;
    }

    Table table = Table::inMemory({Field::numeric("i_1", 3), Field::character("c_2", 20), Field::numeric("n_3", 12, 2),
                                   Field::memo("long"), Field::logical("ok"), Field::date("dv"),
                                   Field::character("rk", 3), Field::character("itzn", 1), Field::logical("iskl_exl")},
                                  {}, "qtab_k1");
};

TEST_F(Generator, TheQuickReportShowsWhatTheGridShows)
{
    const StagedGrid staged = grid_exl(content(), {{true, false}, QList{false, true}});
    EXPECT_EQ(Layout(staged.qgridexl.fields).names().join(' '), "col_2 col_3 col_5 col_6 col_7");
    quickReport(session, {staged, "Таблица", {}});

    const auto book = shown();
    const workbook::Sheet& sheet = book.sheet(1);
    // The rows исключена and удалена are missing although the content lists all four. A zero sum
    // and a false value give empty cells, hence the three bars after ноль.
    EXPECT_THAT(rowsOf(sheet),
                ElementsAre("Таблица", "c_2|n_3|ok|dv|rk", "001|1000000|да|05/03/2024", "ноль|||05/03/2024"));
    // Column 1 holds c_2. Hiding it leaves its text in the cells, which is why the rows above
    // still show 001.
    EXPECT_TRUE(sheet.column(1).hidden && !sheet.column(2).hidden && sheet.page.landscape);
    EXPECT_EQ((QList{sheet.column(1).width, sheet.column(2).width, sheet.column(4).width}), (QList{10.0, 13.0, 13.0}));
    EXPECT_EQ((QList{sheet.style(3, 2).fill.colour, sheet.style(3, 3).fill.colour, sheet.style(3, 5).fill.colour}),
              (QList{20, 0, 20}));
    EXPECT_FALSE(grid_exl(content()).tnaim.last().calc_col);
}

TEST_F(Generator, AColumnOfZerosStaysANumberAndOneOfEmptyDatesADate)
{
    Table dates = Table::inMemory({Field::character("c_2", 20), Field::date("dv")}, {}, "dates");
    dates.append(dates.blankRow().set("c_2", "первая"));
    dates.append(dates.blankRow().set("c_2", "вторая"));
    GridContent grid{&dates, {}, {1, 2}};
    for (int position = 1; const GridColumn& column : columnsOfFields(dates.layout()))
        grid.columns.append({column, position++});
    // This column has no field in the table, so its type can come just from the computed value, a
    // decimal zero. The dates are empty in both rows and must still be staged as dates.
    grid.columns.append(
        {{.field = "sum", .caption = "Сумма", .compute = [](const Row&) { return Value("0"_dec); }}, 3});

    const StagedGrid staged = grid_exl(grid);
    EXPECT_EQ(staged.qgridexl.fields[1].type, FieldType::Date);
    EXPECT_EQ(staged.qgridexl.fields[2].type, FieldType::Numeric);
    quickReport(session, {staged, "Даты", {}});
    const auto book = shown();
    const workbook::Sheet& sheet = book.sheet(1);
    EXPECT_EQ((QList{sheet.column(2).width, sheet.column(3).width}), (QList{13.0, 10.0}));
    EXPECT_EQ(sheet.style(3, 2).numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(sheet.style(3, 3).numberFormat, "## ### ### ##0.00");
}

TEST_F(Generator, AMaskedColumnStaysMasked)
{
    GridContent grid = content();
    grid.columns[0].column.masked = true;
    // The staged cell itself lacks the clear text, so a report made from it has none to show.
    EXPECT_FALSE(grid_exl(grid).qgridexl.rows[0][0].text().contains("001"));
}

TEST_F(Generator, FilesOnScreenAreKeptAndNamesStayInTheirFolder)
{
    for (int opening = 0; opening < 2; ++opening)
        quickReport(session, {grid_exl(content()), "Таблица", "zmz9010000001.xls"});
    // The key is the first ten characters of the file name in capitals: zmz9010000001 gives
    // ZMZ9010000. The second opening has the same key and must not add a second record.
    EXPECT_THAT(readWithDbfread(folder.path("ot_exl/katal.dbf"), {"imf", "im"}), ElementsAre("ZMZ9010000|Таблица"));

    ReportGenerator generator(session, {grid_exl(content()), "Таблица", {}});
    generator.handOver();
    // Drops the document of the first handOver, so that the list holds just the two made while the
    // marks of open files exist. Both must then get a new name instead of overwriting: x-1 and
    // bdg0.
    desktop.documents.clear();
    holdOpen("x.xls");
    holdOpen("bdg.xls");
    generator.quickReport();
    generator.handOver();
    EXPECT_THAT(desktop.documents, ElementsAre(folder.path("work/x-1.xls"), folder.path("work/bdg0.xls")));

    // Joined to ot_exl, this name would lead to the folder above it. The error alone is not
    // enough; the file must not be there either.
    generator.chooseTemplate("..\\evil");
    EXPECT_NE(errorOf([&] { generator.writeTemplate(); }), "");
    EXPECT_FALSE(fileExists(folder.path("evil.xls")));
}

TEST_F(Generator, ANewTemplateFolderTakesTheTemplatesOfAnEarlierInstallation)
{
    const auto earlier = [&](const QString& installation, const QStringList& keys) {
        const QString folderPath = makeFolder(folder.path("volume/" + installation + "/ot_exl"));
        Table katal =
            Table::create(folderPath + "katal.dbf", {Field::character("imf", 10), Field::numeric("fnom", 2),
                                                     Field::character("im", 40), Field::character("cshabl", 10)});
        for (const QString& key : keys)
            katal.append(katal.blankRow().set("imf", key).set("fnom", 1).set("im", "Отчёт " + key).set("cshabl", key));
        // Just the first key gets a template file; the other is a record of the catalogue alone.
        folder.write("volume/" + installation + "/ot_exl/" + keys.first() + ".xls", "книга");
    };
    earlier("kelm", {"OLD"});
    earlier("kelm_05", {"GSPORG", "GSPGU"});
    // The first root does not exist, so the search has to go on to the second. There kelm_05 is
    // taken, and OLD of kelm must not turn up.
    const QStringList roots{folder.path("elsewhere/"), folder.path("volume/")};
    {
        // The block ends this catalogue before katal.dbf is deleted and a second catalogue opens
        // the same folder.
        TemplateCatalogue catalogue(session, "gsporg", "Учреждения", roots);
        EXPECT_THAT(cellsOf(catalogue.table().rows(), {"imf", "im", "cshabl"}),
                    ElementsAre("GSPORG|Отчёт GSPORG|GSPORG", "GSPGU|Отчёт GSPGU|GSPGU"));
    }
    EXPECT_EQ(readFile(folder.path("ot_exl/GSPORG.xls")), "книга");
    // A folder that is there already takes nothing, even with an empty catalogue.
    removeFile(folder.path("ot_exl/katal.dbf"));
    TemplateCatalogue again(session, "new", "Новый", roots);
    EXPECT_THAT(cellsOf(again.table().rows(), {"imf"}), ElementsAre("NEW"));
}

TEST_F(Generator, FromATableViewToAReportByANewTemplate)
{
    QMainWindow mainWindow;
    Workspace workspace(mainWindow);
    HeldWindows held(workspace);
    showActive(mainWindow);
    connectReportGenerator(workspace);

    // The handlers are queued before run opens the first window, and each takes the next window in
    // turn. They nest: both visits to the catalogue take place while the handler of the form is
    // still busy, and the second one enters the number 2 that the combo box then shows.
    held.next([&](QWidget&) { click(mainWindow, "Bcexlbutton1"); });
    held.next([&](QWidget& form) {
        EXPECT_FALSE(isAvailable(mainWindow, "Bcexlbutton1"));
        click(form, "Command1");
        EXPECT_THAT(desktop.takeNotices(), ElementsAre(HasText("Не найден шаблон " + folder.path("ot_exl/.xls"))));
        click(form, "Command6");
        EXPECT_THAT(desktop.takeMessages(), ElementsAre("Не задано имя шаблона"));
        rightClick(form, "Combo1");
        EXPECT_EQ(find<QComboBox>(form, "Combo1").currentText(), " 2 ");

        click(form, "Command6");
        EXPECT_THAT(readWithXlrd(folder.path("ot_exl/my.xls")),
                    ElementsAre("|Строки", "PgHead|Имя|Сумма", "detal|COL_1*|COL_2*", "", "", "", "End"));
        // Refuses to replace the template written a moment ago, so the reports below are made from
        // that first one.
        desktop.answer("уже существует в данном месте", Answer::No);
        click(form, "Command6");
        click(form, "Command3");
        click(form, "Command1");
        EXPECT_THAT(rowsOf(shown().sheet(1)), ElementsAre("Строки", "Имя|Сумма", "001|1000000", "исключена|5", "ноль"));
        click(form, "Option2");
        click(form, "Command4");
        // This report has the staged names as headings and two decimals, where the one by the
        // template has Имя, Сумма and the plain number.
        EXPECT_THAT(rowsOf(shown().sheet(1)), ElementsAre("COL_1|COL_2", "001|1000000.00", "исключена|5.00", "ноль"));
        EXPECT_EQ(shown().sheet(1).style(3, 2).horizontal, workbook::Horizontal::Right);
        click(form, "Command2");
        EXPECT_EQ(shown().sheet(1).style(3, 2).horizontal, workbook::Horizontal::Right);
        EXPECT_EQ(shown().sheet(1).style(3, 1).horizontal, workbook::Horizontal::General);
    });
    held.next([](QWidget& catalogue) { EXPECT_EQ(catalogue.windowTitle(), "Список отчетов для файла."); });
    held.next([&](QWidget& catalogue) {
        press(catalogue, "Ctrl+N");
        for (const char* entry : {"2", "my.XLS"}) {
            type(catalogue, entry);
            press(catalogue, "Return");
        }
        press(catalogue, "Ctrl+W");
    });
    TableView(session, workspace, table, {.title = "Строки", .columns = {{"c_2", "Имя"}, {"n_3", "Сумма"}}}).run();

    EXPECT_EQ(desktop.documents.replaceInStrings(folder.path(), ""),
              (QStringList{"ot_exl/my.xls", "ot_exl/my.xls", "work/xmy.xls", "work/bdg.xls", "work/xmy.xls"}));
}

} // namespace
} // namespace kelmgz::test
