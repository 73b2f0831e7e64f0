/*
 * Builds, reads, compares and prints values that hold one type at a time in a variant. The typed
 * reads share heldOrEmpty, which turns null into an empty value and any other type into a
 * TypeMismatch, while toText and the comparison choose the read by type(). The variant's
 * alternatives must stand in the order of Value::Type, since both type() and the thrown mismatch
 * cast the index to it. A mismatch starts without a place and gets one from at(), as a new object.
 */
#include "platform/values/value.h"

#include "platform/values/code_page.h"
#include "platform/values/dates.h"

namespace kelmgz {
namespace {

/// What the variant holds, the empty value for null; throws for a value of another type.
template <typename Type, typename Variant>
Type heldOrEmpty(const Variant& variant, Value::Type asked)
{
    if (const Type* held = std::get_if<Type>(&variant))
        return *held;
    if (std::holds_alternative<std::monostate>(variant))
        return Type();
    throw TypeMismatch(static_cast<Value::Type>(variant.index()), asked);
}

/// By the bytes that a table would store, the shorter text padded with blanks.
std::weak_ordering compareTexts(const QString& left, const QString& right)
{
    // Past its end a text reads as blanks, so "AB" and "AB  " are equal without a padded copy of
    // either.
    const auto at = [](const QString& text, qsizetype index) { return index < text.size() ? text[index] : QChar(' '); };
    for (qsizetype index = 0; index < std::max(left.size(), right.size()); ++index) {
        const QChar a = at(left, index);
        const QChar b = at(right, index);
        // Characters outside the code page all become "?", yet differ.
        if (a != b)
            return std::pair(byteOf(a), a.unicode()) <=> std::pair(byteOf(b), b.unicode());
    }
    return std::weak_ordering::equivalent;
}

} // namespace

Value::Value(QString text)
    : m_value(std::move(text))
{
}

Value::Value(const char* text)
    : m_value(QString::fromUtf8(text))
{
}

Value::Value(Decimal number)
    : m_value(number)
{
}

Value::Value(QDate date)
    : m_value(date)
{
}

Value::Value(QDateTime moment)
    : m_value(std::move(moment))
{
}

Value Value::empty(Type type)
{
    // Both 0 and false take the integral constructor template, which makes a Decimal of the one
    // and keeps the other logical. Null leaves the switch and returns a value that holds nothing.
    switch (type) {
    case Type::Text:
        return QString();
    case Type::Number:
        return 0;
    case Type::Date:
        return QDate();
    case Type::Logical:
        return false;
    case Type::DateTime:
        return QDateTime();
    case Type::Null:
        break;
    }
    return {};
}

bool Value::isEmpty() const
{
    // Only a text needs trimming. The other types are compared with their own empty value, and
    // since null equals null, it counts as empty too.
    return type() == Type::Text ? QStringView(std::get<QString>(m_value)).trimmed().isEmpty() : *this == empty(type());
}

QString Value::text() const
{
    return heldOrEmpty<QString>(m_value, Type::Text);
}

Decimal Value::number() const
{
    return heldOrEmpty<Decimal>(m_value, Type::Number);
}

QDate Value::date() const
{
    // The conversion goes one way: a date and time gives its day, but a plain date asked for
    // dateTime() throws.
    return type() == Type::DateTime ? dateTime().date() : heldOrEmpty<QDate>(m_value, Type::Date);
}

bool Value::logical() const
{
    return heldOrEmpty<bool>(m_value, Type::Logical);
}

QDateTime Value::dateTime() const
{
    return heldOrEmpty<QDateTime>(m_value, Type::DateTime);
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Text:
        return text();
    case Type::Number:
        return number().toString();
    case Type::Date:
        return formatDate(date());
    case Type::Logical:
        return logical() ? "Да" : "Нет";
    case Type::DateTime:
        return (formatDate(date()) + ' ' + formatTime(dateTime().time())).trimmed();
    case Type::Null:
        break;
    }
    return {};
}

std::weak_ordering operator<=>(const Value& left, const Value& right)
{
    // Types are ordered as in the enum, so null comes first and the text "5" stands before the
    // number 3. Below this line both sides hold the same type, and the typed reads cannot throw a
    // mismatch.
    if (left.type() != right.type())
        return left.type() <=> right.type();
    switch (left.type()) {
    case Value::Type::Text:
        return compareTexts(left.text(), right.text());
    case Value::Type::Number:
        return left.number() <=> right.number();
    case Value::Type::Date:
        return left.date().toJulianDay() <=> right.date().toJulianDay();
    case Value::Type::Logical:
        return left.logical() <=> right.logical();
    case Value::Type::DateTime:
        return left.dateTime().toMSecsSinceEpoch() <=> right.dateTime().toMSecsSinceEpoch();
    case Value::Type::Null:
        break;
    }
    return std::weak_ordering::equivalent;
}

TypeMismatch::TypeMismatch(Value::Type held, Value::Type asked)
    : TypeMismatch(held, asked,
                   QString("Значение типа \"%1\" прочитано как \"%2\".").arg(typeName(held), typeName(asked)))
{
}

TypeMismatch::TypeMismatch(Value::Type held, Value::Type asked, const QString& message)
    : Error(message)
    , m_held(held)
    , m_asked(asked)
{
}

TypeMismatch TypeMismatch::at(const QString& table, const QString& field) const
{
    const QString place =
        table.isEmpty() ? QString("Поле %1").arg(field) : QString("Поле %1 таблицы %2").arg(field, table);
    // One arg() call fills all three markers in a single pass, so a field name that itself
    // contains "%2" stays as written.
    return {m_held, m_asked,
            QString("%1 имеет тип \"%2\", а прочитано как \"%3\".").arg(place, typeName(m_held), typeName(m_asked))};
}

QString typeName(Value::Type type)
{
    switch (type) {
    case Value::Type::Text:
        return "текст";
    case Value::Type::Number:
        return "число";
    case Value::Type::Date:
        return "дата";
    case Value::Type::Logical:
        return "логическое";
    case Value::Type::DateTime:
        return "дата и время";
    case Value::Type::Null:
        break;
    }
    return "пусто";
}

QString trimRight(const QString& text)
{
    qsizetype size = text.size();
    // Only the blank is cut, not tabs or line ends: "AB  " shrinks from 4 to 2, and a text of
    // blanks becomes empty.
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return text.left(size);
}

} // namespace kelmgz
