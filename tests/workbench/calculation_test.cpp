/*
 * Checks the recalculation of a table on small made-up schemes, with the saved versions of other
 * tables faked in memory. The fixture builds a scheme and a template and copies the template into
 * the working rows. Each recalculation writes its rows back, so a second call goes on from the
 * result of the first. Rows are built on the layout of the scheme as it stands, so a change of a
 * column's type has to be followed by a new template.
 */
#include "base/schemes/table_layout.h"
#include "support/basics.h"
#include "support/program/made_scheme.h"
#include "workbench/calculation/linked_values.h"
#include "workbench/calculation/recalculation.h"

namespace kelmgz::test {
namespace {

using namespace workbench;
using testing::ElementsAre;

const QDate march(2026, 3, 1);
const QDate july(2026, 7, 1);

/// Every saved version holds one value, in its row 1.
struct FakeSources : LinkSources {
    bool hasScheme(const QString& code) override { return code != "GONE"; }
    // The returned list is a member that the next call refills, so a caller must not keep the
    // reference across calls.
    const QList<VersionKey>& versionsOf(const QString& code) override
    {
        found.clear();
        for (const auto& [version, value] : saved) {
            if (sameCode(version.kod_ku, code))
                found << version;
        }
        return found;
    }
    QList<Value> valuesOf(const VersionKey& version, int row, const QString&) override
    {
        // The version must be one of the saved ones, as those from versionsOf() are. Rows other
        // than 1 give an empty list, which is how a link to a row without values is tested.
        return row == 1 ? QList<Value>{std::ranges::find(saved, version, &Saved::first)->second} : QList<Value>();
    }
    QList<ExpansionEntry> services() override { return entries; }
    std::optional<Decimal> budgetBaseSum(const Row&, const CellLink&) override { return {}; }
    std::optional<Value> budgetFileValue(const Row&, const CellLink&, Value::Type) override { return {}; }

    using Saved = std::pair<VersionKey, Decimal>;
    QList<Saved> saved;
    QList<VersionKey> found;
    QList<ExpansionEntry> entries;
};

struct Calculating : testing::Test {
    /// Columns from 3 on, all editable; the working rows start as copies of the template's.
    void describe(const QStringList& formulas, const QStringList& templateCells)
    {
        scheme = schemeWith("T", formulas);
        for (int column = 3; column < 3 + formulas.size(); ++column)
            changeColumn(column, [](ColumnDescriptor& words) { words.vkl_iz = true; });
        setTemplate(templateCells);
        rows = *templateRows;
    }

    // Leaves the working rows alone, so a test can change the template under rows that are already
    // filled. A row without scst takes its number from i_1.
    void setTemplate(const QStringList& cells)
    {
        templateRows.emplace();
        for (const QString& line : cells) {
            Row row = rowWith(workingTableLayout(Scheme(scheme)), line);
            templateRows->push_back(row.integer("scst") ? row : row.set("scst", row.value("i_1")));
        }
    }

    // The settings of a column are kept as one text in the scheme, so they are parsed, changed and
    // written back whole.
    void changeColumn(int column, const std::function<void(ColumnDescriptor&)>& change)
    {
        ColumnDescriptor words = ColumnDescriptor::parse(scheme.text(linkField(column)));
        change(words);
        scheme.set(linkField(column), words.text());
    }

    QStringList calculated(const QStringList& fields, LinkMode mode = LinkMode::Fill)
    {
        // The result stays in the fixture for checks of problems and links, and is replaced by
        // each call.
        result = recalculate({Scheme(scheme), templateRows, sources, context, mode}, rows);
        rows = result.rows;
        return cellsOf(rows, fields);
    }

