/*
 * Exercises row templates end to end: building them from a scheme, calculating their cells,
 * pasting text into them and picking links for them. A test describes rows as short cell strings,
 * writes them to a real table under the session's folders, runs one operation and compares the
 * cells read back. Questions the program would put to a user are answered by a script on the
 * desktop object, so answers and file choices have to be queued before the call that asks for
 * them. Schemes go into the register first, since links between templates are resolved from the
 * session's data. In cell strings a leading star marks a deleted row, and in results a star before
 * the first cell does the same.
 */
#include "base/schemes/table_layout.h"
#include "classes/templates/link_picker.h"
#include "classes/templates/template_build.h"
#include "classes/templates/template_calculation.h"
#include "classes/templates/template_paste.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/program/made_scheme.h"
#include "support/program/sample_base.h"
#include "support/scripted_desktop.h"

namespace kelmgz::test {

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class RowTemplates : public testing::Test {
protected:
    TemplateOwner ownerOf(const Row& scheme) { return {session, Scheme(scheme)}; }

    /// Enters the scheme into the register and makes its template.
    Table make(const Row& scheme, const QStringList& rows)
    {
        // Each call appends another register row, so a scheme made here can be found by the links
        // of templates made later in the same test.
        session.open("gspku").append(scheme);
        const QString path = ownerOf(scheme).path();
        makeFolder(folderOf(path));
        // The table comes back open. Callers that ignore the result close it at once, which a
        // later build of the same template relies on, because a template still open elsewhere
        // cannot be replaced.
        return fill(Table::create(path, rowTemplateLayout(Scheme(scheme))), rows);
    }

    // Takes the table by value and hands it back, so creating and filling fit in one expression.
    // Cells a string does not name keep the blank value of their field, which is how a row without
    // it1 ends up with reference 0.
    static Table fill(Table table, const QStringList& rows)
    {
        for (const QString& cells : rows)
            table.append(rowWith(table.layout(), cells));
        return table;
    }

    // Opens the file anew by the scheme's path instead of using a table the test already holds, so
    // it shows what a build left on disk.
    QStringList stored(const Row& scheme, const QStringList& fields)
    {
        return cellsOf(Table::open(ownerOf(scheme).path()), fields);
    }

    // Puts the file where the tests' bud_fil value "\plan.dbf" points, directly under the
    // session's data folder. Codes stay text, so 0701 keeps its leading zero.
    Table makeBudgetFile(const QStringList& rows)
    {
        const Layout layout{Field::character("rk", 3), Field::character("rasd", 4), Field::character("st", 3),
                            Field::numeric("plan", 12, 2), Field::numeric("fact", 12, 2)};
        return fill(Table::create(session.folders.puth + "plan.dbf", layout), rows);
    }

    // The order of these three members matters: the sample base is constructed with the desktop,
    // and the session is a reference into the sample base.
    ScriptedDesktop desktop;
    SampleBase sample{desktop};
    Session& session = sample.session;
};

using TemplateBuild = RowTemplates;
using TemplateCalculation = RowTemplates;
using TemplatePaste = RowTemplates;

class LinkPicking : public RowTemplates {
protected:
    /// Chooses the cell of `field` in the row whose `key` field holds `value`, and notes what was offered.
    Chooser choosing(const QString& key, const QString& value, const QString& field = {})
    {
        // The chooser keeps a pointer to the fixture and overwrites `offered` on each call, so a
        // test sees the last list shown. A list with a single column is noted with that column
        // twice. When no row matches, the chooser returns no choice, as a user who cancels would.
        return [=, this](ChoiceList& list) -> std::optional<Choice> {
            offered = cellsOf(list.table.rows(), {list.columns[0].field, list.columns.value(1, list.columns[0]).field});
            const auto row = list.table.first([&](const Row& row) { return row.value(key).toText() == value; });
            return row ? std::optional(Choice{*row, field}) : std::nullopt;
        };
    }

