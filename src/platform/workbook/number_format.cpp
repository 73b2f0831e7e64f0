/*
 * Reads a number format into a NumberShape and writes values as text by it. displayText picks the
 * way by the value's type, and for numbers formattedNumber looks up the shape and leaves rounding
 * and grouping to groupedNumber. The shapes are kept in a cache for each thread, so no lock is
 * needed.
 */
#include "platform/workbook/number_format.h"

#include <QHash>
#include <QRegularExpression>

namespace kelmgz::workbook {
namespace {

/// The section for positive numbers without its quoted texts, colours and padding.
QString placeholdersOf(QString format)
{
    // An escaped blank may separate digit groups, so it is turned into a plain one before the
    // decoration pattern would remove it with its backslash.
    static const QRegularExpression escapedBlank(R"(\\ )");
    static const QRegularExpression decoration(R"("[^"]*"|\[[^\]]*\]|[\\_*].|General)",
                                               QRegularExpression::CaseInsensitiveOption);
    // Quoted texts go before the split, as they may hold a semicolon. Trimming keeps a blank at
    // the edge from counting as a group separator.
    return format.replace(escapedBlank, " ").remove(decoration).section(';', 0, 0).trimmed();
}

NumberShape shapeOf(const QString& format)
{
    // "#,##0.00" gives a grouped shape with 2 decimals. Only zeros count as decimals, so "0.0#"
    // has 1. The d of "[Red]" does not make a date, as bracketed parts are gone by now.
    const QString places = placeholdersOf(format);
    const QString whole = places.section('.', 0, 0);
    static const QRegularExpression dateLetter("[dmyhs]", QRegularExpression::CaseInsensitiveOption);
    return {.placeholders = places.contains('0') || places.contains('#'),
            .percent = places.contains('%'),
            .grouped = whole.contains(',') || whole.contains(' '),
            .decimals = static_cast<int>(places.section('.', 1, 1).count('0')),
            .date = places.contains(dateLetter)};
}

} // namespace

const NumberShape& knownShape(const QString& format)
{
    // A sheet has a handful of formats and shows thousands of numbers in each: each format is read once.
    thread_local QHash<QString, NumberShape> known;
    // The reference returned points into the hash, and a later insertion can move its entries:
    // finish with it before asking for another format.
    auto found = known.constFind(format);
    if (found == known.cend())
        found = known.insert(format, shapeOf(format));
    return *found;
}

namespace {

QString formattedNumber(const Decimal& number, const QString& format)
{
    const NumberShape& shape = knownShape(format);
    if (!shape.placeholders)
        return number.toString().replace('.', ',');
    // 0.256 under "0.0%" is shown as "25,6%".
    return groupedNumber(shape.percent ? number * 100 : number, shape.decimals, ",", shape.grouped ? "\u00A0" : "")
           + (shape.percent ? "%" : "");
}

} // namespace

bool isDateFormat(const QString& format)
{
    return knownShape(format).date;
}

QString displayText(const Value& value, const QString& format)
{
    switch (value.type()) {
    case Value::Type::Number:
        return formattedNumber(value.number(), format);
    case Value::Type::Date:
        return value.date().toString("dd.MM.yyyy");
    case Value::Type::DateTime:
        return value.dateTime().toString("dd.MM.yyyy hh:mm");
    case Value::Type::Logical:
        return value.logical() ? "ИСТИНА" : "ЛОЖЬ";
    default:
        return value.text();
    }
}

QString groupedNumber(const Decimal& number, int decimals, const QString& point, const QString& separator)
{
    // The sign is taken after rounding, so -0.004 with 2 decimals gets no minus.
    const Decimal rounded = number.rounded(decimals);
    const QString digits = rounded.abs().toString(decimals);
    const qsizetype pointAt = digits.indexOf('.');
    QString whole = pointAt < 0 ? digits : digits.left(pointAt);
    if (!separator.isEmpty()) {
        // Going from the right, an insertion does not move the places still to come: 1234567 is
        // split at 4, then at 1.
        for (qsizetype place = whole.size() - 3; place > 0; place -= 3)
            whole.insert(place, separator);
    }
    const QString fraction = pointAt < 0 ? QString() : digits.mid(pointAt + 1);
    return (rounded.sign() < 0 ? "-" : "") + whole + (decimals > 0 ? point + fraction : QString());
}

} // namespace kelmgz::workbook
