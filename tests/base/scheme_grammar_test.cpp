/*
 * Feeds short scheme texts to their parsers and compares what comes out, or is written back, with
 * fixed results. Several tests keep input and expected text in one table, so a failing case is
 * reported with its input. Where rows are computed, the path runs from schemeWith through Scheme
 * to a Layout, and the rows must be built on that same Layout.
 */
#include "base/code_list.h"
#include "base/schemes/arithmetic.h"
#include "base/schemes/cell_link.h"
#include "base/schemes/scheme_register.h"
#include "base/schemes/table_layout.h"
#include "support/basics.h"
#include "support/program/made_scheme.h"

namespace kelmgz::test {

using testing::ElementsAre;

TEST(CodeLists, GoByWholeItems)
{
    // Items are trimmed and compared whole, so A is not found in A1 and 1 can still be added.
    // Duplicates stay in the list, and replace and remove act on both of them: B2 appears twice,
    // then not at all.
    CodeList list(" A1, A10,,A1 ");
    EXPECT_FALSE(list.contains("A"));
    EXPECT_FALSE(list.add("A10 "));
    EXPECT_TRUE(list.add("1"));
    EXPECT_TRUE(list.replace("A1", "B2"));
    EXPECT_EQ(list.text(), "B2,A10,B2,1");
    EXPECT_TRUE(list.remove("B2"));
    EXPECT_EQ(list.text(), "A10,1");
}

TEST(ColumnDescriptors, AreWrittenAndReadWordByWord)
{
    const QString full = "N,16.2,.T.,Сред.ариф.,Последнее,2,.T.,.F.,12,ГМЗ,+999.90,Первое,7,";
    const ColumnDescriptor descriptor = ColumnDescriptor::parse(full);
    EXPECT_EQ(descriptor.text(), full);
    EXPECT_EQ(descriptor.rowResult(3), RowResult::Average);
    EXPECT_EQ(descriptor.consolidation(3), Consolidation::Last);
    EXPECT_EQ(descriptor.versionRule(), VersionRule::First);
    EXPECT_EQ(ColumnDescriptor::parse("C,254,,,,3").text(), "C,254.0,.F., , ,3,.F.,.F.,0, , , , ,");
    // A comma inside a value would split it into two words of the descriptor, so 9,90 is written
    // as 9.90.
    EXPECT_EQ((ColumnDescriptor{.shab_res = "9,90", .tab_drug = "Сумма"}.text()),
              " ,0.0,.F., , ,0,.F.,.F.,0, ,9.90,Сумма, ,");

    const ColumnDescriptor empty = ColumnDescriptor::parse("");
    EXPECT_EQ(empty.rowResult(1), RowResult::Excluded);
    EXPECT_EQ(empty.rowResult(3), RowResult::Sum);
    EXPECT_EQ(empty.consolidation(1), Consolidation::Last);
}

TEST(ResultMasks, RoundAndKeepOneSign)
{
    // The zeros at the end of a mask set the place to round to: 999.90 keeps one decimal and turns
    // 1.25 into 1.3, while +9900 rounds to hundreds and turns 1250 into 1300. Zeros further in do
    // not count, as 909.00 shows, and 9.99 leaves 1.255 whole. A leading sign turns values of the
    // other sign into 0, so +9900 makes -150 a 0.
    const QList<QStringList> cases{{"", "-1.255", "-1.255"},   {"9.99", "1.255", "1.255"}, {"999.90", "1.25", "1.3"},
                                   {"9.990", "1.255", "1.26"}, {"999.00", "2.5", "3"},     {"+9900", "1249", "1200"},
                                   {"+9900", "1250", "1300"},  {"+9900", "-150", "0"},     {"1000", "1500", "2000"},
                                   {"0.00", "15", "20"},       {"+0.90", "0.26", "0.3"},   {"-9", "3", "0"},
                                   {"-9", "-3.3", "-3.3"},     {"909.00", "12.6", "13"}};
    for (const QStringList& test : cases)
        EXPECT_EQ(ResultMask(test[0]).apply(*Decimal::parse(test[1])).toString(), test[2]) << test[0].toStdString();
}

// Bare numbers name columns and angle brackets hold constants. With 3=6, 4=1.4, 5=5 and 6=1.96,
// (3+4)*(5-6) is 7.4*3.04=22.496, stored as 22.50. A division by zero makes the whole result 0, so
// 3/(5-5)+4 does not give 1.4. The target column counts as 0 in its own formula, hence 7+3 is 6.
TEST(ColumnFormulas, ComputeInBothSpellings)
{
    // Column 7 holds 99, which it keeps outside the condition.
    const QList<QStringList> cases{{"3+4*5", "13"},
                                   {"(3+4)*(5-6)", "22.50"},
                                   {"-3+<100>", "94"},
                                   {"3/(4-<1.5>)", "-60"},
                                   {"3-4-5", "-0.4"},
                                   {"3/5/5", "0.24"},
                                   {"3/(5-5)+4", "0"},
                                   {"3*<-2>", "-12"},
                                   {"7+3", "6"},
                                   {"3+4 {3>0 + 5#0}", "7.4"},
                                   {"3+4{3>0 + 5=0}", "99"},
                                   {"3{3<0}", "99"},
                                   {"3 {3<0 or calc_mark}", "6"},
                                   {"3{3>0 AND !CALC_MARK}", "99"}};
    const Layout layout = rowTemplateLayout(Scheme(schemeWith("A", {"", "", "", "", ""})));
    for (const QStringList& test : cases) {
        std::vector<Row> rows{rowWith(layout, "n_3=6 n_4=1.4 n_5=5 n_6=1.96 n_7=99 calc_mark=+")};
        applyFormula(rows, ColumnFormula(test[0], 7), FormulaPass::First);
        EXPECT_EQ(rows[0].number("n_7"), *Decimal::parse(test[1])) << test[0].toStdString();
    }
}

TEST(ColumnFormulas, AnythingElseIsReportedAndChangesNothing)
{
    const Layout layout = rowTemplateLayout(Scheme(schemeWith("A", {"", ""})));
    const QString deep = QString(5000, '(') + '3' + QString(5000, ')');
    for (const QString& text : QStringList{"3+", "(3", "3)", "3{3>0", "3{3>1}", "3{}", "3*1.5", "<1.2.3>", "3+9", "3+2",
                                           "3{9>0}", "erase(3)", ",3", "3*3*3", deep}) {
        // The second row makes 3*3*3 reach 10^18. The first row would give a harmless 1, so its
        // unchanged 5 shows that a failure in a later row leaves no earlier row written.
        std::vector<Row> rows{rowWith(layout, "n_3=1 n_4=5"), rowWith(layout, "n_3=1000000 n_4=5")};
        EXPECT_THROW(applyFormula(rows, ColumnFormula(text, 4), FormulaPass::First), FormulaError)
            << text.toStdString();
        EXPECT_THAT(cellsOf(rows, {"n_4"}), ElementsAre("5", "5"));
    }
}

TEST(ColumnFormulas, OnlyListedExpressionsAreComputed)
{
    Row row = schemeWith("A", {"3", "B_1,5", "3+4", "5*<2>", "№"});
    const auto computed = [&] {
        QList<int> numbers;
        for (const SchemeColumn& column : Scheme(row).computedColumns())
            numbers << column.number;
        return numbers;
    };
    EXPECT_THAT(computed(), ElementsAre(5, 6));
    // The formulas belong to columns 3 to 7, and of these 5 and 6 are expressions. Once p_formul
    // is filled, it selects: 5 is not listed and drops out, while 3 and 4 are listed but hold a
    // plain reference and a link.
    row.set("p_formul", "6 3 4");
    EXPECT_THAT(computed(), ElementsAre(6));
    EXPECT_EQ(Scheme(row).column(3).header(), "3.  Колонка 3");
    EXPECT_EQ(Scheme(row).column(4).header(), "4.  Колонка 4   (B_1,5)");
    EXPECT_EQ(Scheme(row).column(4).formula.linkForRow(9), "B_1,5,9");
}

TEST(CellLinks, AreToldApartAndWrittenBack)
{
    using enum CellLink::Kind;
    // Each text must survive the way into a CellLink and back, apart from blanks at its end. In
    // БДУк,{1,2},{} the comma inside the braces belongs to the account, so splitting at every
    // comma would break it.
    const QList<std::pair<QString, CellLink>> complete{
        {"N_U,3,12", {.kind = Table, .source = "N_U", .column = 3, .row = 12}},
        {"РАСП,4,2", {.kind = Distribution, .source = "РАСП", .column = 4, .row = 2}},
        {"БД,SUM1", {.kind = BudgetFile, .source = "БД", .field = "SUM1"}},
        {"БДУ,{},{4}", {.kind = BudgetBase, .source = "БДУ", .operation = "4"}},
        {"БДУк,{1,2},{}", {.kind = BudgetControl, .source = "БДУк", .account = "1,2"}},
        {"вБДУ,{ПЛАН},{01}", {.kind = WriteBack, .source = "вБДУ", .account = "ПЛАН", .operation = "01"}},
        {"УСЛ,KOD,*", {.kind = Service, .source = "УСЛ", .field = "KOD", .code = "*"}},
        {"РАБ,IM,07013", {.kind = Work, .source = "РАБ", .field = "IM", .code = "07013"}},
        {"РАБ,KOD", {.kind = Work, .source = "РАБ", .field = "KOD"}},
        {"gspedizm.im", {.kind = Unit, .source = "gspedizm.im", .field = "im"}}};
    for (const auto& [text, link] : complete) {
        EXPECT_TRUE(CellLink::parse(text + "  ") == link) << text.toStdString();
        EXPECT_EQ(link.text(), text);
    }
    const QList<std::pair<QString, CellLink::Kind>> others{
        {" ", None},         {"N_U", Incomplete},   {"N_U,,3", Incomplete}, {"A,1,2,3", Incomplete},
        {"УСЛ", Incomplete}, {"БДУ,,", BudgetBase}, {"GSPEDIZM.KOD", Unit}, {"*", DifferenceMark},
        {"#", ConditionMark}};
    for (const auto& [text, kind] : others)
        EXPECT_EQ(CellLink::parse(text).kind, kind) << text.toStdString();
}

TEST(SchemeLayouts, FollowTheDescriptors)
{
    Row row = schemeWith("A", {"", "", "5", ""});
    // Column 5 is described as 12 characters wide and also has a formula. The row template turns
    // it into the numeric n_5, while the working table keeps it as c_5.
    row.set("t_1", "C,").set("t_3", "N,").set("t_4", "I,").set("t_5", "C,12.0,").set("t_6", "").set("vkl_bd", true);
    const auto described = [](const Layout& layout, int count) {
        QStringList fields;
        for (const Field& field : layout.fields().first(count)) {
            if (!field.name.startsWith("t_"))
                fields << QString("%1 %2.%3").arg(field.name).arg(field.width).arg(field.decimals);
        }
        return fields.join(", ");
    };
    EXPECT_EQ(described(rowTemplateLayout(Scheme(row)), 14),
              "i_1 4.0, c_2 20.0, n_3 16.2, n_4 10.0, n_5 12.0, c_6 254.0, chet 110.0, vo 20.0, calc_mark 1.0");
    EXPECT_EQ(described(workingTableLayout(Scheme(row)), 10), "c_1 254.0, c_2 20.0, n_3 16.2, n_4 10.0, c_5 12.0");
    EXPECT_THAT(errorOf([&] { rowTemplateLayout(Scheme(row.set("t_3", "N,30.2,"))); }), HasText("3.  Колонка 3"));
}

TEST(SchemeScopes, TheNearestSchemeGoverns)
{
    Table gspku = Table::inMemory(schemeWith("A", {}).layout());
    for (const QString scope : {"2//", "1/G/X", "1/H/", "1//", "1/G/", "9//"}) {
        const QStringList codes = scope.split('/');
        gspku.append(schemeWith("A", {}, {codes[0], codes[1], codes[2]}).set("im", scope).set("vkl_bd", true));
    }
    // Scheme B lacks the vkl_bd mark that the A rows carry. Asked for from scope 3 it is still
    // found, but its origin is OnlyForeign.
    gspku.append(schemeWith("B", {}, {"2"}).set("im", "2//"));
    const SchemeRegister schemes(gspku);
    const auto governing = [&](const QString& code, const SchemeScope& selection, const BaseSettings& settings = {}) {
        const ResolvedScheme found = schemes.resolve(code, selection, settings);
        return found.scheme.im() + (found.origin == ResolvedScheme::Origin::OnlyForeign ? " only" : "");
    };
    // The search goes from the full scope outward: 1/G/Y has no scheme of its own and takes 1/G/,
    // and 1/K/Y finds nothing under K and takes 1//. The case of the code does not matter.
    EXPECT_EQ(governing("A", {"1", "G", "X"}), "1/G/X");
    EXPECT_EQ(governing("a", {"1", "G", "Y"}), "1/G/");
    EXPECT_EQ(governing("A", {"1", "K", "Y"}), "1//");
    EXPECT_EQ(governing("A", {"1", "G", ""}), "1/G/");
    EXPECT_EQ(governing("A", {"1", "", ""}), "1//");
    EXPECT_EQ(governing("A", {"3", "", "Z"}, {.vvvrkr = "9"}), "9//");
    EXPECT_EQ(governing("A", {"1", "", "Y"}, {.vvvrkr = "9", .vvvbot = "b", .vvvgrbs = 1}), "9//");
    EXPECT_EQ(governing("A", {"1", "", "Y"}, {.vvvrkr = "9", .vvvgrbs = 1}), "1//");
    EXPECT_EQ(governing("A", {"3", "", "Z"}), "2//");
    EXPECT_EQ(governing("B", {"3", "", "Z"}), "2// only");
    EXPECT_TRUE(schemes.resolve("C", {"1"}, {}).scheme.isNull());
}

TEST(SchemeScopes, NameTheFolderOfTheTemplateAndNeverLeaveTheBase)
{
    const auto path = [](const SchemeScope& scope, SchemeRegisterKind kind = SchemeRegisterKind::Schemes) {
        return templatePath("/base/", schemeWith("K1", {}, scope), kind);
    };
    // The last filled part names the folder below the first, so with X given G does not appear in
    // the path. Without a first part the other two are ignored.
    EXPECT_EQ(path({"1", "G", "X"}), "/base/1/X/tab_K1.dbf");
    EXPECT_EQ(path({"1", "G", ""}), "/base/1/G/tab_K1.dbf");
    EXPECT_EQ(path({"", "G", "X"}), "/base/tab_K1.dbf");
    EXPECT_EQ(path({}, SchemeRegisterKind::BaseSchemes), "/base/basa/tab_K1.dbf");
    EXPECT_THROW(path({"..", "", ""}), Error);
    EXPECT_THROW(path({"1", "a\\b", ""}), Error);
}

TEST(RowArithmetic, AWorkingTableAppliesTheConstantAtEveryLevel)
{
    const Scheme scheme(schemeWith("A", {""}));
    const Layout layout = workingTableLayout(scheme);
    // Row 1 passes 10 to row 2, which multiplies it by 3 and passes the finished 30 on to row 3.
    // Row 3 has a division sign but no constant, and keeps the 30.
    std::vector<Row> rows{rowWith(layout, "i_1=1 n_3=10 it1=2"),
                          rowWith(layout, "i_1=2 calc_mark=+ itzc=* itdc=3 it2=3"),
                          rowWith(layout, "i_1=3 calc_mark=+ itzc=/")};
    formTotals(rows, totalledColumns(scheme, layout), TotalConstant::AfterEachLevel);
    EXPECT_THAT(cellsOf(rows, {"n_3"}), ElementsAre("10", "30", "30"));
}

} // namespace kelmgz::test