    // Returns the link text of the picked row, or "nothing" when no row came back. An empty string
    // therefore means that a row was returned with an empty link.
    QString pick(const QString& cells, const QString& linkField, const Chooser& chooser)
    {
        const auto picked =
            pickLink(ownerOf(scheme), budget, rowWith(rowTemplateLayout(Scheme(scheme)), cells), linkField, chooser);
        return picked ? picked->text(linkField) : "nothing";
    }

    // Not constant, because a test may add a budget file or headings to the scheme before picking;
    // the scheme is read afresh at each pick.
    Row scheme = schemeWith("A", {""}, {"901", "01"}).set("vkl_bk", true).set("vkl_bd", true);
    BudgetLists budget{session.settings.vvvbot};
    QStringList offered;
};

} // namespace

TEST_F(TemplateBuild, RenumbersTheOldRowsAndTheirReferencesFollow)
{
    // Sorted by number, the live rows 1, 2 and 7 become 1, 2 and 3, so it1=-7 turns into -3 with
    // its sign kept and РАСП,3,7 into РАСП,3,3. The row numbered 0 and the deleted row are
    // dropped, and it2=3, which pointed at the deleted one, becomes 0. Rows without a row code
    // receive their new number as code, while 40 stays.
    make(schemeWith("A", {""}, {"901"}),
         {"i_1=7 c_2=итог calc_mark=+ scst=40", "i_1=2 c_2=б it1=-7 itd1=7 t_3=РАСП,3,7", "i_1=0 c_2=ничья",
          "* i_1=3 c_2=удалена", "i_1=1 c_2=а n_3=1.5 it1=7 it2=3"});
    // The wider scheme adds column 4 with a formula. Its cells stay 0 although 1.5*1.5 would give
    // 2.25: a build moves rows but does not calculate.
    const Row wider = schemeWith("A", {"", "3*3"}, {"901"});
    desktop.answer("существует. Заменить?", Answer::Yes);
    desktop.answer("Восстановить данные", Answer::Yes);
    EXPECT_TRUE(buildTemplate(ownerOf(wider)));
    EXPECT_THAT(stored(wider, {"i_1", "scst", "c_2", "n_3", "n_4", "it1", "it2", "itd1", "t_3"}),
                ElementsAre("1|1|а|1.5|0|3|0|0|", "2|2|б|0|0|-3|0|3|РАСП,3,3", "3|40|итог|0|0|0|0|0|"));
}

TEST_F(TemplateBuild, AsksBeforeRenumberingRowsThatOthersLinkTo)
{
    const Row scheme = schemeWith("A1", {""}, {"901"});
    make(scheme, {"i_1=1", "i_1=5"});
    // B links to row 5 of A1. Renumbering 1 and 5 to 1 and 2 would leave that link pointing at a
    // number that no longer exists, hence the extra question, which names B.
    make(schemeWith("B", {""}, {"902"}), {"i_1=1 t_3=A1,3,5"});
    desktop.answer("Заменить?", Answer::Yes);
    desktop.answer("Схема A1 используется при формировании\n\nB", Answer::No);
    desktop.answer("Восстановить данные", Answer::Yes);
    buildTemplate(ownerOf(scheme));
    // The refusal concerns the renumbering alone: the rows are still restored, with their old
    // numbers 1 and 5.
    EXPECT_THAT(stored(scheme, {"i_1"}), ElementsAre("1", "5"));
}

