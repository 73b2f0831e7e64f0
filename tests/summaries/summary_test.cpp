/*
 * Compares the sums in the summary windows with sums that a Python script takes straight from the
 * gu_tab file, so the two ways of counting have to meet. In the fixture `open` sets `window`, on
 * which the helpers work, and a test with several forms points it at the one it means. Changes to
 * the base are made before a form is opened. The last two tests start programs of their own, one
 * on an empty base and one to examine the indicator list without a window.
 */
#include "classes/ui/grid_panes.h"
#include "platform/files/file_system.h"
#include "summaries/indicators/summary_view.h"
#include "support/basics.h"
#include "support/program/grids.h"
#include "support/program/workbench_user.h"
#include "support/spreadsheets.h"

namespace kelmgz::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Summary : testing::Test {
    void open(const QString& form = "fgz_svod")
    {
        run.click(form);
        window = &find(*run.workspace.mainWindow().centralWidget(), form);
    }

    QStringList descend(const QString& name, const QList<int>& places) const
    {
        // The namespace has to be named, since the member function of the same name hides the
        // shared helper. The places are child positions from the root down: {} lists the root's
        // children, and {0, 1} the children of the second node under the first.
        return test::descend(*window, name, places);
    }

    Decimal total(const QString& grid = "Grid1")
    {
        Decimal sum;
        // The grid groups digits with spaces, so "9 500.000" is reduced to "9500.000" before it is
        // parsed.
        for (const QString& text : columnTexts(gridOf(*window, grid), "npok"))
            sum += Decimal::parse(QString(text).remove(QRegularExpression("[^-0-9.]"))).value();
        return sum;
    }

    /// What a script makes of the saved rows that pass a Python condition on `r`.
    Decimal expectedTotal(const QString& condition)
    {
        // Numbers are read as decimals and a blank field as 0, so the result can be compared
        // exactly. The fields are n_3 to n_28, as range leaves out its end. `end=''` keeps a line
        // break out of the text to be parsed.
        return Decimal::parse(runPython(R"(
import sys, dbfread, decimal
class Exact(dbfread.FieldParser):
    def parseN(self, field, data): return decimal.Decimal(data.strip().decode() or 0)
rows = dbfread.DBF(sys.argv[1], lowernames=True, parserclass=Exact)
print(sum(r['n_%d' % n] for r in rows for n in range(3, 29) if eval(sys.argv[2])), end=''))",
                                        {run.session.tablePath("gu_tab"), condition}))
            .value();
    }

    void renameRow(const QString& from, const QString& to)
    {
        Table gu_tab = run.open("gu_tab");
        // All matching rows are changed under one transaction, which is committed after the last
        // of them.
        Transaction transaction(gu_tab);
        for (Row& row : gu_tab.rows([&](const Row& row) { return row.text("c_2") == from; }))
            gu_tab.update(row.set("c_2", to));
        transaction.commit();
    }

    RunningProgram run;
    QWidget* window = nullptr;
};

} // namespace

TEST_F(Summary, NodesNarrowTheGridsToSumsThatAScriptConfirms)
{
    // Capitals and a doubled space must not keep the summary from recognising a breakdown row. The
    // script's condition therefore names this spelling and the ordinary one separately.
    renameRow("прочие работы, услуги", "В  ТОМ числе: прочие");
    const QString counted = "'ТОМ' not in r['c_2'] and 'в том числе' not in r['c_2']";
    open();
    EXPECT_EQ(total(), expectedTotal(counted));
    EXPECT_EQ(shownFields(gridOf(*window, "Grid1")).size(), 11);

    EXPECT_THAT(descend("tree1", {}), ElementsAre("901       _         ", "902       _         "));
    EXPECT_THAT(descend("tree1", {0, 1}),
                ElementsAre(" МЗ       ", HasText("11034     Организация"), HasText("11787"), HasText("11791")));
    // The path {0, 1} stands for one institution and one month, which the script has to spell out
    // as conditions.
    EXPECT_EQ(total(), expectedTotal(counted + " and r['kod_org'] == '0001000101' and r['dv'].month == 7"));
    // Seven of the eleven columns remain, as those settled by the chosen nodes are dropped.
    EXPECT_THAT(shownFields(gridOf(*window, "Grid1")),
                ElementsAre("kod_gu", "imgu", "kod_ku", "imku", "imcol", "imstr", "npok"));

    // The library's table N_DI: its column of amounts, and in the other view its first row.
    EXPECT_THAT(descend("tree1", {1, 0, 1, 0, 2}),
                ElementsAre(HasText("  1.Техническое"), HasText("  2.Материальные"), "  4.Итого"));
    EXPECT_THAT(columnTexts(gridOf(*window, "Grid1"), "npok"), ElementsAre("9 500.000", "6 300.000", "15 800.000"));
    descend("tree2", {0, 0, 0, 0, 0, 0});
    // The first row of the table holds 2, 4750 and 9500, so the second grid adds up to 14252.
    EXPECT_EQ(total("Grid2"), 2 + 4750 + 9500);

    // A cell is clicked first because the sort buttons work on the column last entered.
    clickCell(gridOf(*window, "Grid1"), 0, "npok");
    click(*window, "Bcsortaz");
    EXPECT_EQ(columnTexts(gridOf(*window, "Grid1"), "npok").first(), "6 300.000");
    click(*window, "Bcexl");
    const QString sheet = readWithXlrd(run.desktop.documents.value(0)).join('\n');
    // The exported sheet keeps the table's own order, 9500 ahead of 6300, although the grid is
    // sorted the other way.
    EXPECT_LT(sheet.indexOf("9500"), sheet.indexOf("6300"));
    EXPECT_FALSE(sheet.contains("Код главы"));
    // The other button on the ordered column undoes the order rather than turning it.
    click(*window, "Bcsortza");
    EXPECT_FALSE(gridOf(*window, "Grid1").model().sorting());
    EXPECT_THAT(columnTexts(gridOf(*window, "Grid1"), "npok"), ElementsAre("9 500.000", "6 300.000", "15 800.000"));
    click(*window, "Bcclea");
    EXPECT_EQ(total(), expectedTotal(counted));
}

