/*
 * Spells an amount in Russian words in either of two grammatical cases. propis() and propisr()
 * differ in the word table they hand to inWords() and in the capital letter. inWords() rounds to
 * hundredths, cuts the whole part into groups of three digits and lets groupWords() spell each
 * one, while formAfter() picks the form of the counted word. Words that do not apply are empty
 * strings, and the final joining removes the gaps they leave.
 */
#include "output/amount_in_words.h"

#include "platform/values/error.h"

namespace kelmgz::output {
namespace {

/// The words of one grammatical case; the lists go by their digit.
struct Case {
    QStringList ones; ///< up to nineteen
    // Holds only zero to two, because from three on both genders share the words in `ones`.
    QStringList feminineOnes;
    QStringList tens;
    QStringList hundreds;
    std::array<WordForms, 4> scales; ///< thousands to trillions
    WordForms roubles;
    WordForms kopecks;
};

const Case& nominative()
{
    static const Case words{
        {"",           "один",        "два",        "три",          "четыре",
         "пять",       "шесть",       "семь",       "восемь",       "девять",
         "десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
         "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"},
        {"", "одна", "две"},
        {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"},
        {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"},
        {{{"тысяча", "тысячи", "тысяч"},
          {"миллион", "миллиона", "миллионов"},
          {"миллиард", "миллиарда", "миллиардов"},
          {"триллион", "триллиона", "триллионов"}}},
        {"рубль", "рубля", "рублей"},
        {"копейка", "копейки", "копеек"}};
    return words;
}

const Case& genitive()
{
    // In the genitive the second and third forms coincide: "двух тысяч" and "пяти тысяч", but
    // "одной тысячи".
    static const Case words{
        {"",           "одного",      "двух",       "трех",         "четырех",
         "пяти",       "шести",       "семи",       "восьми",       "девяти",
         "десяти",     "одиннадцати", "двенадцати", "тринадцати",   "четырнадцати",
         "пятнадцати", "шестнадцати", "семнадцати", "восемнадцати", "девятнадцати"},
        {"", "одной"},
        {"", "", "двадцати", "тридцати", "сорока", "пятидесяти", "шестидесяти", "семидесяти", "восьмидесяти",
         "девяноста"},
        {"", "ста", "двухсот", "трехсот", "четырехсот", "пятисот", "шестисот", "семисот", "восьмисот", "девятисот"},
        {{{"тысячи", "тысяч", "тысяч"},
          {"миллиона", "миллионов", "миллионов"},
          {"миллиарда", "миллиардов", "миллиардов"},
          {"триллиона", "триллионов", "триллионов"}}},
        {"рубля", "рублей", "рублей"},
        {"копейки", "копеек", "копеек"}};
    return words;
}

/// Three digits and the word that they count.
QStringList groupWords(qint64 group, Gender gender, const WordForms& counted, const Case& words)
{
    // Numbers below twenty have a word of their own. For 215 this gives 15, and tens[1] is empty,
    // so "двести пятнадцать" results; for 342 it gives 2 beside tens[4], "сорок".
    const qint64 ones = group % 100 < 20 ? group % 100 : group % 10;
    const bool feminine = gender == Gender::Feminine && ones < words.feminineOnes.size();
    return {words.hundreds[group / 100], words.tens[group / 10 % 10],
            (feminine ? words.feminineOnes : words.ones)[ones], formAfter(group, counted)};
}

QString inWords(const Decimal& amount, const Units& units, const Case& words)
{
    constexpr qint64 limit = 1'000'000'000'000'000;
    // The limit is tested on the rounded amount, since rounding up can reach it:
    // 999999999999999.996 is refused. Below the limit the hundredths stay under 10^17 and fit into
    // qint64.
    const Decimal rounded = amount.rounded(2);
    if (rounded.abs() >= limit)
        throw Error("Сумма " + amount.toString() + " слишком велика для записи прописью.");
    const qint64 hundredths = (rounded.abs() * 100).toInteger();
    const qint64 whole = hundredths / 100;

    // groupWords() has no word for zero, so a whole part of zero is named here.
    QStringList parts{rounded.sign() < 0 ? "минус " : "", whole == 0 ? "ноль" : ""};
    qint64 divisor = limit;
    // Goes from trillions down to thousands. For 1200345 the divisor 1000000 gives group 1 and the
    // divisor 1000 gives group 200. A zero group is skipped, or its scale word would stand without
    // a number. Scale 0, the thousands, is feminine.
    for (int scale = std::ssize(words.scales) - 1; scale >= 0; --scale) {
        divisor /= 1000;
        if (const qint64 group = whole / divisor % 1000)
            parts += groupWords(group, scale == 0 ? Gender::Feminine : Gender::Masculine, words.scales[scale], words);
    }
    // Added even when the group is zero, because the unit must be named: 1000 gives "одна тысяча
    // рублей".
    parts += groupWords(whole % 1000, units.gender, units.whole.value_or(words.roubles), words);
    if (const qint64 kopecks = hundredths % 100)
        parts << QString::number(kopecks) << formAfter(kopecks, units.hundredth.value_or(words.kopecks));
    return parts.join(' ').simplified();
}

} // namespace

QString propis(const Decimal& amount, const Units& units)
{
    const QString text = inWords(amount, units, nominative());
    // The text is never empty, as it holds at least the number word, so taking its first letter is
    // valid.
    return text.first(1).toUpper() + text.sliced(1);
}

QString propisr(const Decimal& amount, const Units& units)
{
    return inWords(amount, units, genitive());
}

const QString& formAfter(qint64 number, const WordForms& forms)
{
    // Eleven to fourteen take the third form although they end in 1 to 4: 111 gives forms[2], 21
    // gives forms[0], 22 gives forms[1]. The callers here pass no negative numbers.
    const qint64 last = number % 10;
    if (number / 10 % 10 == 1 || last == 0 || last > 4)
        return forms[2];
    return forms[last == 1 ? 0 : 1];
}

} // namespace kelmgz::output