TEST_F(TemplateBuild, TakesRowsFromTheBaseTemplateOrFromLinkedColumns)
{
    // Giving the base scheme an owner of its own moves the template to 901/77, and the rows come
    // from the base table. The file is read with an independent reader to check the format as well
    // as the contents.
    const Row own = session.open("gspbas").find({"N_DI"})->set("kod_ved", "901").set("kod_org", "77");
    desktop.answer("Записать данные базовой таблицы", Answer::Yes);
    buildTemplate(ownerOf(own));
    EXPECT_THAT(readWithDbfread(session.folders.puth + "901/77/tab_N_DI.dbf", {"i_1", "it1"}),
                ElementsAre("1|4", "2|4", "3|4", "4|0"));

    // Number 2 occurs twice in the source. The build makes one row of it, with the text б from the
    // first and the amount 6 from the last; the empty text of the later row does not erase the
    // earlier one.
    make(schemeWith("SRC", {""}), {"i_1=2 c_2=б n_3=5", "i_1=1 c_2=а n_3=4", "i_1=2 n_3=6"});
    const Row linked = schemeWith("A", {"SRC,3"}).set("f_2", "SRC,2");
    buildTemplate(ownerOf(linked));
    EXPECT_THAT(stored(linked, {"i_1", "scst", "c_2", "n_3"}), ElementsAre("1|1|а|4", "2|2|б|6"));

    // The first file chosen has the wrong structure, so the build asks again and the second choice
    // is used. The answers and choices are queued in the order in which the dialogs come.
    const TemplateOwner base{session, Scheme(schemeWith("NEW", {})), SchemeRegisterKind::BaseSchemes};
    desktop.answer("Выбрать таблицу для добавления данных?", Answer::Yes);
    desktop.choose(session.tablePath("gspved"));
    desktop.answer("Таблица не соответствует структуре.", Answer::Yes);
    desktop.choose(session.tablePath("tab_A"));
    buildTemplate(base);
    EXPECT_THAT(cellsOf(session.open("basa\\tab_NEW"), {"c_2"}), ElementsAre("а", "б"));
}

TEST_F(TemplateBuild, ARefusalOrAFailureLeavesTheOldTemplate)
{
    Row scheme = schemeWith("A", {""}, {"901"});
    // Holding the table open is what blocks the replacement here; the reset below closes it so
    // that the later attempts get past this check.
    std::optional<Table> openElsewhere = make(scheme, {"i_1=1 c_2=длинное_название"});
    desktop.answer("Заменить?", Answer::Yes);
    EXPECT_FALSE(buildTemplate(ownerOf(scheme)));
    EXPECT_THAT(desktop.takeMessages().last(), HasText("используется. Замена не возможна."));
    openElsewhere.reset();

    desktop.answer("Заменить?", Answer::Yes);
    desktop.answer("Восстановить данные", Answer::Yes);
    // Each attempt changes a copy of the scheme, so `scheme` still leads to the original template
    // for the final check.
    EXPECT_THROW(buildTemplate(ownerOf(Row(scheme).set("t_2", "C,5.0,"))), Error);
    EXPECT_THAT(errorOf([&] { buildTemplate(ownerOf(Row(scheme).set("kod", "1A"))); }), HasText("Первым символом"));
    EXPECT_THAT(errorOf([&] { buildTemplate(ownerOf(Row(scheme).set("kod", "A-1"))); }), HasText("См. символ -"));
    EXPECT_THROW(buildTemplate(ownerOf(Row(scheme).set("kod_ved", ".."))), Error);
    // Set last because it changes the session itself: from here on every build in this test runs
    // with the read-only code.
    session.workplace.grparol = session.installation.readOnlyCode;
    EXPECT_THROW(buildTemplate(ownerOf(scheme)), Error);
    EXPECT_THAT(stored(scheme, {"c_2"}), ElementsAre("длинное_название"));
}

TEST_F(TemplateCalculation, FormulasTotalsOperationsAndConstants)
{
    // Column 4 is averaged; column 5 is a ratio, which totals leave out and the last step computes anew.
    const Row scheme =
        schemeWith("low", {"", "", "3/4"}).set("t_4", "N,16.2,.T.,Сред.ариф.,").set("t_5", "N,16.2,.F.,Искл. итог,");
    // Row 4 is both a total and a source: it2=5 and it3=6 pass its result on, so it has to be
    // finished before rows 5 and 6. Row 3 enters it with a minus and also divides row 5. The
    // deleted row contributes nothing, though its 1000 would be obvious in a total.
    Table table = make(scheme, {"i_1=1 n_3=10 n_4=4 it1=4", "i_1=4 calc_mark=+ it2=5 it3=6", "i_1=2 n_3=20 n_4=0 it1=4",
                                "* i_1=2 n_3=1000 it1=4 itd1=5", "i_1=3 n_3=6 n_4=1 it1=-4 itz1=/ itd1=5",
                                "i_1=5 calc_mark=+ itdc=100", "i_1=6 calc_mark=+ itzn=> n_3=7 n_4=7"});
    calculateTemplate(ownerOf(scheme), table);
    // Row 4: 10+20-6 and (4+0-1)/3. Row 5: 24/6+100 and 1/1+100. Row 6 keeps the smaller values.
    EXPECT_THAT(
        cellsOf(table, {"i_1", "n_3", "n_4", "n_5"}),
        ElementsAre("1|10|4|2.5", "2|20|0|0", "*2|1000|0|0", "3|6|1|6", "4|24|1|24", "5|104|101|1.03", "6|7|1|7"));
    EXPECT_THAT(desktop.messages, IsEmpty());
}