TEST_F(Summary, TheMarksOfTheFreeQueryRestrictBothViewsTogether)
{
    renameRow("прочие работы, услуги", "в том числе");
    open("fgz_sele");
    // The free query counts the breakdown rows too, which the other form leaves out, so the
    // script's condition lets every row through.
    EXPECT_EQ(total(), expectedTotal("True"));
    // Marks one code: `button` chooses which list is shown, the code's row is looked up and
    // clicked, and Op8 applies the mark. The code has to be in the list, or indexOf gives -1.
    const auto mark = [&](const QString& button, const QString& code) {
        click(*window, button);
        auto& list = find<QTreeView>(*window, "List1");
        clickCell(list, static_cast<int>(columnTexts(list, 0).indexOf(code)), 0);
        click(*window, "Op8");
    };
    mark("Op3", school);
    mark("Op3", library);
    mark("Op5", "N_OT");
    // Marks from one list widen the choice and marks from different lists narrow it: school or
    // library, and of those the table N_OT. Leaving out the gymnasium says the same for three
    // institutions.
    EXPECT_EQ(total(), expectedTotal("r['kod_org'] != '0001000202' and r['kod_ku'] == 'N_OT'"));
    EXPECT_THAT(descend("tree2", {}), ElementsAre(HasText("N_OT")));
    click(*window, "Bcclea");
    EXPECT_EQ(total(), expectedTotal("True"));
}

TEST_F(Summary, TheLayoutIsRememberedUntilItIsErased)
{
    open();
    gridOf(*window, "Grid2").panes().headerOf(9)->resizeSection(9, 444);
    // The layout is saved while Grid1 shows fewer columns, and its first column must still have a
    // real width on reopening.
    descend("tree1", {0, 0, 0});
    click(*window, "Bcust");
    window->close();
    settle();
    EXPECT_TRUE(run.session.blokirovka.mainWindowCanClose());

    open();
    EXPECT_EQ(gridOf(*window, "Grid2").panes().columnWidth(9), 444);
    EXPECT_GT(gridOf(*window, "Grid1").panes().columnWidth(0), 30);
    // The right click on the same button erases the saved layout, which shows by its file being
    // gone.
    rightClick(*window, "Bcust");
    EXPECT_FALSE(fileExists(run.session.folders.dfoxus + "fgz_svod.mem"));
}

TEST_F(Summary, RowsThatNothingDescribesGiveOnlyTheRoots)
{
    // Zapping needs exclusive access, so it is done before the form opens the table.
    run.open("gspku", Access::Exclusive).zap();
    open("fgz_sele");
    EXPECT_THAT(descend("tree1", {}) + descend("tree2", {}), IsEmpty());
    // Notices from opening the form are cleared, so the next check sees those of the click alone.
    run.desktop.takeNotices();
    click(*window, "Bcsortza"); // no grid entered yet
    EXPECT_THAT(run.desktop.takeNotices(), IsEmpty());
    // With a grid entered but no column chosen, the same button that was silent before gives a
    // notice.
    gridOf(*window, "Grid2").setFocus();
    click(*window, "Bcsortza");
    EXPECT_THAT(run.desktop.takeNotices(), testing::Contains("Не выбрана колонка."));
}

