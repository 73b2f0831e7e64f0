/*
 * Translates between the fixed-width bytes of one field and a typed value. Reading goes through
 * decodeField(), which picks a decoder by the field's value type; writing goes through
 * encodeField(), which first checks the value's type and then picks by the field's own type. Blank
 * digits and dates read as zero or empty, while malformed dates and values that do not fit give
 * nothing. The binary readers take four or eight bytes without looking at the length, so the bytes
 * must be as long as hasValidWidth() demands.
 */
#include "platform/tables/field_format.h"

#include <QtEndian>

#include <cmath>

namespace kelmgz {
namespace {

constexpr int currencyDecimals = 4;
constexpr int millisecondsPerDay = 86'400'000;

template <typename Number>
QByteArray littleEndian(Number number)
{
    QByteArray bytes(sizeof number, Qt::Uninitialized);
    qToLittleEndian(number, bytes.data());
    return bytes;
}

/// Some programs pad with zero bytes instead of blanks.
QByteArrayView withoutPadding(QByteArrayView bytes)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    // Wide text fields are mostly padding, so blanks go eight at a time first; the next loop takes
    // the remainder and any zero bytes. Leading blanks stay.
    while (end - begin >= 8 && std::memcmp(end - 8, "        ", 8) == 0)
        end -= 8;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\0'))
        --end;
    return {begin, end};
}

std::optional<Value> decodeDate(QByteArrayView bytes)
{
    if (withoutPadding(bytes).isEmpty() || bytes == QByteArrayView("00000000"))
        return QDate();
    // Text that is no number gives 0, which makes an invalid date and so nothing. 20240315 splits
    // into 2024, 315 % 100... that is 202403 % 100 = 3, and 15.
    const int digits = bytes.toInt();
    const QDate date(digits / 10000, digits / 100 % 100, digits % 100);
    return date.isValid() ? std::optional<Value>(date) : std::nullopt;
}

std::optional<Value> decodeDateTime(QByteArrayView bytes)
{
    const auto day = qFromLittleEndian<qint32>(bytes.data());
    const auto milliseconds = qFromLittleEndian<qint32>(bytes.data() + 4);
    // Eight blanks would otherwise read as a huge day and a time beyond the end of the day, and be
    // refused instead of read as empty.
    if (day == 0 || withoutPadding(bytes).isEmpty())
        return QDateTime();
    if (day < 0 || milliseconds < 0 || milliseconds >= millisecondsPerDay)
        return {};
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(milliseconds));
}

std::optional<QByteArray> encodeText(const Field& field, const QString& text, CodePage page)
{
    QByteArray bytes(field.width, Qt::Uninitialized);
    return encodeTextInto(field, text, page, bytes.data()) ? std::optional(bytes) : std::nullopt;
}

std::optional<QByteArray> encodeDigits(const Field& field, const Decimal& number)
{
    QByteArray digits = number.toString(field.decimals).toLatin1();
    // A number below one may give up its leading zero to fit: 0.25 in a width of 3 becomes ".25".
    // The limit of 1 matters, as the same replacement would turn 10.5 into 1.5. It is tested after
    // rounding, since 0.999 with two decimals is written as 1.00.
    if (digits.size() > field.width && number.rounded(field.decimals).abs() < 1)
        digits.replace("0.", ".");
    return digits.size() <= field.width ? std::optional(digits.rightJustified(field.width)) : std::nullopt;
}

template <typename Whole>
std::optional<QByteArray> encodeUnits(const Decimal& number, int decimals)
{
    // Compared before the cast, which would cut an oversized number silently. The limit is the
    // same on both sides of zero, so the lowest value of the type is refused too.
    if (number.rounded(decimals).abs() > Decimal::fromUnits(std::numeric_limits<Whole>::max(), decimals))
        return {};
    return littleEndian(static_cast<Whole>(number.toUnits(decimals)));
}

std::optional<QByteArray> encodeDate(const Field& field, QDate date)
{
    if (!date.isValid())
        return blankField(field);
    if (date.year() < 1 || date.year() > 9999)
        return {};
    // Years below 1000 need the zeros in front: 15 March 987 gives 9870315, stored as "09870315".
    return QByteArray::number(date.year() * 10000 + date.month() * 100 + date.day()).rightJustified(8, '0');
}

QByteArray encodeDateTime(const Field& field, const Value& value)
{
    if (!value.date().isValid())
        return blankField(field);
    return littleEndian(static_cast<qint32>(value.date().toJulianDay()))
           + littleEndian<qint32>(value.dateTime().time().msecsSinceStartOfDay());
}

bool takes(const Field& field, Value::Type type)
{
    const auto isMoment = [](Value::Type kind) { return kind == Value::Type::Date || kind == Value::Type::DateTime; };
    // A date and a moment may stand in for each other; any other mismatch is refused, not
    // converted.
    return type == field.valueType() || (isMoment(type) && isMoment(field.valueType()));
}

} // namespace