TEST_F(TemplateCalculation, TheFlagsOfTheEarlierLayoutDecideWhereTheyExist)
{
    const Row modern = schemeWith("A", {"", ""});
    const Layout layout = Fields(modern.layout().fields())
                          << Field::logical("o_3") << Field::logical("o_4") << Field::logical("a_4");
    // The register needs the flag columns before the scheme is appended to it, and the table must
    // be opened exclusively to be restructured.
    Table::open(session.tablePath("gspku"), Access::Exclusive).restructure(layout);
    const Row scheme = Row(layout).copyFrom(modern).set("o_3", true).set("a_4", true);
    Table table = make(scheme, {"i_1=1 n_3=1 n_4=2 it1=3", "i_1=2 n_3=1 n_4=5 it1=3", "i_1=3 calc_mark=+"});
    calculateTemplate(ownerOf(scheme), table);
    // With o_3 set, column 3 is left out of the total and shows 0 instead of 1+1=2. With a_4 set,
    // column 4 is averaged: (2+5)/2=3.5.
    EXPECT_EQ(cellsOf(table, {"n_3", "n_4"}).last(), "0|3.5");
}

TEST_F(TemplateCalculation, LinksReadOtherTemplatesAndTheBudgetFile)
{
    // Row numbers and row codes are crossed on purpose: SRC,3,2 must give 8.25 from row number 2,
    // not 1 from row code 2.
    make(schemeWith("SRC", {""}, {"901"}), {"i_1=2 n_3=8.25 scst=1", "i_1=1 n_3=1 scst=2"});
    makeBudgetFile({"rk=901 rasd=0701 st=211 plan=1 fact=0.5", "rk=901 rasd=0702 st=213 plan=20 fact=0.25",
                    "rk=901 rasd=0801 st=223 plan=300", "rk=902 rasd=0701 st=211 plan=4000"});
    const Row scheme =
        schemeWith("A", {""}, {"901", "01"}).set("vkl_bk", true).set("bud_fil", "\\plan.dbf").set("rk", "901");
    // Row 1 shows that case does not matter in a template name. An absent row 50 gives 0, but an
    // absent column 7 leaves the 9. Trailing zeros in a budget code widen it: 0700 takes 0701 and
    // 0702, so 1+20=21, and st=200 takes 211, 213 and 223, so 321. The scheme's rk applies unless
    // the row has its own, as in row 6. No matching budget row leaves the 9. Row 8 reads the
    // result row 1 received in this same run.
    Table table =
        make(scheme, {"i_1=1 t_3=src,3,2", "i_1=2 n_3=9 t_3=SRC,3,50", "i_1=3 n_3=9 t_3=SRC,7,1",
                      "i_1=4 t_3=БД,PLAN rasd=0700", "i_1=5 t_3=БД,PLAN st=200", "i_1=6 t_3=БД,PLAN rk=902 st=210",
                      "i_1=7 n_3=9 t_3=БД,PLAN st=340", "i_1=8 t_3=A,3,1", "i_1=9 t_3=БД,PLAN+fact*2 rasd=0700"});
    calculateTemplate(ownerOf(scheme), table);
    // Row 9: 1 + 0.5*2 + 20 + 0.25*2.
    EXPECT_THAT(cellsOf(table, {"n_3"}), ElementsAre("8.25", "0", "9", "21", "321", "4000", "9", "8.25", "22.5"));
    EXPECT_THAT(desktop.messages, IsEmpty());
}

