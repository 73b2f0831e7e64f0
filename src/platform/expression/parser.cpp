/*
 * Turns the text of an expression into a tree of nodes by recursive descent, one level for each
 * strength of operator. A single position moves through the text; the take functions skip blanks,
 * and move past a token only when it fits. Each level asks the next stronger one for its operands
 * and gathers them into a chain while its own operators follow. Literals, names, calls, signs and
 * parentheses are read at the strongest level, and parentheses start again at the weakest.
 */
#include "platform/expression/syntax.h"

#include "platform/values/dates.h"

#include <QRegularExpression>

namespace kelmgz {
namespace {

using Node = Expression::Node;

// Counts parentheses, arguments, signs and negations inside one another; each can add several
// stack frames, as parsing descends through the levels.
constexpr int maxDepth = 48;

class Parser {
public:
    explicit Parser(QString text)
        : m_text(std::move(text))
    {
        // A lone half of a surrogate pair, which no table or file of ours holds, cannot be matched unchecked.
        if (!m_text.isValidUtf16())
            throw Error("недопустимый символ");
    }

    Node parseAll()
    {
        Node root = parseLevel(0);
        if (!QStringView(m_text).mid(m_position).trimmed().isEmpty())
            throw unexpected();
        return root;
    }

private:
    // From weakest to strongest. The numbers index the table of operators in parseLevel(), and
    // level + 1 is the next stronger one, so the order of both must agree. Operand has no
    // operators and ends the descent.
    enum Level { Or, And, Comparison, Sum, Product, Power, Operand };

    // Blanks before the token are matched outside the group, so captured(1) is the token alone.
    // With Unicode properties \b and \w know Cyrillic letters too; otherwise "or" would be split
    // off the front of a name that goes on in Cyrillic.
    static QRegularExpression token(const QString& pattern)
    {
        return QRegularExpression("\\s*(" + pattern + ")", QRegularExpression::CaseInsensitiveOption
                                                               | QRegularExpression::UseUnicodePropertiesOption);
    }

    std::optional<QString> take(const QRegularExpression& pattern)
    {
        // The text was checked once in the constructor; checking it again at every token would make parsing
        // quadratic in its length.
        const auto match = pattern.match(m_text, m_position, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption
                                             | QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!match.hasMatch())
            return {};
        m_position = match.capturedEnd();
        return match.captured(1);
    }

    // Unlike the other take(), this one leaves the blanks skipped even when the sign is not there,
    // which does no harm as every token allows blanks before it.
    bool take(QChar sign)
    {
        while (m_position < m_text.size() && m_text[m_position].isSpace())
            ++m_position;
        const bool found = m_position < m_text.size() && m_text[m_position] == sign;
        m_position += found;
        return found;
    }

    Error unexpected() const
    {
        const QString rest = m_text.mid(m_position).trimmed();
        return Error(rest.isEmpty() ? "выражение не закончено" : QString("непонятно \"%1\"").arg(rest.left(20)));
    }

    // Every recursion whose depth the text decides must go through here; plain descent from level
    // to level is bounded by the levels. The depth is not restored on an error, since that ends
    // the parse.
    Node nested(int level)
    {
        if (++m_depth > maxDepth)
            throw Error("слишком глубокая вложенность");
        Node node = parseLevel(level);
        --m_depth;
        return node;
    }

