/*
 * Checks the texts that reports print: amounts in words, numbers, dates, a counter and long texts
 * cut into lines. The amounts are tested in the nominative, in the genitive and in the form for
 * templates, which differ in case, capitals and the way kopecks are written. The tests need no
 * files or desktop.
 */
#include "output/amount_in_words.h"
#include "output/engine/template_texts.h"
#include "support/basics.h"

namespace kelmgz::test {
namespace {

using namespace output;

TEST(AmountInWords, Nominative)
{
    // Amounts are rounded to kopecks before they are put into words: 1.999 becomes two roubles,
    // and -0.001 becomes zero and loses its minus. Zero kopecks are left out, and 5 has no leading
    // zero, unlike in GetPropis below.
    const std::pair<Decimal, const char*> cases[] = {
        {0, "Ноль рублей"},
        {"-0.001"_dec, "Ноль рублей"},
        {21, "Двадцать один рубль"},
        {112, "Сто двенадцать рублей"},
        {-3, "Минус три рубля"},
        {"0.5"_dec, "Ноль рублей 50 копеек"},
        {"1.999"_dec, "Два рубля"},
        {"10.05"_dec, "Десять рублей 5 копеек"},
        {"1234.56"_dec, "Одна тысяча двести тридцать четыре рубля 56 копеек"},
        {"3.21"_dec, "Три рубля 21 копейка"},
        {"11.11"_dec, "Одиннадцать рублей 11 копеек"},
        {1'000'000, "Один миллион рублей"},
        {"2011000042000.22"_dec, "Два триллиона одиннадцать миллиардов сорок две тысячи рублей 22 копейки"}};
    for (const auto& [amount, words] : cases)
        EXPECT_EQ(propis(amount), words);
    const Units tonnes{WordForms{"тонна", "тонны", "тонн"}, Gender::Feminine};
    EXPECT_EQ(propis(22, tonnes), "Двадцать две тонны");
    EXPECT_EQ(propis(1, tonnes), "Одна тонна");
    // Rounding carries this amount up to 1 000 000 000 000 000, which is refused.
    EXPECT_THAT(errorOf([] { propis("999999999999999.995"_dec); }), HasText("слишком велика"));
}

TEST(AmountInWords, GenitiveAndTheFormOfTemplates)
{
    EXPECT_EQ(propisr(0), "ноль рублей");
    EXPECT_EQ(propisr(21), "двадцати одного рубля");
    EXPECT_EQ(propisr("201021.01"_dec), "двухсот одной тысячи двадцати одного рубля 1 копейки");
    EXPECT_EQ(TemplateTexts::GetPropis("21.01"_dec), "Двадцать один рубль 01 копейка");
    EXPECT_EQ(TemplateTexts::GetPropis("0.05"_dec), "Ноль рублей 05 копеек");
    EXPECT_EQ(TemplateTexts::GetPropis(2000), "Две тысячи рублей 00 копеек");
    EXPECT_EQ(TemplateTexts::GetPropis(52'000'000, ZeroKopecks::LeftOut), "Пятьдесят два миллиона рублей");
}

TEST(EngineTexts, NumbersDatesAndTheCounter)
{
    TemplateTexts texts(80, QDate(2024, 3, 5));
    EXPECT_EQ(texts.cSetNumToStr("-1234567.891"_dec), "       -1 234 567,89");
    EXPECT_EQ(texts.cSetNumToStr("5.999"_dec, 0).trimmed(), "6,00");
    EXPECT_EQ(texts.GetDateStr("DD dd d0 mm MM1 MM2 YY yy"), "вторник 5 05 03 март марта 2024 24");
    EXPECT_EQ(texts.GetDateStr("d0.mm.YY", QDate()), " . . ");
    // Each call returns the counter and then moves it: 0 goes to 1, the 5 is added on top of the
    // usual step and gives 7, and the argument 2 sets the value for the next call. The braces
    // guarantee that the calls run from left to right.
    EXPECT_EQ((QList{texts.iGetCount(), texts.iGetCount({}, 5), texts.iGetCount(2), texts.iGetCount()}),
              (QList{0, 1, 7, 2}));
}

TEST(EngineTexts, LongTextsAreCutIntoLines)
{
    const std::tuple<const char*, int, Hyphenate, const char*> cases[] = {
        {"раз два\nтри четыре", 8, Hyphenate::No, "раз два/три/четыре"},
        {"абвгдеёжзий", 6, Hyphenate::No, "абвгд~/еёжзий"},
        {"кто-нибудь", 6, Hyphenate::No, "кто-/нибудь"},
        {"раз два", 3, Hyphenate::No, "раз два"},
        {"это государство", 10, Hyphenate::Yes, "это госуда-/рство"},
        {"его большое", 7, Hyphenate::Yes, "его/большое"},
        {"бвгджзклмн", 6, Hyphenate::Yes, "бвгдж~/зклмн"}};
    for (const auto& [text, size, hyphenate, expected] : cases) {
        LineReader reader;
        reader.Str_Set_String(text);
        QStringList lines;
        // An empty line ends the text; the limit of nine stops a reader that never gets there.
        // That last empty line leaves a slash at the end of the joined text, which chopped
        // removes.
        while (lines.size() < 9 && !lines.emplace_back(reader.Str_Get_String(size, hyphenate)).isEmpty()) {}
        EXPECT_EQ(lines.join('/').chopped(1), expected);
    }
}

} // namespace
} // namespace kelmgz::test
