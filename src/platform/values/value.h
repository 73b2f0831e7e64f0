// One value of a table field, a variable file or an expression.
#pragma once

#include "platform/values/decimal.h"
#include "platform/values/error.h"

#include <QDateTime>
#include <QMetaType>

#include <variant>

namespace kelmgz {

class Value {
public:
    enum class Type { Null, Text, Number, Date, Logical, DateTime };

    Value() = default;
    Value(QString text);
    Value(const char* text);
    Value(Decimal number);
    Value(QDate date);
    Value(QDateTime moment);
    template <std::integral Whole>
    Value(Whole whole)
    {
        if constexpr (std::same_as<Whole, bool>)
            m_value.emplace<bool>(whole);
        else
            m_value.emplace<Decimal>(whole);
    }

    /// The empty value of a type: no text, 0, the empty date, false.
    static Value empty(Type type);

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    /// Null, blanks only, 0, the empty date or false.
    bool isEmpty() const;

    /// Each reads null as the empty value of its own type and throws TypeMismatch for a value of another type, so
    /// that a read by the wrong type fails instead of answering empty. date() also gives the day of a date and time.
    QString text() const;
    Decimal number() const;
    QDate date() const;
    bool logical() const;
    QDateTime dateTime() const;

    /// Any value as a text: "12.5", "31/12/2026", "Да" or "Нет"; empty for null.
    QString toText() const;

    /// Texts compare without their trailing blanks, in the order of a table's key. Values of different types
    /// are ordered by type.
    friend std::weak_ordering operator<=>(const Value& left, const Value& right);
    friend bool operator==(const Value& left, const Value& right) { return std::is_eq(left <=> right); }

private:
    std::variant<std::monostate, QString, Decimal, QDate, bool, QDateTime> m_value;
};

/// A value read as a type that it does not hold. Value alone knows no field, so whoever read the value from a table,
/// a variable or a column throws it again through at(), which names them.
class TypeMismatch : public Error {
public:
    TypeMismatch(Value::Type held, Value::Type asked);

    Value::Type held() const { return m_held; }
    Value::Type asked() const { return m_asked; }
    /// The same mismatch, named by its place: `table` may be empty where there is none.
    TypeMismatch at(const QString& table, const QString& field) const;

private:
    TypeMismatch(Value::Type held, Value::Type asked, const QString& message);

    Value::Type m_held;
    Value::Type m_asked;
};

/// The name of a type in messages: "текст", "число".
QString typeName(Value::Type type);

/// The text without its trailing blanks.
QString trimRight(const QString& text);

} // namespace kelmgz

Q_DECLARE_METATYPE(kelmgz::Value)
