/*
 * Pins down the value layer that the rest of the program builds on: decimal arithmetic and its
 * text form, dates and code pages, paths looked up regardless of letter case, and files of typed
 * variables. The decimal tests run tables of input and expected text, so a failure points at a
 * rounding or digit-limit rule. The path and variable tests work on real files in a temporary
 * folder made afresh for each test. Their steps depend on one another: a file is written, looked
 * up or loaded, then changed and looked up again.
 */
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/values/code_page.h"
#include "platform/values/dates.h"
#include "support/basics.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kelmgz::test {

TEST(Decimal, RoundsHalfAwayFromZero)
{
    // A negative count of decimals rounds to the left of the point: 1250 at -2 is a tie between
    // 1200 and 1300 and goes to 1300. A negative amount that rounds to nothing loses its sign, so
    // -0.004 shows as 0.00.
    const std::tuple<Decimal, int, const char*> cases[] = {
        {"2.675"_dec, 2, "2.68"},  {"-2.675"_dec, 2, "-2.68"}, {"0.004"_dec, 2, "0.00"}, {"-0.004"_dec, 2, "0.00"},
        {"9.995"_dec, 2, "10.00"}, {"1250"_dec, -2, "1300"},   {7, 3, "7.000"},          {"0.5"_dec, 0, "1"},
    };
    for (const auto& [number, decimals, expected] : cases)
        EXPECT_EQ(number.toString(decimals), expected);
}

TEST(Decimal, ShowsEveryDigitOfTheWidestAmounts)
{
    // Amounts of more than 64 bits of units take the slower arithmetic.
    const std::tuple<Decimal, int, const char*> cases[] = {
        {"-123.45"_dec, 2, "-123.45"},
        {"18446744073709551615"_dec, 0, "18446744073709551615"},
        {"18446744073709551616"_dec, 0, "18446744073709551616"},
        {"-184467440737095516.17"_dec, 2, "-184467440737095516.17"},
        {"-0.05"_dec, 1, "-0.1"},
    };
    // 18446744073709551615 is the largest unsigned 64-bit number and the next case is one more.
    // -184467440737095516.17 crosses the same border in hundredths, as 18446744073709551617 units.
    for (const auto& [number, decimals, expected] : cases)
        EXPECT_EQ(number.toString(decimals), QString(expected));
}

TEST(Decimal, TakesADoubleToFifteenDigitsRoundingATieAwayFromZeroAsASpreadsheetDoes)
{
    // Fifteen significant digits are shared between both sides of the point. 1234567890123.125 has
    // thirteen before it, so two remain after it and the tie .125 becomes .13. 123456789012344.5
    // has none left, and half-to-even would give ...344 instead of ...345.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, "0.3"},
        {2.675, "2.675"}, // the double lies a hair below
        {1e-5, "0.00001"},
        {1e20, "100000000000000000000"},
        {1.0000000000000002, "1"},
        // Exact ties in the sixteenth digit: the even neighbour would lose a kopeck or a rouble.
        {1234567890123.125, "1234567890123.13"},
        {-1234567890123.125, "-1234567890123.13"},
        {12345678901234.25, "12345678901234.3"},
        {123456789012344.5, "123456789012345"},
    };
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(Decimal::fromDouble(number).toString(), QString(expected));
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), Error);
}

TEST(Decimal, CalculatesWithoutLosingAKopeck)
{
    EXPECT_EQ("0.1"_dec + "0.2"_dec, "0.3"_dec);
    EXPECT_EQ("999999999999999.99"_dec * "1000.01"_dec, "1000009999999999989.9999"_dec);
    // A third of 0.015 is 0.005, a tie that goes up to 0.01. A product left at 0.00499... by a
    // cut-off quotient would show 0.00.
    EXPECT_EQ((Decimal(1) / 3 * "0.015"_dec).toString(2), "0.01");
    EXPECT_EQ((Decimal(-100) / 3 * (Decimal(3) / 7)).toString(6), "-14.285714");
    // Eighteen digits before the point leave room for eighteen threes after it, which makes the
    // full 36.
    EXPECT_EQ("123456789012345678"_dec + Decimal(1) / 3, "123456789012345678.333333333333333333"_dec);
    EXPECT_EQ(Decimal(1) / 3 * 3, 1);
    EXPECT_EQ(10 / "0.004"_dec, 2500);
    EXPECT_LT("-1.5"_dec, "-1.25"_dec);
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), "0.3"_dec);
    EXPECT_THROW(Decimal(1) / 0, Error);
    // The product would need 61 digits. It has to fail rather than wrap or lose its leading
    // digits.
    EXPECT_THROW("1e30"_dec * "1e30"_dec, Error);
}

