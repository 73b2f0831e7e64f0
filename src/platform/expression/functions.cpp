/*
 * Holds the table of functions that expressions can call and the one entry point that runs them. A
 * call is looked up by name, its arguments are checked against the letters of the table entry, and
 * only then does the entry's code run. That code therefore indexes required arguments and reads
 * their types without checks of its own, and has to allow only for optional ones left out. Numbers
 * used as lengths, positions or counts go through a clamping helper, so a huge argument cannot
 * overflow an int.
 */
#include "platform/expression/functions.h"

#include "platform/values/code_page.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"

namespace kelmgz {
namespace {

using Arguments = const QList<Value>&;

// An entry of the table below. A new function needs only a line there, with letters that match
// what its code reads.
struct Function {
    const char* name;
    /// A letter per argument: Text, Number, Date, or ? for any, null included. Lower case may be left out, and a final
    /// * repeats the letter before it. A null in the place of another letter makes the result null.
    QByteArrayView parameters;
    Value (*call)(Arguments);
};

// The number is clamped to plus or minus maxExpressionText (1048576) before the conversion, so the
// cast to int cannot overflow: 5000000000 becomes 1048576. The fallback stands for an argument
// left out, not for a null.
int whole(Arguments arguments, int index, int fallback = 0)
{
    if (index >= arguments.size())
        return fallback;
    const Decimal limit = maxExpressionText;
    return static_cast<int>(std::clamp(arguments[index].number(), -limit, limit).toInteger());
}

// For lengths and repetitions, where a negative number means none.
int count(Arguments arguments, int index, int fallback = 0)
{
    return std::max(0, whole(arguments, index, fallback));
}

QString trimLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.mid(start);
}

// An invalid date, which stands for an empty one, gives a blank pattern of 10 characters.
QString dateText(QDate date)
{
    return date.isValid() ? formatDate(date) : "  /  /    ";
}

QString anyText(const Value& value)
{
    if (value.type() == Value::Type::Logical)
        return value.logical() ? ".T." : ".F.";
    return value.type() == Value::Type::Date ? dateText(value.date()) : value.toText();
}

// The fill character of the pad functions: the first of the third argument, or a blank when that
// is left out or empty. value() gives a default Value past the end of the list, so the test is
// sound for two arguments as well.
QChar filler(Arguments arguments)
{
    return arguments.value(2).text().isEmpty() ? ' ' : arguments[2].text().front();
}

/// Drops decimals before it gives up.
Value str(Arguments arguments)
{
    // With width 4 and two decimals, 12.25 takes 5 characters, so one decimal is tried and fits.
    // Only when the number without decimals is still too wide does the call fail. The defaults are
    // width 10 and no decimals.
    const int width = count(arguments, 1, 10);
    for (int decimals = std::min(count(arguments, 2), 18); decimals >= 0; --decimals) {
        if (const QString text = arguments[0].number().toString(decimals); text.size() <= width)
            return text.rightJustified(width);
    }
    throw Error(QString("число %1 не помещается в %2 знаков").arg(arguments[0].toText()).arg(width));
}

// Gives the position counted from 1, or 0 when the text is not found, is empty, or the occurrence
// asked for is below 1. Each search starts one character after the last hit, so overlapping hits
// count: the second "aa" in "aaaa" is at 2.
Value at(Arguments arguments)
{
    qsizetype position = -1;
    for (int occurrence = count(arguments, 2, 1); occurrence > 0; --occurrence) {
        position = arguments[0].text().isEmpty() ? -1 : arguments[1].text().indexOf(arguments[0].text(), position + 1);
        if (position < 0)
            break;
    }
    return position + 1;
}

void requireSize(qint64 size)
{
    if (size > maxExpressionText)
        throw Error("слишком длинный текст");
}

// A third argument left out reads as an empty text, which removes the matches. An empty search
// text returns the first argument unchanged, since replacing it would insert between all
// characters.
Value strtran(Arguments arguments)
{
    QString text = arguments[0].text();
    if (arguments[1].text().isEmpty())
        return text;
    requireSize(text.count(arguments[1].text()) * arguments.value(2).text().size());
    return text.replace(arguments[1].text(), arguments.value(2).text());
}

// Each character found in the second text is replaced by the one at the same place in the third,
// or dropped when the third is shorter: chrtran("abc", "ab", "x") gives "xc". When the second text
// repeats a character, its first place counts.
Value chrtran(Arguments arguments)
{
    QString result;
    for (const QChar c : arguments[0].text()) {
        const qsizetype found = arguments[1].text().indexOf(c);
        result += found < 0 ? QString(c) : arguments[2].text().mid(found, 1);
    }
    return result;
}

Value replicate(Arguments arguments)
{
    // Checked on the computed size, before any memory is taken for the result.
    requireSize(arguments[0].text().size() * count(arguments, 1));
    return arguments[0].text().repeated(count(arguments, 1));
}

// Only a blank starts a new word, so "anna-maria" becomes "Anna-maria"; capitals inside words are
// lowered first.
Value proper(Arguments arguments)
{
    QString text = arguments[0].text().toLower();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i - 1] == ' ')
            text[i] = text[i].toUpper();
    }
    return text;
}

