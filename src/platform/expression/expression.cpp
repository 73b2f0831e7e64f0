/*
 * Evaluates a parsed expression against a lookup that supplies the values of names. The
 * constructor parses the text once into a tree that is not changed afterwards, and each evaluation
 * walks it recursively from the root, with chains and calls coming back to the same dispatcher for
 * their operands. Arithmetic and comparisons turn a null operand into a null result, while "and"
 * and "or" take null as false. Errors from parsing and evaluation are short reasons, and the
 * outermost layer adds the text of the expression to them.
 */
#include "platform/expression/expression.h"

#include "platform/expression/functions.h"
#include "platform/expression/syntax.h"
#include "platform/tables/row.h"

namespace kelmgz {
namespace {

using Node = Expression::Node;
using Type = Value::Type;

Error mismatch()
{
    return Error("несовместимые типы значений");
}

bool truthOf(const Value& value)
{
    if (!value.isNull() && value.type() != Type::Logical)
        throw mismatch();
    return value.logical();
}

// The exponent must be whole and within 1000 either way, which bounds the loop. A negative one
// inverts the finished product: 2 ^ -2 multiplies up to 4 and returns 1 / 4 = 0.25. An exponent of
// 0 gives 1.
Decimal power(const Decimal& base, const Decimal& exponent)
{
    if (exponent != exponent.truncated() || exponent.abs() > 1000)
        throw Error("показатель степени должен быть небольшим целым числом");
    Decimal result = 1;
    for (qint64 i = exponent.abs().toInteger(); i > 0; --i)
        result *= base;
    return exponent < 0 ? 1 / result : result;
}

Value calculate(const QString& sign, const Decimal& left, const Decimal& right)
{
    if (sign == "+")
        return left + right;
    if (sign == "-")
        return left - right;
    if (sign == "*")
        return left * right;
    if (sign == "/")
        return left / right;
    if (sign == "%")
        return callFunction("mod", {left, right});
    if (sign == "^" || sign == "**")
        return power(left, right);
    throw mismatch();
}

Value joinTexts(const QString& sign, const QString& left, const QString& right)
{
    // An empty text counts as contained in nothing, although QString::contains() would find it
    // everywhere.
    if (sign == "$")
        return !left.isEmpty() && right.contains(left);
    if (left.size() + right.size() > maxExpressionText)
        throw Error("слишком длинный текст");
    if (sign == "+")
        return left + right;
    // "ab  " - "cd" gives "abcd  ": the length stays the 6 characters of both texts.
    if (sign == "-") // joins, moving the trailing blanks of the first text to the end
        return (trimRight(left) + right).leftJustified(left.size() + right.size());
    throw mismatch();
}

// Gives nothing for a sign that is no comparison, so that combine() goes on to arithmetic. The
// order of the tests matters: a '=' found by the last one can only belong to <=, =<, >= or =>.
std::optional<bool> compare(const QString& sign, std::weak_ordering order)
{
    if (sign == "=" || sign == "==")
        return std::is_eq(order);
    if (sign == "<>" || sign == "!=" || sign == "#")
        return std::is_neq(order);
    if (sign == "<" || sign == ">")
        return sign == "<" ? std::is_lt(order) : std::is_gt(order);
    if (sign.contains('='))
        return sign.contains('<') ? std::is_lteq(order) : std::is_gteq(order);
    return {};
}

Value combine(const QString& sign, const Value& left, const Value& right)
{
    // Comes before the types are compared, so null with a value of another type is null and no
    // error.
    if (left.isNull() || right.isNull())
        return {};
    const auto are = [&](Type first, Type second) { return left.type() == first && right.type() == second; };
    if (left.type() == right.type()) {
        if (const auto result = compare(sign, left <=> right))
            return *result;
    }
    if (are(Type::Number, Type::Number))
        return calculate(sign, left.number(), right.number());
    if (are(Type::Text, Type::Text))
        return joinTexts(sign, left.text(), right.text());
    if (are(Type::Date, Type::Date) && sign == "-")
        return right.date().daysTo(left.date());
    // The bound keeps the conversion to an integer in range; a larger number of days ends as a
    // type mismatch.
    if (are(Type::Date, Type::Number) && (sign == "+" || sign == "-") && right.number().abs() < 4'000'000)
        return left.date().addDays((sign == "+" ? right.number() : -right.number()).toInteger());
    throw mismatch();
}

Value valueOf(const Node& node, const NameLookup& names);

// Works from left to right, so 10 - 3 - 2 is 5 and 2 ^ 3 ^ 2 is 64. Operators of one chain share
// one strength, hence "and" and "or" never meet in it and an early return skips nothing that could
// still change the result.
Value valueOfChain(const Node& node, const NameLookup& names)
{
    Value result = valueOf(node.operands.front(), names);
    for (qsizetype i = 0; i < node.operators.size(); ++i) {
        const QString& sign = node.operators[i];
        // The left side decides alone when it is true before "or" or false before "and"; the right
        // side is then not evaluated, and errors in it do not show.
        if (sign != "and" && sign != "or")
            result = combine(sign, result, valueOf(node.operands[i + 1], names));
        else if (truthOf(result) == (sign == "or"))
            return truthOf(result);
        else
            result = truthOf(valueOf(node.operands[i + 1], names));
    }
    return result;
}

// A null condition of iif picks the third operand. With other than three operands iif goes to
// callFunction(), which has no such entry and reports an unknown function.
Value valueOfCall(const Node& node, const NameLookup& names)
{
    // Only the chosen branch is evaluated: the other may divide by zero.
    if (node.name == "iif" && node.operands.size() == 3)
        return valueOf(node.operands[truthOf(valueOf(node.operands[0], names)) ? 1 : 2], names);
    QList<Value> arguments;
    for (const Node& operand : node.operands)
        arguments << valueOf(operand, names);
    return callFunction(node.name, arguments);
}

Value valueOf(const Node& node, const NameLookup& names)
{
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.value;
    case Node::Kind::Name:
        if (const auto value = names ? names(node.name) : std::nullopt)
            return *value;
        throw Error(QString("неизвестное имя %1").arg(node.name));
    case Node::Kind::Call:
        return valueOfCall(node, names);
    case Node::Kind::Negation:
        // Subtracting from 0 reuses the rules of combine(): null stays null, and a text or a date
        // is a mismatch.
        return combine("-", 0, valueOf(node.operands.front(), names));
    // Null stays null here, unlike in "and" and "or".
    case Node::Kind::Not: {
        const Value operand = valueOf(node.operands.front(), names);
        return operand.isNull() ? operand : Value(!truthOf(operand));
    }
    case Node::Kind::Chain:
        break;
    }
    return valueOfChain(node, names);
}

template <typename Step>
auto explained(const QString& text, Step step)
{
    try {
        return step();
    } catch (const Error& error) {
        // The final full stop goes because the message built below puts its own after the reason.
        QString reason = error.message();
        if (reason.endsWith('.'))
            reason.chop(1);
        throw ExpressionError(QString("Ошибка в выражении \"%1\": %2.").arg(text.trimmed().left(200), reason));
    }
}

} // namespace

NameLookup fieldsOf(const Row& row, NameLookup others)
{
    return [&row, others = std::move(others)](const QString& name) -> std::optional<Value> {
        // Without a dot indexOf() gives -1 and the whole name is looked up; "gsporg.kod" becomes
        // "kod". `others` still gets the name with its alias.
        const int index = row.layout().find(name.mid(name.indexOf('.') + 1));
        if (index < 0)
            return others ? others(name) : std::nullopt;
        const Field& field = row.layout().field(index);
        const Value value = row.value(index);
        return field.type == FieldType::Character && !value.isNull() ? value.text().leftJustified(field.width) : value;
    };
}

Expression::Expression(const QString& text)
    : m_text(text)
    , m_root(explained(text, [&] { return std::make_shared<const Node>(parseExpression(text)); }))
{
}

Value Expression::evaluate(const NameLookup& names) const
{
    return explained(m_text, [&] { return valueOf(*m_root, names); });
}

bool Expression::isTrue(const NameLookup& names) const
{
    // The check for a logical result runs inside explained() too, so its error also names the
    // expression.
    return explained(m_text, [&] { return truthOf(valueOf(*m_root, names)); });
}

} // namespace kelmgz