TEST(Decimal, ReadsOnlyNumbers)
{
    // Blanks around the number are dropped and a comma serves as the decimal point.
    EXPECT_EQ(Decimal::parse(u" -12,50 "), "-12.5"_dec);
    EXPECT_EQ(Decimal::parse(u"\t 7 \t"), 7);
    EXPECT_EQ(Decimal::parse(u"1.5E-2"), "0.015"_dec);
    // The letter in "12р" is Cyrillic. "1e99" is well formed but too large, and parse answers it
    // with no value, whereas leadingNumber throws for a number that does not fit.
    for (const QString text : {"", "-", ".", "1 2", "1.2.3", "12р", "1e", "1e99", "****", "1\u01002"})
        EXPECT_FALSE(Decimal::parse(text)) << qPrintable(text);
    // A long text is read alike.
    EXPECT_EQ(Decimal::parse(QString(60, '0') + "12.5"), "12.5"_dec);
    EXPECT_EQ(Decimal::parse(QString(70, '0') + "12.5"), "12.5"_dec);
    EXPECT_FALSE(Decimal::parse(QString(70, '0') + "12р"));
    // Reading stops at the first character that cannot continue the number, here the second
    // separator. A text that starts with no number counts as 0, so callers cannot tell it from a
    // real zero.
    EXPECT_EQ(Decimal::leadingNumber(u" 12.5,7 руб."), "12.5"_dec);
    EXPECT_EQ(Decimal::leadingNumber(u"-1e3 шт."), -1000);
    EXPECT_EQ(Decimal::leadingNumber(u"руб."), 0);
    // 36 digits fit, 37 do not; a digit beyond the last that fits rounds it.
    EXPECT_EQ(Decimal::leadingNumber(QString(36, '9')).toString(), QString(36, '9'));
    for (const QString& text : {QString(37, '9'), QString("1e40"), QString("2E+37 руб.")})
        EXPECT_THAT(errorOf([&] { Decimal::leadingNumber(text); }), HasText("Слишком большое число."))
            << qPrintable(text);
    // Twenty digits before the point leave sixteen after it. The seventeenth is a 5 and turns
    // ...3456 into ...3457.
    EXPECT_EQ(Decimal::parse(u"12345678901234567890.12345678901234565"), "12345678901234567890.1234567890123457"_dec);
}

TEST(Decimal, ADifferenceThatNeedsMoreDigitsIsRoundedOnce)
{
    const auto number = [](const QString& text) { return Decimal::parse(text).value(); };
    const QString nines(35, '9');
    // Rounding the right operand first would go wrong: 0.45 taken as 0.5 would end the second case
    // in .5, while the exact ...99.55 rounds to .6. In the "5" cases the result 4999... still has
    // 36 digits before the point, so no decimal is kept.
    const std::tuple<Decimal, Decimal, QString> cases[] = {
        {number("1" + QString(33, '0')), "0.45"_dec, QString(33, '9') + ".55"}, // fits: exact
        {number("1" + QString(35, '0')), "0.45"_dec, nines + ".6"},             // ...99.55, half away from zero
        {number("1" + QString(35, '0')), "0.44"_dec, nines + ".6"},
        {number("1" + QString(35, '0')), "0.46"_dec, nines + ".5"},
        {number("-1" + QString(35, '0')), "-0.45"_dec, "-" + nines + ".6"},
        {number("5" + QString(35, '0')), "0.54"_dec, "4" + nines}, // ...99.46
        {number("5" + QString(35, '0')), "0.5"_dec, "5" + QString(35, '0')},
        {number(QString(36, '9')), "0.05"_dec, QString(36, '9')},
    };
    for (const auto& [left, right, expected] : cases)
        EXPECT_EQ((left - right).toString(), expected) << qPrintable(left.toString() + " - " + right.toString());
}

TEST(Values, DatesAndCodePages)
{
    // Day comes first and a two-digit year falls in this century. An impossible day gives an
    // invalid date, not an exception.
    EXPECT_EQ(parseDate(u"5.3.26"), QDate(2026, 3, 5));
    EXPECT_FALSE(parseDate(u"30/02/2026").isValid());
    EXPECT_EQ(formatDate(QDate(2026, 3, 5)), "05/03/2026");
    // A character outside the code page becomes one question mark, even the emoji, which takes two
    // UTF-16 units.
    EXPECT_EQ(encode(u"Яё№中😀"), "\xDF\xB8\xB9??");
    EXPECT_EQ(encode(u"Яё", CodePage::Dos866), "\x9F\xF1");
    EXPECT_EQ(Value("код "), Value("код"));
    // Both sides would encode to the same question mark, so values must be compared as Unicode
    // text and not by their encoded bytes.
    EXPECT_NE(Value("中"), Value("?"));
}