// Text longer than the width is cut on the right. An odd blank goes to the right: "abc" in width 6
// is first brought to (6 + 3) / 2 = 4 characters, " abc", and then filled to " abc  ".
Value padc(Arguments arguments)
{
    const QString text = anyText(arguments[0]).left(count(arguments, 1));
    return text.rightJustified((count(arguments, 1) + text.size()) / 2, filler(arguments))
        .leftJustified(count(arguments, 1), filler(arguments));
}

Decimal floorOf(const Decimal& number)
{
    return number.truncated() > number ? number.truncated() - 1 : number.truncated();
}

// No arguments mean today. Otherwise they are year, month and day; one left out counts as 0, and
// QDate makes an invalid date of that, as of any impossible day, without an error.
Value date(Arguments arguments)
{
    return arguments.isEmpty() ? QDate::currentDate()
                               : QDate(whole(arguments, 0), whole(arguments, 1), whole(arguments, 2));
}

// clang-format off
constexpr Function functions[] = {
    {"abs", "N", [](Arguments a) -> Value { return a[0].number().abs(); }},
    {"alltrim", "T", [](Arguments a) -> Value { return trimLeft(trimRight(a[0].text())); }},
    {"at", "TTn", at},
    {"between", "???", [](Arguments a) -> Value { return a[1] <= a[0] && a[0] <= a[2]; }},
    {"ceiling", "N", [](Arguments a) -> Value { return -floorOf(-a[0].number()); }},
    {"chr", "N", [](Arguments a) -> Value { return decode(QByteArray(1, static_cast<char>(whole(a, 0)))); }},
    {"chrtran", "TTT", chrtran},
    {"ctod", "T", [](Arguments a) -> Value { return parseDate(a[0].text()); }},
    {"date", "nnn", date},
    {"day", "D", [](Arguments a) -> Value { return a[0].date().day(); }},
    {"dtoc", "D", [](Arguments a) -> Value { return dateText(a[0].date()); }},
    {"dtos", "D", [](Arguments a) -> Value { return a[0].date().toString(u"yyyyMMdd").leftJustified(8); }},
    {"empty", "?", [](Arguments a) -> Value { return a[0].isEmpty(); }},
    {"floor", "N", [](Arguments a) -> Value { return floorOf(a[0].number()); }},
    {"gomonth", "DN", [](Arguments a) -> Value { return a[0].date().addMonths(whole(a, 1)); }},
    {"inlist", "??*", [](Arguments a) -> Value { return a.mid(1).contains(a[0]); }},
    {"int", "N", [](Arguments a) -> Value { return a[0].number().truncated(); }},
    {"isnull", "?", [](Arguments a) -> Value { return a[0].isNull(); }},
    {"left", "TN", [](Arguments a) -> Value { return a[0].text().left(count(a, 1)); }},
    {"len", "T", [](Arguments a) -> Value { return a[0].text().size(); }},
    {"lower", "T", [](Arguments a) -> Value { return a[0].text().toLower(); }},
    {"ltrim", "T", [](Arguments a) -> Value { return trimLeft(a[0].text()); }},
    {"max", "??*", [](Arguments a) -> Value { return *std::max_element(a.begin(), a.end()); }},
    {"min", "??*", [](Arguments a) -> Value { return *std::min_element(a.begin(), a.end()); }},
    {"mod", "NN", [](Arguments a) -> Value {
        // Uses the floor of the quotient, so the result takes the sign of the divisor: mod(-7, 3)
        // is -7 - (-3 * 3) = 2, and mod(7, -3) is -2. The % operator comes here too.
        return a[0].number() - floorOf(a[0].number() / a[1].number()) * a[1].number(); }},
    {"month", "D", [](Arguments a) -> Value { return a[0].date().month(); }},
    {"nvl", "??", [](Arguments a) -> Value { return a[0].isNull() ? a[1] : a[0]; }},
    {"padc", "?Nt", padc},
    {"padl", "?Nt", [](Arguments a) -> Value { return anyText(a[0]).rightJustified(count(a, 1), filler(a), true); }},
    {"padr", "?Nt", [](Arguments a) -> Value { return anyText(a[0]).leftJustified(count(a, 1), filler(a), true); }},
    {"proper", "T", proper},
    {"replicate", "TN", replicate},
    {"right", "TN", [](Arguments a) -> Value { return a[0].text().right(count(a, 1)); }},
    {"round", "NN", [](Arguments a) -> Value { return a[0].number().rounded(whole(a, 1)); }},
    {"rtrim", "T", [](Arguments a) -> Value { return trimRight(a[0].text()); }},
    {"sign", "N", [](Arguments a) -> Value { return a[0].number().sign(); }},
    {"space", "N", [](Arguments a) -> Value { return QString(count(a, 0), ' '); }},
    {"str", "Nnn", str},
    {"strtran", "TTt", strtran},
    {"substr", "TNn", [](Arguments a) -> Value {
        // Positions count from 1: substr("abcd", 2, 2) takes two characters from index 1, "bc". A
        // start below 1 gives an empty text, and a length left out takes the rest.
        return whole(a, 1) < 1 ? QString() : a[0].text().mid(whole(a, 1) - 1, count(a, 2, maxExpressionText)); }},
    {"time", "", [](Arguments) -> Value { return formatTime(QTime::currentTime()); }},
    {"transform", "?", [](Arguments a) -> Value { return anyText(a[0]); }},
    {"trim", "T", [](Arguments a) -> Value { return trimRight(a[0].text()); }},
    {"upper", "T", [](Arguments a) -> Value { return a[0].text().toUpper(); }},
    {"val", "T", [](Arguments a) -> Value { return Decimal::leadingNumber(a[0].text()); }},
    {"year", "D", [](Arguments a) -> Value { return a[0].date().year(); }},
};
// clang-format on