    Node parseLevel(int level)
    {
        // Longer signs stand before single characters because the first alternative that fits is
        // taken. The product pattern refuses a '*' followed by another, which leaves "**" to the
        // power level.
        static const QRegularExpression operators[] = {
            token(R"(\.or\.|or\b)"), token(R"(\.and\.|and\b)"), token("==|<>|!=|<=|>=|=<|=>|[=<>#$]"),
            token("[-+]"),           token(R"(\*(?!\*)|[/%])"), token(R"(\^|\*\*)"),
        };
        static const auto negation = token(R"(\.not\.|not\b|!(?!=))");
        if (level == Operand)
            return parseOperand();
        // Negation reads a whole comparison but stops before "and": not a = b and c is (not (a =
        // b)) and c.
        if (level == Comparison && take(negation))
            return {.kind = Node::Kind::Not, .operands = {nested(Comparison)}};

        Node chain{.kind = Node::Kind::Chain};
        chain.operands.push_back(parseLevel(level + 1));
        while (auto sign = take(operators[level])) {
            // ".AND." and "and" both become "and", the form that evaluation compares with.
            chain.operators << sign->toLower().remove('.');
            chain.operands.push_back(parseLevel(level + 1));
        }
        // Without an operator the operand itself goes up, so a lone number does not end up wrapped
        // in a chain for each level.
        return chain.operators.isEmpty() ? std::move(chain.operands.front()) : std::move(chain);
    }

    Node parseOperand()
    {
        // The lookahead keeps a.and.b from being read as field "and" of alias "a".
        static const auto name = token(R"([\p{L}_]\w*(?:(?:->|\.(?!(?:and|or|not)\.))[\p{L}_]\w*)?)");
        // The sign takes only the operand after it and so binds tighter than a power: -2 ^ 2 is
        // (-2) ^ 2 = 4.
        if (take('-'))
            return {.kind = Node::Kind::Negation, .operands = {nested(Operand)}};
        if (take('+'))
            return nested(Operand);
        if (take('(')) {
            Node inner = nested(Or);
            if (!take(')'))
                throw unexpected();
            return inner;
        }
        // Literals are tried before names, or null would be read as a name.
        if (auto literal = parseLiteral())
            return {.value = std::move(*literal)};
        const auto word = take(name);
        if (!word)
            throw unexpected();
        Node node{.kind = Node::Kind::Name, .name = word->toLower().replace("->", ".")};
        if (take('('))
            parseArguments(node);
        return node;
    }

    void parseArguments(Node& call)
    {
        call.kind = Node::Kind::Call;
        if (take(')'))
            return;
        // After a comma an argument must follow, so f(1,) is an error.
        do
            call.operands.push_back(nested(Or));
        while (take(','));
        if (!take(')'))
            throw unexpected();
    }

    std::optional<Value> parseLiteral()
    {
        // The lookahead leaves the dot to the operator: in 1.and.2 the number is just 1.
        static const auto number = token(R"([0-9]+(?:\.(?!(?:and|or)\.)[0-9]*)?|\.[0-9]+)");
        static const auto text = token(R"("[^"]*"|'[^']*'|\[[^\]]*\])");
        static const auto logical = token(R"(\.[tfyn]\.)");
        static const auto null = token(R"(\.null\.|null\b)");
        static const auto date = token(R"(\{[^}]*\})");
        if (const auto digits = take(number)) {
            if (const auto parsed = Decimal::parse(*digits))
                return *parsed;
            throw Error("слишком большое число");
        }
        if (const auto quoted = take(text))
            return quoted->mid(1).chopped(1);
        // .Y. counts as true like .T., and .N. as false like .F.
        if (const auto letter = take(logical))
            return Value(QString("ty").contains(letter->at(1).toLower()));
        if (take(null))
            return Value();
        if (const auto braced = take(date))
            return dateLiteral(braced->mid(1).chopped(1).trimmed());
        return {};
    }

    static QDate dateLiteral(const QString& text)
    {
        const QDate date = text.startsWith('^')
                               ? QDate::fromString(text.mid(1).replace('/', '-').replace('.', '-'), u"yyyy-M-d")
                               : parseDate(text);
        // Blanks and separators alone, as in {} or {  /  /  }, give an invalid date that stands
        // for an empty one. Anything else that yields no date is an error, such as {^2026-13-01}.
        if (!date.isValid() && text.contains(QRegularExpression("[^ ./-]")))
            throw Error(QString("неверная дата \"%1\"").arg(text));
        return date;
    }

    QString m_text;
    qsizetype m_position = 0;
    int m_depth = 0;
};

} // namespace

Expression::Node parseExpression(const QString& text)
{
    return Parser(text).parseAll();
}

} // namespace kelmgz