TEST(Paths, FindFilesInAnyLetterCaseAndRefuseCodesThatEscape)
{
    const TemporaryFolder folder;
    const QString real = folder.write("База 2026/НПА/Акт.doc", "x");
    EXPECT_EQ(resolvePath(storedPath(folder.path()) + "БАЗА 2026\\нпа\\акт.DOC  "), real);
    // The part that exists takes its spelling from the disk, the missing part keeps the spelling
    // asked for, and a closing separator is added.
    EXPECT_EQ(resolveFolder(folder.path("база 2026\\Новая")), folder.path("База 2026/Новая/"));
    EXPECT_EQ(nameFromCode(" 01.2 "), "01.2");
    // A single dot inside a code is fine, as in "01.2", but two in a row are refused even between
    // letters.
    for (const char* code : {"", ".", "..", "a/b", "a\\b", "c:", "a..b", "*"})
        EXPECT_THROW(nameFromCode(code), Error) << code;
}

/// A listing of a folder in which a name was looked for in other letters is kept while the folder stays as it was;
/// whatever is made, renamed or removed in it since is found.
TEST(Paths, FollowAFolderThatChangedSinceItWasListed)
{
    const TemporaryFolder folder;
    const QString acts = folder.path("Акты/");
    folder.write("Акты/Акт.doc", "x");
    // As if the folder had last changed that many hours ago, so that its listing is kept.
    const auto age = [&](int hours) {
        // The access time is left alone and the modification time is set back. The calls below use
        // 3, 2 and 1 hours, so the folder's time differs after each change and still lies well in
        // the past.
        const timespec times[] = {{0, UTIME_OMIT}, {time(nullptr) - hours * 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(acts).constData(), times, 0), 0);
    };
    age(3);
    EXPECT_EQ(resolvePath(acts + "АКТ.DOC"), acts + "Акт.doc");
    // A name that is not found comes back as asked. This miss must not outlive the creation of the
    // file below.
    EXPECT_EQ(resolvePath(acts + "НОВЫЙ.DOC"), acts + "НОВЫЙ.DOC");

    folder.write("Акты/Новый.doc", "x");
    age(2);
    EXPECT_EQ(resolvePath(acts + "НОВЫЙ.DOC"), acts + "Новый.doc");

    // The rename changes nothing but letter case, so an old listing would still match the name and
    // return the former spelling.
    renameInLetterCase(acts + "Акт.doc", "АКТ.doc");
    age(1);
    EXPECT_EQ(resolvePath(acts + "акт.DOC"), acts + "АКТ.doc");
}

TEST(Paths, AreShownWithTheSeparatorsOfTheSystemAndStoredWithBackslashes)
{
#ifdef Q_OS_WIN
    const QString shown = "D:\\Обмен\\g2026.zip";
#else
    const QString shown = "D:/Обмен/g2026.zip";
#endif
    // Blanks at either end go and mixed separators become uniform. The stored form does not depend
    // on the system, unlike the shown one.
    for (const char* path : {" D:\\Обмен\\g2026.zip", "D:/Обмен/g2026.zip ", "D:\\Обмен/g2026.zip"}) {
        EXPECT_EQ(shownPath(path), shown) << path;
        EXPECT_EQ(storedPath(path), "D:\\Обмен\\g2026.zip") << path;
    }
}

TEST(VariableFile, KeepsTypesAndCountsAsMissingWhenGarbled)
{
    const TemporaryFolder folder;
    // The text holds what could upset a file of name=value lines: a leading blank, an equals sign,
    // a line break and something that looks like an escape already. The empty date must come back
    // as a date without a value.
    const std::pair<const char*, Value> values[] = {
        {"text", " a=b\r\n%0A"}, {"number", "-1.25"_dec}, {"date", QDate(2026, 1, 2)}, {"none", QDate()}, {"on", true}};
    Variables variables;
    for (const auto& [name, value] : values)
        variables.set(name, value);
    variables.save(folder.path("a.mem"));

    // Both the file and its variables are asked for in other letters than they were saved in.
    const Variables loaded = Variables::load(folder.path("A.MEM"));
    for (const auto& [name, value] : values)
        EXPECT_EQ(loaded.value(QString(name).toUpper()), value);
    // A variable that holds no number yields the caller's default.
    EXPECT_EQ(loaded.integer("text", 7), 7);
    // Two stray bytes at the end discard the whole file, including the lines before them that were
    // intact. An absent file gives the same empty set.
    EXPECT_TRUE(Variables::load(folder.write("b.mem", folder.read("a.mem") + "\x01\xFF")).isEmpty());
    EXPECT_TRUE(Variables::load(folder.path("c.mem")).isEmpty());
}

TEST(VariableFile, WhatIsReadComesBackFromASave)
{
    // A nameless variable was once read and then written as a line that made the whole file unreadable; a name
    // behind blanks and "#" was read and then written as a comment.
    const TemporaryFolder folder;
    const Variables read = Variables::load(folder.write("a.mem", "kol=N:3\n  #old=C:x\n  =D:2026-01-01\n"));
    ASSERT_EQ(read.names(), QStringList{"kol"});
    read.save(folder.path("b.mem"));
    EXPECT_EQ(Variables::load(folder.path("b.mem")).names(), QStringList{"kol"});
}

} // namespace kelmgz::test