    Row scheme;
    std::optional<std::vector<Row>> templateRows;
    std::vector<Row> rows;
    FakeSources sources;
    TableContext context{{"A", "S1", july, "T"}, true};
    Recalculated result;
};

} // namespace

// Row 1 gives 12.5 * 100 = 1250, which the mask turns into 1300. Row 2 fails the condition, so it
// keeps its 7 and is marked "#"; its ratio, divided by zero, is 0. Row 3 is subtracted in the
// total: 12.5 + 1 - 3 = 10.5 and 1300 + 7 - 300 = 1007. Column 6 is not summed but divided again
// from the totals, 10.5 / 1, and the last row doubles the sums while its ratio stays 10.5.
TEST_F(Calculating, ConditionsMasksTotalsAndRatiosComeInTheirOrder)
{
    describe({"", "", "3*<100>{4>0}", "3/4"},
             {"i_1=1 n_3=12.5 n_4=2 it1=4", "i_1=2 n_3=1 n_5=7 it1=4", "i_1=3 n_3=3 n_4=1 it1=-4",
              "i_1=4 calc_mark=+ it2=5", "i_1=5 calc_mark=+ itzc=* itdc=2"});
    changeColumn(5, [](ColumnDescriptor& words) { words.shab_res = "+9900"; });
    changeColumn(6, [](ColumnDescriptor& words) { words.rezult = "Искл. итог"; });
    EXPECT_THAT(calculated({"n_3", "n_5", "n_6"}),
                ElementsAre("12.5|1300|6.25", "1|7|0", "3|300|3", "10.5|1007|10.5", "21|2014|10.5"));
    EXPECT_EQ(rows[1].text("t_5"), "#");
}

// Every row starts with 7 and a link in column 5. Where the condition holds, or there is none, the
// cell has been zeroed and its link cleared before the evaluation fails. In the first case row 2
// has 0 in column 3, lies outside the condition and keeps its 7.
TEST_F(Calculating, AFormulaThatCannotBeEvaluatedLeavesTheZerosAndMarksOfItsStart)
{
    // The table has no column 12; "3*(4" is malformed, so no row can be told to lie outside its condition.
    const struct {
        const char* formula;
        const char* expected[2];
        const char* title;
    } cases[] = {
        {"3+12 {3>0}", {"2|0|", "0|7|#"}, "Прерывание 2"},
        {"3+12", {"2|0|", "0|0|"}, "Прерывание 2"},
        {"3*(4 {3>0}", {"2|0|", "0|0|"}, "Прерывание 1"},
    };
    for (const auto& [formula, expected, title] : cases) {
        describe({"", "", formula}, {"i_1=1 n_3=2 n_5=7 t_5=X,3,1", "i_1=2 n_5=7 t_5=X,3,1"});
        EXPECT_THAT(calculated({"n_3", "n_5", "t_5"}), ElementsAre(expected[0], expected[1])) << formula;
        // A formula is reported once, although it fails for a table of two rows.
        EXPECT_THAT(result.formulaProblems,
                    ElementsAre(Problem{QString("См. формулу расчета 5 = ") + formula, QString(title)}))
            << formula;
    }
}

// The numeric cell takes the number that "12.5м" begins with. Column 4 holds a link of another
// kind and stays 0.
TEST_F(Calculating, AChosenUnitFillsOnlyTheCellsThatLinkToIt)
{
    describe({"", ""}, {"i_1=1 t_2=gspedizm.im t_3=gspedizm.obozn t_4=УСЛ,KOD,*"});
    Row unit = rowWith({Field::character("kod", 3), Field::character("obozn", 20), Field::character("im", 40)},
                       "kod=7 obozn=12.5м im=Метр");
    takeUnit(Scheme(scheme), rows[0], unit);
    EXPECT_THAT(cellsOf(rows, {"c_2", "n_3", "n_4"}), ElementsAre("Метр|12.5|0"));
}

// The 100 of row 1 is shared out by column 3, 1 to 2, as 33.33 and 66.67. Column 5 shows 66.66,
// twice the rounded share, so the formulas ran after the distribution, and the totals after them.
TEST_F(Calculating, DistributionIsFollowedByFormulasAndTotalsAgain)
{
    describe({"", "", "4*<2>"}, {"i_1=1 n_3=3 n_4=100", "i_1=2 n_3=1 t_4=РАСП,3,1 it1=4",
                                 "i_1=3 n_3=2 t_4=РАСП,3,1 it1=4", "i_1=4 calc_mark=+"});
    EXPECT_THAT(calculated({"n_4", "n_5"}), ElementsAre("100|200", "33.33|66.66", "66.67|133.34", "100|200"));
}

// Rows are matched by scst, not by i_1: the second template row has scst 2 and keeps the typed 5,
// though its number changed from 2 to 3. No old row has scst 9, so the first one brings the
// template's own 1.
TEST_F(Calculating, RowsFollowTheTemplateByTheirCodesAndKeepWhatWasTyped)
{
    describe({""}, {"i_1=1 c_2=а", "i_1=2 c_2=б"});
    changeColumn(1, [](ColumnDescriptor& words) { words.vkl_iz = false; });
    changeColumn(2, [](ColumnDescriptor& words) { words.vkl_iz = false; });
    rows[1].set("n_3", 5);
    setTemplate({"i_1=1 scst=9 c_2=новая n_3=1", "i_1=3 scst=2 c_2=другая"});
    EXPECT_THAT(calculated({"i_1", "c_2", "n_3"}), ElementsAre("1|новая|1", "3|другая|5"));
    EXPECT_TRUE(result.reshaped);
}

// The cell starts at -1, which tells a cell left alone from one set to 0. Without a rule the
// version of the same date counts: 10 for the own service, 10 + 100 when the table is under none.
// "Сумма" adds the earlier 1 as well, but not the 9 of a day later. A link to the table's own code
// gives 20 + 30, without its own 7.
TEST_F(Calculating, ATableLinkReadsTheVersionThatItsDateRuleAndItsPlaceName)
{
    sources.saved = {
        {{"A", "S1", march, "X"}, 1}, {{"A", "S1", july, "X"}, 10},   {{"A", "S2", july, "X"}, 100},
        {{"A", "", july, "Y"}, 1000}, {{"A", "S1", march, "OLD"}, 5}, {{"A", "S1", july, "T"}, 7},
        {{"A", "S2", july, "T"}, 20}, {{"A", "S3", july, "T"}, 30},   {{"A", "S1", july.addDays(1), "X"}, 9}};
    const struct {
        const char* link;
        const char* rule;
        bool underService;
        const char* expected;
    } cases[] = {
        {"x,3,1", "", true, "10"},   {"X,3,1", "Первое", true, "1"}, {"X,3,1", "Сумма", true, "111"},
        {"X,3,1", "", false, "110"}, {"Y,3,1", "", true, "1000"},    {"T,3,1", "", true, "50"},
        {"OLD,3,1", "", true, "-1"}, {"X,3,2", "", true, "0"},       {"X,3,2", "", false, "-1"},
        {"X,,1", "", true, "-1"},    {"GONE,3,1", "", true, "-1"},
    };
    for (const auto& [link, rule, underService, expected] : cases) {
        describe({""}, {QString("i_1=1 n_3=-1 t_3=") + link});
        changeColumn(3, [&, rule = rule](ColumnDescriptor& words) { words.tab_drug = rule; });
        context.underService = underService;
        EXPECT_THAT(calculated({"n_3"}), ElementsAre(expected)) << link << ' ' << rule;
    }
    // Only the last case's result is left here, and its table is the one that does not exist.
    EXPECT_THAT(result.links.deadLinks, ElementsAre("GONE,3,1"));
}

// Rows 1 and 2 share a number and name no service, so both get 10 + 100 from the one link. Of the
// three rows of number 3, the link of an S2 row fills both S2 rows with 100 and leaves the S1 row
// at 0.
TEST_F(Calculating, ATableLinkFillsEveryRowOfItsNumberAndOfARepeatedRowThoseOfItsService)
{
    sources.saved = {{{"A", "S1", july, "X"}, 10}, {{"A", "S2", july, "X"}, 100}};
    describe({""}, {"i_1=1 scst=1 t_3=X,3,1", "i_1=1 scst=2", "i_1=2 scst=3", "i_1=3 scst=4 t_3=X,3,1", "i_1=3 scst=5",
                    "i_1=3 scst=6"});
    rows[3].set("usltab", "allt(kod_gu)==\"S2\"");
    rows[4].set("usltab", "allt(kod_gu)==\"S2\"");
    rows[5].set("usltab", "allt(kod_gu)==\"S1\"");
    context = {{"A", "", july, "T"}, false};
    EXPECT_THAT(calculated({"i_1", "n_3"}), ElementsAre("1|110", "1|110", "2|0", "3|100", "3|100", "3|0"));
}

TEST_F(Calculating, CheckingMarksEveryDifferingCellAndKeepsFilledValuesOfFixedColumns)
{
    sources.saved = {{{"A", "S1", july, "X"}, "10.004"_dec}};
    describe({"X,3"}, {"i_1=1", "i_1=2 t_3=X,3,1", "i_1=3 t_3=X,3,1"});
    changeColumn(3, [](ColumnDescriptor& words) { words.vkl_iz = false; });
    EXPECT_THAT(calculated({"n_3", "t_3"}, LinkMode::Check), ElementsAre("0|*", "0|*", "0|*"));
    calculated({});
    EXPECT_THAT(calculated({"n_3", "t_3"}, LinkMode::Check), testing::Each("10|X,3,1"));
}

TEST_F(Calculating, CheckingMarksEveryDifferingRowOfTheLinkedNumberWithOrWithoutTheLink)
{
    sources.saved = {{{"A", "S1", july, "X"}, 10}};
    describe({"X,3"}, {"i_1=1 t_3=X,3,1", "i_1=1", "i_1=1 t_3=X,3,1", "i_1=2 t_3=X,3,1"});
    changeColumn(3, [](ColumnDescriptor& words) { words.vkl_iz = false; });
    rows[3].set("n_3", 10);
    // Rows 1 to 3 hold 0 against 10; the row of number 2 holds the source value.
    EXPECT_THAT(calculated({"n_3", "t_3"}, LinkMode::Check), ElementsAre("0|*", "0|*", "0|*", "10|X,3,1"));
    // A second check starts from the template's links again and finds the same.
    EXPECT_THAT(calculated({"n_3", "t_3"}, LinkMode::Check), ElementsAre("0|*", "0|*", "0|*", "10|X,3,1"));
}

// The first run gives one row for S2, one for the work W, the plain row and the total. Then a
// value is typed for S2 and the plain row is repeated by hand under an scst that the template
// lacks. When S1 joins in front, the 5 stays with S2 rather than with the first place, the added
// row survives, and the total is 5 + 100 + 200 = 305.
TEST_F(Calculating, AnExpandedTableRepeatsRowsPerServiceAndKeepsWhatWasTyped)
{
    describe({"", ""},
             {"i_1=1 t_2=УСЛ,IM,* t_3=X,3,1 it1=4", "i_1=2 t_2=РАБ,KOD,* it1=4", "i_1=3 it1=4", "i_1=4 calc_mark=+"});
    scheme.set("svod_gor", true);
    for (const int fixed : {2, 3})
        changeColumn(fixed, [](ColumnDescriptor& words) { words.vkl_iz = false; });
    context = {{"A", "", july, "T"}, false};
    sources.saved = {{{"A", "S1", july, "X"}, 1}, {{"A", "S2", july, "X"}, 20}};
    sources.entries = {{"S2", "Вторая"}, {"W", "Работа", true}};
    calculated({});
    rows[0].set("n_4", 5);
    rows.insert(rows.begin() + 3, Row(rows[2].set("n_4", 100)).set("n_4", 200).set("scst", 99));

    sources.entries.prepend({"S1", "Первая"});
    EXPECT_THAT(calculated({"c_2", "n_3", "n_4"}),
                ElementsAre("Первая|1|0", "Вторая|20|5", "W|0|0", "|0|100", "|0|200", "|21|305"));
    EXPECT_EQ(rows[0].text("usltab"), "allt(kod_gu)==\"S1\"");
}

TEST_F(Calculating, TextFormulasAreEvaluatedWithoutSideEffects)
{
    describe({"", ""}, {});
    scheme.set("c_3", "Формула");
    changeColumn(3, [](ColumnDescriptor& words) { words = {.tip = "C", .vkl_iz = true}; });
    changeColumn(2, [](ColumnDescriptor& words) { words.vkl_iz = true; });
    // The template comes after the column changes because column 3 becomes a text column, and its
    // rows need the new layout.
    setTemplate({"i_1=1 n_4=2", "i_1=2", "i_1=3"});
    rows = *templateRows;
    rows[0].set("c_3", "text1=n_4/3");
    rows[1].set("c_3", "TEXT=STRTOFILE('x','y')");
    rows[2].set("c_3", "1=1");
    // 2 / 3 is shown as 0.67. The call that would write a file is refused and its row reported,
    // while "1=1" is no text formula and passes without a report.
    EXPECT_THAT(calculated({"c_2"}), ElementsAre("0.67", "", ""));
    EXPECT_THAT(result.rowsWithBadText, ElementsAre(2));
}

} // namespace kelmgz::test
