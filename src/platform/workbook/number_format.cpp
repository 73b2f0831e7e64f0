#include "platform/workbook/number_format.h"

#include <QRegularExpression>

namespace kelmgz::workbook {
namespace {

/// The section for positive numbers without its quoted texts, colours and padding.
QString placeholdersOf(QString format)
{
    static const QRegularExpression escapedBlank(R"(\\ )");
    static const QRegularExpression decoration(R"("[^"]*"|\[[^\]]*\]|[\\_*].|General)",
                                               QRegularExpression::CaseInsensitiveOption);
    return format.replace(escapedBlank, " ").remove(decoration).section(';', 0, 0).trimmed();
}

QString formattedNumber(const Decimal& number, const QString& format)
{
    const QString places = placeholdersOf(format);
    if (!places.contains('0') && !places.contains('#'))
        return number.toString().replace('.', ',');
    const bool percent = places.contains('%');
    const QString whole = places.section('.', 0, 0);
    const QString separator = whole.contains(',') || whole.contains(' ') ? "\u00A0" : "";
    const int decimals = static_cast<int>(places.section('.', 1, 1).count('0'));
    return groupedNumber(percent ? number * 100 : number, decimals, ",", separator) + (percent ? "%" : "");
}

} // namespace

bool isDateFormat(const QString& format)
{
    static const QRegularExpression dateLetter("[dmyhs]", QRegularExpression::CaseInsensitiveOption);
    return placeholdersOf(format).contains(dateLetter);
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
    const Decimal rounded = number.rounded(decimals);
    const QString digits = rounded.abs().toString(decimals);
    QString whole = digits.section('.', 0, 0);
    for (qsizetype place = whole.size() - 3; place > 0; place -= 3)
        whole.insert(place, separator);
    return (rounded.sign() < 0 ? "-" : "") + whole + (decimals > 0 ? point + digits.section('.', 1) : QString());
}

} // namespace kelmgz::workbook