const Function& functionNamed(const QString& name)
{
    // The first entry that fits wins, and a shortened name fits as soon as it has four letters. A
    // new function whose name of four or more letters begins a longer name must therefore stand
    // before it in the table, or it cannot be reached.
    const auto found = std::ranges::find_if(functions, [&](const Function& function) {
        const QLatin1String full(function.name);
        return full == name || (name.size() >= 4 && full.startsWith(name));
    });
    if (found == std::end(functions))
        throw Error(QString("неизвестная функция %1").arg(name.toUpper()));
    return *found;
}

// A null fits only '?'. For the other letters it fails here like a wrong type, and callFunction()
// tells the two apart.
bool matches(char letter, const Value& value)
{
    switch (std::toupper(letter)) {
    case 'T':
        return value.type() == Value::Type::Text;
    case 'N':
        return value.type() == Value::Type::Number;
    case 'D':
        return value.type() == Value::Type::Date || value.type() == Value::Type::DateTime;
    default:
        return true;
    }
}

} // namespace

Value callFunction(const QString& name, const QList<Value>& arguments)
{
    const Function& function = functionNamed(name);
    const bool repeats = function.parameters.endsWith('*');
    const QByteArrayView letters = function.parameters.chopped(repeats);
    const auto required = std::ranges::count_if(letters, [](char letter) { return !std::islower(letter); });
    const Error wrong(QString("неверные аргументы функции %1").arg(name.toUpper()));
    // Must come before the loop: with no letters at all, as for "time", an argument would have no
    // letter to be checked against.
    if (arguments.size() < required || (arguments.size() > letters.size() && !repeats))
        throw wrong;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (matches(letters[std::min(i, letters.size() - 1)], arguments[i]))
            continue;
        // Arguments are checked from left to right and the first that does not fit decides: a null
        // there ends the call with null, even if a later argument has a wrong type.
        if (arguments[i].isNull())
            return {};
        throw wrong;
    }
    return function.call(arguments);
}

} // namespace kelmgz