TEST_F(Summary, EachFormKeepsItsOwnDataWhenAnotherCloses)
{
    run.click("fgz_sbor");
    QWidget& sheet = find(*run.workspace.mainWindow().centralWidget(), "fgz_sbor");
    open("fgz_sele");
    QWidget* query = window;
    open();
    window->close();
    settle();
    // Two other forms are still open, so closing this one must not release the main window.
    EXPECT_FALSE(run.session.blokirovka.mainWindowCanClose());
    EXPECT_TRUE(run.isAvailable("fgz_svod"));

    // The helpers work on `window`, which still points at the closed form.
    window = query;
    EXPECT_THAT(descend("tree1", {0}), testing::SizeIs(4));
    EXPECT_EQ(total(), expectedTotal("r['kod_org'] in ('0001000101', '0001000202')"));
    EXPECT_EQ(columnTexts(gridOf(sheet, "grid1"), "c_2").size(), 3);
    query->close();
    sheet.close();
    settle();
    EXPECT_TRUE(run.session.blokirovka.mainWindowCanClose());
}

TEST(SummaryOfAnEmptyBase, ShowsOnlyTheRootsAndEveryButtonOfTheBar)
{
    RunningProgram run(StartingBase::Empty);
    run.click("fgz_sele");
    const QWidget& window = find(*run.workspace.mainWindow().centralWidget(), "fgz_sele");
    // Index (0, 0) is the root itself, which has to be there with no children below it.
    for (const char* name : {"tree1", "tree2"})
        EXPECT_EQ(find<QTreeView>(window, name).model()->rowCount(find<QTreeView>(window, name).model()->index(0, 0)),
                  0);
    for (int button = 1; button <= 8; ++button)
        EXPECT_TRUE(isAvailable(window, QString("Op%1").arg(button)));
}

TEST(IndicatorList, AnInstitutionsOwnSchemeGivesEveryCaptionAndEqualCellsOfARowShareAnIndicatorLine)
{
    RunningProgram run;
    {
        Table gspku = run.open("gspku");
        Transaction transaction(gspku);
        // `own` is a copy, so the general scheme stays as it is and the school gets a second one
        // beside it. Three of its captions are emptied, which leaves columns 3 and 5.
        Row own = gspku.first([](const Row& row) { return row.text("kod") == "N_OT"; }).value();
        own.set("kod_org", school);
        for (const char* caption : {"c_4", "c_6", "c_7"})
            own.set(caption, "");
        gspku.append(own);
        Table gu_tab = run.open("gu_tab");
        for (Row& row : gu_tab.rows([](const Row& row) {
                 return row.text("kod_ku") == "N_OT" && row.text("kod_org") == school && row.integer("i_1") == 1;
             }))
            gu_tab.update(row.set("n_3", -7).set("n_5", -7));
        // The changes to both tables are committed before the list is collected from them.
        transaction.commit();
    }
    const auto list = summaries::IndicatorList::collect(run.session, summaries::BreakdownRows::LeftOut);
    const auto columnsOf = [&](const QString& institution) {
        // A set drops the repeats from many rows and puts the columns in order, as ElementsAre
        // expects.
        std::set<int> columns;
        for (const summaries::Entry& entry : list.entries) {
            const summaries::TableVersion& version = list.versionOf(entry);
            if (version.kod_ku == "N_OT" && version.kod_org == institution)
                columns.insert(entry.numcol);
        }
        return columns;
    };
    // The emptied captions are not filled in from the general scheme, which the gymnasium goes on
    // using with all five columns.
    EXPECT_THAT(columnsOf(school), ElementsAre(3, 5));
    EXPECT_THAT(columnsOf(gymnasium), ElementsAre(3, 4, 5, 6, 7));

    // The first row of each version of the school's table: two columns of -7 are one line by indicators.
    const auto linesOfFirstRows = [&](summaries::ViewKind kind) {
        // The view is limited to row 1 of the school's table, where n_3 and n_5 were both set to
        // -7.
        const summaries::SummaryView view(list, kind, [&](const summaries::Entry& entry) {
            return list.versionOf(entry).kod_ku == "N_OT" && list.versionOf(entry).kod_org == school && entry.i_1 == 1;
        });
        QStringList lines;
        Table table = view.lines(view.root());
        table.scan([&](const Row& row) { lines << row.text("numcol") + " " + row.value("npok").toText(); });
        return lines;
    };
    EXPECT_THAT(linesOfFirstRows(summaries::ViewKind::Institutions), testing::Each(HasText(" -7")));
    // By institutions columns 3 and 5 make a line each, while by indicators their equal values
    // make one, hence the factor of 2.
    EXPECT_EQ(linesOfFirstRows(summaries::ViewKind::Institutions).size(),
              2 * linesOfFirstRows(summaries::ViewKind::Indicators).size());
}

} // namespace kelmgz::test
