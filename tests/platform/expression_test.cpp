/*
 * Evaluates expression texts and checks the outcome: a table of texts with expected values over
 * one row, and a list of texts that must throw ExpressionError.
 */
#include "platform/expression/expression.h"
#include "platform/tables/row.h"
#include "support/basics.h"

namespace kelmgz::test {

TEST(Expression, EvaluatesOverARow)
{
    // `zero` stays unset and must compare equal to 0; IIF must then not raise on the division in
    // the branch it does not take.
    Row row({Field::character("kod", 5), Field::numeric("n_1", 10, 2), Field::numeric("zero", 3), Field::date("dv")});
    row.set("kod", "аб").set("n_1", "12.5"_dec).set("dv", QDate(2026, 1, 31));
    // Worked values: -12.5 % 5 is 2.5, with the divisor's sign, and 2^3 adds 8, giving 10.5. VAL,
    // AT and LEN give 7.5 + 2 + 4: kod is padded to five characters, so SUBSTR from the second
    // leaves four.
    const std::pair<const char*, Value> cases[] = {
        {"2+3*4-(1-2)", 15},
        {"10-4-3", 3},
        {"-n_1 % 5 + 2^3", "10.5"_dec},
        {"ROUND(t.n_1/3, 2)", "4.17"_dec},
        {"IIF(zero=0, 0, n_1/zero)", 0},
        {"kod+'|'", "аб   |"},
        {"UPPER(ALLT(t->kod))+[\"]+STR(n_1,6,2)", "АБ\" 12.50"},
        {"kod='аб' .AND. .NOT. kod='а'", true},
        {"n_1>1.and.zero#0 or 'б'$kod", true},
        {"!EMPTY(dv) AND dv>{^2026-01-30} AND dv<>{}", true},
        {"DTOC(dv+1)+' '+TRANSFORM(YEAR(dv))", "01/02/2026 2026"},
        {"VAL('7.5 руб')+AT('б',kod)+LEN(SUBSTR(kod,2))", "13.5"_dec},
        {"PADL(7,3,'0')", "007"},
        {"INLIST(n_1,1,12.5) and BETWEEN(3,1,3)", true},
        {"1+.NULL.", Value()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Expression(text).evaluate(fieldsOf(row)), expected) << text;
}

TEST(Expression, RefusesWhatItDoesNotKnowOrCannotBound)
{
    // Evaluated without a row, so a bare name has nothing to resolve to.
    const QString cases[] = {"",
                             "1+",
                             "(1",
                             "1 2",
                             "'a",
                             "1+'a'",
                             "1/0",
                             "nobody",
                             "&macro",
                             "FILETOSTR('a')",
                             "STR('a')",
                             "x=1;y=2",
                             QString(5000, '(') + "1",
                             QString(5000, '-') + "1",
                             "REPLICATE(SPACE(99999),99999)",
                             "9^9^9^9",
                             "STR(12345,3)",
                             QString("'a") + QChar(0xD800) + "'"};
    for (const QString& text : cases)
        EXPECT_THROW(Expression(text).evaluate(), ExpressionError) << qPrintable(text.left(40));
    // A sum of 3001 terms is long but not nested, so a limit on depth must let it through.
    EXPECT_EQ(Expression("0" + QString("+1").repeated(3000)).evaluate(), Value(3000));
}

} // namespace kelmgz::test