bool hasValidWidth(const Field& field)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float:
        return field.width <= 36 && field.decimals >= 0 && field.decimals < field.width && field.decimals <= 18;
    case FieldType::Integer:
        return field.width == 4;
    case FieldType::Logical:
        return field.width == 1;
    case FieldType::Memo:
        return field.width == 4 || field.width == 10;
    case FieldType::Date:
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime:
        return field.width == 8;
    case FieldType::Character:
    case FieldType::Other:
        break;
    }
    return field.width > 0 && field.width <= 0xFFFF;
}

QByteArray blankField(const Field& field)
{
    // Types kept as characters are blanked with spaces, the binary ones with zero bytes. A memo
    // field can be either, told by its width.
    const bool isText = QByteArrayView("CNFLD").contains(static_cast<char>(field.type))
                        || (field.type == FieldType::Memo && field.width == 10);
    return {field.width, isText ? ' ' : '\0'};
}

std::optional<Decimal> decodeNumber(const Field& field, QByteArrayView bytes)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        const QByteArrayView digits = withoutPadding(bytes);
        const auto number = Decimal::parse(std::string_view(digits.data(), digits.size()));
        // Blank digits or a lone point count as zero; anything else that does not parse gives
        // nothing.
        return number || !(digits.isEmpty() || digits.trimmed() == QByteArrayView(".")) ? number : Decimal();
    }
    case FieldType::Integer:
        return qFromLittleEndian<qint32>(bytes.data());
    case FieldType::Currency:
        return Decimal::fromUnits(qFromLittleEndian<qint64>(bytes.data()), currencyDecimals);
    case FieldType::Double: {
        const auto number = qFromLittleEndian<double>(bytes.data());
        // NaN fails this comparison as well, so it gives nothing, like an infinity or a number too
        // large.
        return std::abs(number) < 1e30 ? std::optional(Decimal::fromDouble(number)) : std::nullopt;
    }
    default:
        return Decimal();
    }
}

std::optional<Value> decodeField(const Field& field, QByteArrayView bytes, CodePage page)
{
    switch (field.valueType()) {
    case Value::Type::Text:
        return decode(withoutPadding(bytes), page);
    case Value::Type::Number:
        return decodeNumber(field, bytes);
    case Value::Type::Date:
        return decodeDate(bytes);
    case Value::Type::DateTime:
        return decodeDateTime(bytes);
    case Value::Type::Logical:
        // Every other byte, a blank included, reads as false.
        return Value(QByteArrayView("TtYy").contains(bytes.front()));
    case Value::Type::Null:
        break;
    }
    return Value();
}

bool encodeTextInto(const Field& field, QStringView text, CodePage page, char* target)
{
    // Trailing blanks go before the measuring, so they never make a text too long: "AB" with five
    // blanks still fits a width of 3.
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    // A pair of surrogates gives one byte; only a text that might not fit is counted.
    if (text.size() > field.width
        && text.size() - std::ranges::count_if(text, [](QChar c) { return c.isLowSurrogate(); }) > field.width)
        return false;
    char* end = encodeInto(text, page, target);
    std::memset(end, ' ', field.width - (end - target));
    return true;
}

std::optional<QByteArray> encodeField(const Field& field, const Value& value, CodePage page)
{
    // Null has no mark of its own in the bytes: it is written as a blank field, so a null number
    // reads back as zero.
    if (value.isNull())
        return blankField(field);
    if (!takes(field, value.type()))
        return {};
    switch (field.type) {
    case FieldType::Character:
        return encodeText(field, value.text(), page);
    case FieldType::Numeric:
    case FieldType::Float:
        return encodeDigits(field, value.number());
    case FieldType::Integer:
        return encodeUnits<qint32>(value.number(), 0);
    case FieldType::Currency:
        return encodeUnits<qint64>(value.number(), currencyDecimals);
    case FieldType::Double:
        return littleEndian(value.number().toDouble());
    case FieldType::Logical:
        return value.logical() ? "T" : "F";
    case FieldType::Date:
        return encodeDate(field, value.date());
    case FieldType::DateTime:
        return encodeDateTime(field, value);
    case FieldType::Memo:
    case FieldType::Other:
        break;
    }
    return blankField(field);
}

quint32 memoBlockIn(QByteArrayView bytes)
{
    // The last byte tells blanks from a binary number: block 32 lies as 20 00 00 00 in
    // hexadecimal, which looks like padding throughout but ends in a zero byte. Four blanks, read
    // as binary, would name a block far away.
    if (withoutPadding(bytes).isEmpty() && bytes.back() == ' ')
        return 0;
    return bytes.size() == 4 ? qFromLittleEndian<quint32>(bytes.data()) : bytes.trimmed().toUInt();
}

QByteArray memoPointer(const Field& field, quint32 block)
{
    if (block == 0)
        return blankField(field);
    // Ten characters hold even the largest 32-bit block number, 4294967295, so the digits always
    // fit the wider form.
    return field.width == 4 ? littleEndian(block) : QByteArray::number(block).rightJustified(field.width);
}

} // namespace kelmgz