TEST_F(TemplateCalculation, ALinkedValueReachesEveryRowOfItsRowCode)
{
    make(schemeWith("SRC", {""}), {"i_1=1 n_3=4", "i_1=2 n_3=8.25"});
    // The rows of code 5 share the value of the link, the row of code 6 and the deleted one of code 5 keep theirs;
    // without row codes the row numbers decide.
    const Row scheme = schemeWith("A", {""});
    Table table = make(scheme, {"i_1=1 scst=5 n_3=1 t_3=SRC,3,2", "i_1=2 scst=5 n_3=1", "* i_1=3 scst=5 n_3=1",
                                "i_1=3 scst=6 n_3=1", "i_1=4 scst=7 n_3=1 t_3=GONE,3,1", "i_1=5 scst=7 n_3=1"});
    calculateTemplate(ownerOf(scheme), table);
    EXPECT_THAT(cellsOf(table, {"n_3"}), ElementsAre("8.25", "8.25", "*1", "1", "0", "0"));

    const Row numbered = schemeWith("B", {""});
    // Built by hand instead of through make, whose layout would bring the row code column back.
    Fields withoutCodes = rowTemplateLayout(Scheme(numbered)).fields();
    withoutCodes.removeIf([](const Field& field) { return field.name == "scst"; });
    Table rows = fill(Table::create(ownerOf(numbered).path(), withoutCodes),
                      {"i_1=1 t_3=SRC,3,1", "i_1=1 n_3=9", "i_1=2 n_3=9"});
    session.open("gspku").append(numbered);
    calculateTemplate(ownerOf(numbered), rows);
    EXPECT_THAT(cellsOf(rows, {"n_3"}), ElementsAre("4", "4", "9"));
}

TEST_F(TemplateCalculation, WhatCannotBeEvaluatedIsReportedAndKeepsItsCells)
{
    makeBudgetFile({"plan=1"});
    // Column 5 depends on column 3 alone and is still calculated after the failure in column 4:
    // row 2 gives 2*2=4.
    const Row scheme = schemeWith("A", {"", "3+quit()", "3*<2>"}).set("bud_fil", "\\plan.dbf");
    // A link to a template that is not there, or that no code could name, gives 0 where the template has the
    // linked column and leaves the cell where it has not; neither is reported. A budget link that names a field the
    // file lacks keeps its cell. The formula that fails leaves the zeros with which its evaluation starts.
    Table table = make(scheme, {"i_1=1 n_3=1 n_4=7 t_3=GONE,3,1", "i_1=2 n_3=2 n_4=7 t_3=БД,plan*gone",
                                "i_1=3 n_3=3 t_3=..\\x,3,1", "i_1=4 n_3=4 t_3=GONE,9,1", "i_1=5 n_3=5 t_3=GONE,0,1"});
    calculateTemplate(ownerOf(scheme), table);
    EXPECT_THAT(cellsOf(table, {"n_3", "n_4", "n_5"}), ElementsAre("0|0|0", "2|0|4", "0|0|0", "4|0|8", "5|0|10"));
    EXPECT_EQ(desktop.messages.last().title, "Прерывание          1");
    EXPECT_THAT(desktop.takeMessages(),
                ElementsAre(" См. формулу расчета 3 = БД,plan*gone", " См. формулу расчета 4 = 3+quit()"));
}

TEST_F(TemplateCalculation, AnOrderEntryWithoutANumberColumnIsPassedOver)
{
    // Column 2 is a text column, and column 6 came into the scheme after its template was made.
    const Row made = schemeWith("A", {"", "3*<2>"}).set("f_2", "3").set("p_formul", "2 6 4");
    Table table = make(made, {"i_1=1 c_2=текст n_3=5"});
    const Row scheme = Row(made).set("c_6", "Колонка 6").set("t_6", "N,16.2,.T.,").set("f_6", "3+4");
    calculateTemplate(ownerOf(scheme), table);
    EXPECT_THAT(cellsOf(table, {"c_2", "n_4"}), ElementsAre("текст|10"));
    EXPECT_THAT(desktop.messages, IsEmpty());
}

