/*
 * Tests the two halves of the scheme designer: building formulas by clicks and keeping the list of
 * columns consistent. FormulaComposer is fed clicks through compose, which hands back the refused
 * ones, and its text, saved cells and calculation order are compared. ColumnLines is changed by
 * inserts, removals and direct edits, then written into a scheme row by saved. Formulas given to
 * schemeWith belong to column 3 onwards, so the first string in a list is f_3.
 */
#include "directories/designer/column_lines.h"
#include "directories/designer/formula_composer.h"
#include "support/basics.h"
#include "support/program/made_scheme.h"

namespace kelmgz::test {

using namespace directories;
using testing::ElementsAre;

namespace {

/// Clicks such as "5= 3+ <100>*", where the columns begin with 3. Returns the clicks that were refused.
QString compose(FormulaComposer& composer, const QString& clicks)
{
    QStringList refused;
    for (const QString& click : clicks.split(' ')) {
        // Splits a click into a column digit or a constant in angle brackets, and the operators
        // after it: "5=" gives 5 and "=", "<1,5>*" gives "1,5" and "*".
        const auto parts = QRegularExpression(R"(^(?:(\d)|<(.*)>)(.*)$)").match(click);
        const auto& operands = composer.operands();
        const auto entry = std::ranges::find(operands, Operand::Kind::ConstantEntry, &Operand::kind) - operands.begin();
        // Columns start at 3, so column 5 is row 2. A constant has no column and goes to the row
        // kept for entering constants.
        const int row = parts.hasCaptured(1) ? parts.captured(1).toInt() - 3 : static_cast<int>(entry);
        if (!composer.applyOperator(row, parts.captured(3), parts.captured(2)))
            refused << click;
    }
    return refused.join(' ');
}

// The scheme comes by value, so writing the lines leaves the caller's row as it was and several
// states can be saved from one original.
QStringList saved(const ColumnLines& lines, Row scheme, const QStringList& fields)
{
    lines.writeTo(scheme);
    return cellsOf(std::vector{scheme}, fields)[0].split('|');
}

} // namespace

TEST(DesignerFormulas, AreComposedClickByClick)
{
    // Each case holds the clicks, the resulting formula and the refused clicks. Operators go
    // before their operand: 3+ 4*( 5+) reads 3, then *(4, then +5), and a leading plus is dropped.
    // A pair "()" wraps what is there so far. Clicking a used column without an operator removes
    // it, so 3+4*5 becomes 3*5, and clicking it with one moves it to the end.
    const QList<QStringList> cases{
        {"7= 3+ 4*( 5+)", "3*(4+5)", ""},
        {"7= 3( 4+ 5)/ <1,5>*", "(3+4)/5*<1.5>", ""},
        {"7= 3- 4+ <100.>()*", "(-3+4)*<100>", ""},
        {"7= 3+ 4+ 5* 4", "3*5", ""},
        {"7= 3+ 4- 3*", "-4*3", ""},
        {"3+ 7= 3* 3)+ 3+ 4( 4+) 4*( 5*( <>+ <2>=", "3*(4", "3+ 3* 3)+ 4( 4+) 5*( <>+ <2>="}};
    for (const QStringList& test : cases) {
        FormulaComposer composer(Scheme(schemeWith("A", {"", "", "", "", ""})));
        EXPECT_EQ(compose(composer, test[0]), test[2]);
        EXPECT_EQ(composer.expression(), test[1]);
    }
}

TEST(DesignerFormulas, AColumnIsLabelledByItsNumberAndTheFirst250CharactersOfItsCaption)
{
    const QString caption = QString(248, u'к') + "лишнее";
    FormulaComposer composer(Scheme(schemeWith("A", {"", ""}).set("c_12", caption).set("t_12", "N,16.2,.T.,")));
    EXPECT_EQ(composer.operands()[0].label, " 3.Колонка 3");
    // The caption is 248 letters plus six more, so the label keeps the first two of those six.
    // Column 12 is operand 2 because it follows columns 3 and 4.
    EXPECT_EQ(composer.operands()[2].label, "12." + caption.left(250));
}

TEST(DesignerFormulas, ReadBackWholeAndAreSavedUnchangedUnlessTouched)
{
    const QString longOne = QString("3*<1.0001>+").repeated(8) + "4{3>0 + 4#0}";
    Row scheme = schemeWith("A", {"", "", "3*(4+3)/(4-<2>)", longOne, "3 * 3"});
    FormulaComposer composer{Scheme(scheme)};
    // Opened and added again without a change, so the long formula must come back character for
    // character.
    compose(composer, "6=");
    composer.addFormula();
    compose(composer, "5= 7+");
    EXPECT_EQ(composer.expression(), "3*(4+3)/(4-<2>)+7");
    // Row 0 is column 3. Its second comparison replaces the first, the empty one on row 4 removes
    // "=0", and row 2 is the result column 5 itself, which leaves no condition. What remains is
    // {3>0 + 4#0}.
    for (const auto& [row, comparison] : {std::pair{0, "<0"}, {1, "#0"}, {4, "=0"}, {0, ">0"}, {4, ""}, {2, ">0"}})
        composer.applyComparison(row, comparison);
    composer.addFormula();
    // Column 7 was not opened, so "3 * 3" keeps its spaces, while the order text is tidied to "7
    // 5".
    composer.writeTo(scheme, " 7  5 ");
    EXPECT_THAT(cellsOf(std::vector{scheme}, {"f_5", "f_6", "f_7", "p_formul"}),
                ElementsAre("3*(4+3)/(4-<2>)+7 {3>0 + 4#0}|" + longOne + "|3 * 3|7 5"));

    compose(composer, "7= 4*(");
    EXPECT_THAT(errorOf([&] { composer.addFormula(); }), HasText("Количества ( ) не равны."));
    // The click on 3 takes both threes out of the formula and leaves one that begins with an
    // operator.
    compose(composer, "7= 4* 3");
    EXPECT_THAT(errorOf([&] { composer.addFormula(); }), HasText("*4"));
    composer.clear();
    composer.applyComparison(0, ">0");
    EXPECT_THAT(errorOf([&] { composer.addFormula(); }), HasText("Не задана форула."));
}

TEST(DesignerFormulas, AreOrderedAfterWhatTheyNeed)
{
    const auto order = [](const QStringList& formulas) {
        return FormulaComposer(Scheme(schemeWith("A", formulas))).order();
    };
    EXPECT_EQ(order({"", "3*<2>", "", "4+5", "6/3"}).text(), "4 6 7");
    // Column 3 needs 5, so 5 is calculated first; column 6 depends on nothing calculated and keeps
    // its place.
    EXPECT_EQ(order({"5+<1>", "", "4*4", "4+4"}).text(), "5 3 6");
    EXPECT_EQ(order({"4+<1>", "5*<2>", "6-<1>", "7+7", ""}).text(), "6 5 4 3");
    // A column named in the condition counts as needed too: 3 waits for 4 because of {4>0}.
    EXPECT_EQ(order({"5{4>0}", "5*<2>", ""}).text(), "4 3");
    EXPECT_THAT(order({"4+<1>", "5*<2>", "6-<1>", "7+7", ""}).conflicts, ElementsAre());
    // Columns 3 and 4 need each other, which no order can satisfy, so one conflict is reported.
    EXPECT_EQ(order({"4+<1>", "3*<2>"}).conflicts.size(), 1);
}

TEST(DesignerColumns, ReferencesFollowInsertsAndDeletes)
{
    Row scheme = schemeWith("A", {"", "", "3+4 {3>0}", "5*<5>", "3*6 {6#0 or calc_mark}", "8", "B_3,3"});
    scheme.set("t_1", "№,").set("t_6", "N,12.3,.T.,,,,,,8,ГМЗ").set("t_7", "N,16.2,.F.,,,,,,4").set("c_8", "\"Своя\"");

    ColumnLines lines{Scheme(scheme)};
    // A copy of column 6 becomes column 3 and the rest move up by one. References follow, so 5*<5>
    // turns into 6*<5>: the constant in brackets stays. The B_3,3 formula keeps its numbers, and
    // the column reference 8 inside the settings becomes 9.
    lines.insertBefore(3, lines.table().read(6));
    EXPECT_THAT(saved(lines, scheme, {"c_3", "f_3", "f_6", "f_8", "f_9", "f_10", "c_9", "t_1", "t_7", "p_formul"}),
                ElementsAre("Колонка 6", "6*<5>", "4+5{4>0}", "4*7{7#0 or calc_mark}", "9", "b_3,3", "'Своя'",
                            "I,8.0,.F., , ,0,.F.,.F.,0, , , , ,", "N,12.3,.T., , ,0,.F.,.F.,9, , , , ,",
                            "6 7 9 3 8 10"));

    // Column 5 is the former column 4. The formula that used it is emptied and the settings
    // reference to it becomes 0, while formulas over surviving columns are renumbered. The slots
    // freed at the end are saved blank.
    lines.remove(5);
    lines.remove(3);
    EXPECT_THAT(saved(lines, scheme, {"c_4", "f_4", "f_5", "f_6", "t_6", "f_7", "c_9", "t_9"}),
                ElementsAre("Колонка 5", "", "4*<5>", "3*5{5#0 or calc_mark}", "N,16.2,.F., , ,0,.F.,.F.,0, , , , ,",
                            "7", "", ""));
}

TEST(DesignerColumns, RefuseWhatWouldLoseOrHalfDescribeAColumn)
{
    // Two leading columns and 26 more fill the limit of 28, so an insert is refused until a column
    // is removed.
    const Row full = schemeWith("A", QStringList(26, ""));
    ColumnLines crowded{Scheme(full)};
    EXPECT_THAT(errorOf([&] { crowded.insertBefore(5); }), HasText("28"));
    crowded.remove(4);
    crowded.insertBefore(5, crowded.table().read(3));
    EXPECT_THAT(saved(crowded, full, {"c_4", "c_28"}), ElementsAre("Колонка 3", "Колонка 28"));

    const Row scheme = schemeWith("A", {"", ""});
    const QList<std::tuple<QString, Value, QString>> cases{
        {"tip", "", "Неопределен тип поля."},
        {"l_d", 0, "Неопределена длина поля."},
        {"l_d", 25, "Неопределена длина поля."},
        {"im", "", "<Наименование колонки схемы> \nдолжно быть заполнено."}};
    // The edit itself is accepted; the incomplete line is refused when the lines are written to
    // the scheme. A length of 25 fails just as 0 does.
    for (const auto& [field, value, message] : cases) {
        ColumnLines lines{Scheme(scheme)};
        lines.table().update(lines.table().read(3).set(field, value));
        EXPECT_EQ(errorOf([&] { saved(lines, scheme, {}); }), message);
    }
}

} // namespace kelmgz::test