TEST_F(TemplateCalculation, TheStarterPlanAddsUp)
{
    const Row scheme = *session.open("gspku").find({"901", "", "PFXD4"});
    Table table = Table::open(ownerOf(scheme).path());
    for (const auto& [record, amount] :
         {std::pair{1, 50}, {4, 1000}, {6, 200}, {9, 600}, {11, 180}, {12, 20}, {15, 300}})
        table.modify(record,
                     [field = record == 6 ? "n_7" : "n_9", amount = amount](Row& row) { row.set(field, amount); });
    calculateTemplate(ownerOf(scheme), table);
    const QStringList lines = cellsOf(table, {"c_3", "n_5", "n_9"});
    EXPECT_THAT((QStringList{lines[1], lines[6], lines[19]}),
                ElementsAre("100|1200|1000", "200|1100|1100", "600|150|-50"));
}

TEST_F(TemplatePaste, LinesBecomeRowsAndReferencesFollowTheMovedOnes)
{
    Table table = make(schemeWith("A", {""}), {"i_1=1 scst=1 it1=3", "* i_1=2 scst=2 c_2=удалена",
                                               "i_1=2 scst=7 c_2=б it1=-3 t_3=РАСП,3,3", "i_1=3 scst=3 c_2=итог"});
    // The first line fills the current row, with its tab and blanks reduced to one. The second is
    // too long and wraps at a word into two new rows, whose codes lie above the largest one
    // present. Two insertions move rows 2 and 3 to 4 and 5, so the references 3, -3 and РАСП,3,3
    // become 5, -5 and РАСП,3,5. The final line break adds no row.
    pasteLines(table, "A", 1, "c_2", "одна\t   строка\r\nдлинная строка переносится дальше\r\n");
    EXPECT_THAT(cellsOf(table, {"i_1", "scst", "c_2", "it1", "t_3"}),
                ElementsAre("1|1|одна строка|5|", "*2|2|удалена|0|", "2|9|длинная строка|0|",
                            "3|10|переносится дальше|0|", "4|7|б|-5|РАСП,3,5", "5|3|итог|0|"));

    // Record 5 holds б, and naming t_2 spreads the text in c_2 too. The deleted row keeps its own.
    fillColumn(table, 5, "t_2");
    EXPECT_THAT(cellsOf(table, {"c_2"}), ElementsAre("б", "*удалена", "б", "б", "б", "б"));
}

TEST_F(LinkPicking, FirstTheSourceThenTheCell)
{
    // Row 7 is picked successfully below; row 1000 exists for the refusal further down.
    make(scheme, {"i_1=7", "i_1=1000"});
    make(schemeWith("AOTHER", {""}, {"901", "02"}), {});
    EXPECT_EQ(pick("", "t_3", choosing("kod", "N_OT")), "N_OT");
    EXPECT_THAT(offered.first(2), ElementsAre("A|", HasText("N_DI|")));
    EXPECT_THAT(offered.last(4),
                ElementsAre(HasText("РАСП|"), HasText("БДУ,,|"), HasText("БДУк,,|"), HasText("вБДУ,,|")));

    // Once the cell names a source, the pick goes on to a cell in it: the column number comes from
    // the field name, n_7 giving 7, and the row number from the chosen row.
    EXPECT_EQ(pick("t_3=N_OT", "t_3", choosing("i_1", "4", "n_7")), "N_OT,7,4");
    EXPECT_EQ(pick("t_3=РАСП,3,1", "t_3", choosing("i_1", "7", "n_3")), "РАСП,3,7");
    EXPECT_EQ(pick("t_2=УСЛ", "t_2", choosing("kod", "11787", "kod")), "УСЛ,KOD,11787");
    // A star in c_2 replaces the chosen row's code, so the link is not tied to 11787.
    EXPECT_EQ(pick("c_2=* t_2=РАБ", "t_2", choosing("kod", "11787", "im")), "РАБ,IM,*");
    EXPECT_EQ(pick("t_2=gspedizm", "t_2", choosing("oname", "obozn")), "gspedizm.obozn");
    EXPECT_EQ(pick("t_3=БДУк,,", "t_3", choosing("chet", "ПЛАН")), "БДУк,{ПЛАН},{4}");
    EXPECT_THAT(offered, ElementsAre("|4", "|4", "|5", "ПЛАН|4", "ПЛАН|4", "ПЛАН|5"));
    EXPECT_EQ(pick("t_3=вБДУ,,", "t_3", choosing("chet", "КАССА")), "вБДУ,{КАССА},{11}");
    // An unknown budget prefix yields an empty link, not a cancelled pick.
    EXPECT_EQ(pick("t_3=xБДУ,,", "t_3", choosing("chet", "КАССА")), "");
    EXPECT_THAT(desktop.messages, IsEmpty());

    const QList<QStringList> refusals{{"t_3=N_OT", "4", "c_2", "Не совпадают типы данных в колонках."},
                                      {"t_3=РАСП", "1000", "n_3", "Номер строки не должен быть нулевым."},
                                      {"t_3=GONE", "", "", "tab_GONE.dbf не создана."},
                                      {"t_3=БД", "", "", "В описании нет ссылки на таблицу с бюджетными данными."}};
    for (const QStringList& test : refusals)
        EXPECT_THAT(errorOf([&] { pick(test[0], "t_3", choosing("i_1", test[1], test[2])); }), HasText(test[3]));
    // Done last, since the budget picks above need this folder.
    removeFolder(sample.installation.budgetFolder);
    EXPECT_EQ(errorOf([&] { pick("t_3=БДУ,,", "t_3", choosing("chet", "")); }),
              "Не доступна папка с бюджетными данными");
}

TEST_F(LinkPicking, ABudgetFileLinkBringsItsCodesAlong)
{
    makeBudgetFile({"rk=901 st=223 plan=5"});
    scheme.set("bud_fil", "\\plan.dbf").set("c_2", "КОСГУ статьи");
    const Row row = rowWith(rowTemplateLayout(Scheme(scheme)), "t_3=БД");
    // Picking the plan cell also writes the row's st code 223 into column 2, whose heading was set
    // to name that code.
    const auto picked = pickLink(ownerOf(scheme), budget, row, "t_3", choosing("st", "223", "plan"));
    EXPECT_THAT(cellsOf(std::vector{picked.value()}, {"c_2", "t_3"}), ElementsAre("223|БД,PLAN"));
}

TEST_F(LinkPicking, BudgetCodesAreWrittenWholeOrNotAtAll)
{
    const Layout layout = rowTemplateLayout(Scheme(scheme));
    const auto picked = [&](const QString& cells, const QString& field, const QString& value,
                            const QStringList& shown) {
        return cellsOf(
            std::vector{pickBudgetCode(budget, rowWith(layout, cells), field, choosing(field, value)).value()},
            shown)[0];
    };
    // Choosing one code in an empty row fills the related codes of the same budget record too.
    EXPECT_EQ(picked("", "cstv", "612", {"rk", "rasd", "cst", "pvid", "st", "dopkod"}),
              "901|0702|7950100|002|225|901.01");
    EXPECT_THAT(offered, testing::AllOf(testing::Contains("901|0701"), testing::Not(testing::Contains("901|0709"))));
    // With rk already entered, the pick sets st and leaves that 1 as it is.
    EXPECT_EQ(picked("rk=1", "st", "340", {"rk", "st"}), "1|340");
    EXPECT_THAT(offered.first(), HasText("211|"));
    // Codes are compared whole: 01 counts as new although 011 begins with it, and is appended.
    EXPECT_EQ(picked("vo=011,02", "vo", "01", {"vo"}), "011,02,01");
    EXPECT_EQ(picked("vo=011,02", "vo", "02", {"vo"}), "02"); // a code already listed cuts the list to itself
    // The 19 characters present plus a comma and 01 make 22; the result is an error, not a
    // shortened list.
    EXPECT_THROW(picked("vo=1234567890123456789", "vo", "01", {"vo"}), Error);
}

} // namespace kelmgz::test
