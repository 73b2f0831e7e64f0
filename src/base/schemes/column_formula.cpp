/*
 * Turns the text of a column formula into a small postfix program when the formula is built, and
 * runs that program on one row at a time. The text is cut into tokens, on which the parser,
 * references() and renumbered() all work. Building does not reject malformed text: program()
 * reports it later, when check(), appliesTo() or evaluate() asks for the program. The condition
 * has to be tested with appliesTo(), since evaluate() looks only at the sum.
 */
#include "base/schemes/column_formula.h"

namespace kelmgz {

// "1-2*3{4>0}" has the steps n_1, n_2, n_3, *, - and one alternative with one test. The
// alternatives start with a single empty one, which always holds, so a formula without a condition
// applies to every row.
struct ColumnFormula::Program {
    /// One step of the sum in postfix order: an operator, or else a field, or else a constant.
    struct Step {
        QChar operation;
        QString field;
        Decimal constant;
    };
    /// Without a field it tests the mark of a total row.
    struct Test {
        QString field;
        QChar comparison;
        bool negated = false;
    };

    std::vector<Step> steps;
    /// The condition holds when all tests of one alternative do.
    std::vector<std::vector<Test>> alternatives{1};
};

namespace {

using Program = ColumnFormula::Program;
using TokenKind = FormulaToken::Kind;

QString fieldOfToken(const QString& column)
{
    return "n_" + QString::number(column.toInt());
}

// Recursive descent that takes tokens from the front. A method that returns false may leave half a
// program behind, which run() then discards.
class Parser {
public:
    explicit Parser(const QString& text)
        : m_tokens(formulaTokens(text))
    {
    }

    /// Null for a malformed text.
    std::shared_ptr<const Program> run()
    {
        // The length of a stored formula also bounds the depth of the recursion.
        constexpr int longestFormula = 254;
        // Tokens left over make the text malformed, like the bracket in "1+2)".
        const bool sound = m_tokens.size() <= longestFormula && sum() && (!take("{") || (condition() && take("}")))
                           && m_tokens.isEmpty();
        return sound ? std::make_shared<Program>(std::move(m_program)) : nullptr;
    }

private:
    bool take(const QString& text)
    {
        if (m_tokens.isEmpty() || m_tokens.first().text != text)
            return false;
        m_tokens.removeFirst();
        return true;
    }

    /// The text of the next token when it is of that kind, else nothing.
    QString take(TokenKind kind)
    {
        return !m_tokens.isEmpty() && m_tokens.first().kind == kind ? m_tokens.takeFirst().text : QString();
    }

    bool chain(bool (Parser::*operand)(), QChar first, QChar second)
    {
        if (!(this->*operand)())
            return false;
        while (true) {
            const QChar operation = take(first) ? first : take(second) ? second : QChar();
            if (operation.isNull())
                return true;
            if (!(this->*operand)())
                return false;
            // Pushed after its second operand, so operators of equal rank group from the left:
            // 1-2-3 becomes n_1, n_2, -, n_3, -.
            m_program.steps.push_back({operation, {}, {}});
        }
    }

    bool sum() { return chain(&Parser::product, '+', '-'); }
    bool product() { return chain(&Parser::factor, '*', '/'); }

    bool factor()
    {
        if (take("+"))
            return factor();
        if (take("-")) {
            // There is no step for a sign: -1 is computed as 0 - n_1, with an empty step for the
            // 0.
            m_program.steps.push_back({});
            const bool sound = factor();
            m_program.steps.push_back({'-', {}, {}});
            return sound;
        }
        if (take("("))
            return sum() && take(")");
        if (const QString column = take(TokenKind::Column); !column.isEmpty()) {
            m_program.steps.push_back({{}, fieldOfToken(column), {}});
            return true;
        }
        // Numbers stand in angle brackets: <2> is the number 2, a bare 2 is column 2.
        const auto constant = Decimal::parse(take(TokenKind::Constant).remove('<').remove('>'));
        m_program.steps.push_back({{}, {}, constant.value_or(0)});
        return constant.has_value();
    }

    bool condition()
    {
        while (test()) {
            // "or" opens a new alternative, while "+" and "and" add to the current one, so "and"
            // binds tighter: 1>0 or 2>0 and 3=0 gives one alternative with 1>0 and another with
            // 2>0 and 3=0.
            if (take("or"))
                m_program.alternatives.emplace_back();
            else if (!take("+") && !take("and"))
                return true;
        }
        return false;
    }

    bool test()
    {
        const bool negated = take("not") || take("!");
        if (take("calc_mark")) {
            m_program.alternatives.back().push_back({{}, {}, negated});
            return true;
        }
        const QString column = take(TokenKind::Column);
        const QString comparison = take(TokenKind::Comparison);
        if (column.isEmpty() || comparison.isEmpty())
            return false;
        m_program.alternatives.back().push_back({fieldOfToken(column), comparison[0], negated});
        return true;
    }

    QList<FormulaToken> m_tokens;
    Program m_program;
};

bool comparesWithZero(const Decimal& value, QChar comparison)
{
    const int sign = value.sign();
    // The last case serves both = and #: for the value 5, = gives false and # gives true.
    return comparison == '>' ? sign > 0 : comparison == '<' ? sign < 0 : (comparison == '=') == (sign == 0);
}

ColumnFormula::Kind kindOf(const QString& text, int column)
{
    using Kind = ColumnFormula::Kind;
    if (text.isEmpty())
        return Kind::Empty;
    if (text == "№")
        return Kind::RunningNumber;
    if (text == QString::number(column))
        return Kind::OwnNumber;
    // A single comma that is not at the start makes a link; constants use a point. A bare 3 is the
    // own number in column 3 but an expression in column 4.
    return text.count(',') == 1 && !text.startsWith(',') ? Kind::Link : Kind::Expression;
}

} // namespace

FormulaError::FormulaError(Number number, const QString& formula)
    : Error("Невозможно вычислить формулу " + formula)
    , m_number(number)
{
}

QList<FormulaToken> formulaTokens(const QString& text)
{
    // The groups are in the order of the kinds.
    static const QRegularExpression token(R"((\d+)|(<-?[\d.]+>)|([<>#=]0)|(and|or|not|calc_mark)|(.))");
    QList<FormulaToken> tokens;
    // One group matches for each token, and its index gives the kind. Spaces are gone by then, so
    // "4 > 0" yields the comparison ">0".
    for (const auto& match : token.globalMatch(text.toLower().simplified().remove(' ')))
        tokens.append({static_cast<TokenKind>(match.lastCapturedIndex() - 1), match.captured()});
    return tokens;
}

ColumnFormula::ColumnFormula(const QString& text, int column)
    : m_text(text.trimmed())
    , m_column(column)
    , m_kind(kindOf(m_text, column))
    , m_program(isComputed() ? Parser(m_text).run() : nullptr)
{
}

QList<int> ColumnFormula::references(References which) const
{
    QList<int> columns;
    if (m_kind == Kind::Link)
        return columns;
    // Taken from the tokens, not from the program, so a malformed text has references too.
    // 1+2{3>0} gives 1, 2 and 3 for All, but 1 and 2 for Operands.
    for (const FormulaToken& token : formulaTokens(which == References::All ? m_text : m_text.section('{', 0, 0))) {
        if (token.kind == TokenKind::Column && !columns.contains(token.text.toInt()))
            columns << token.text.toInt();
    }
    return columns;
}

const Program& ColumnFormula::program() const
{
    if (!m_program)
        throw FormulaError(FormulaError::Syntax, m_text);
    return *m_program;
}

Decimal ColumnFormula::columnValue(const Row& row, const QString& field) const
{
    const int index = row.layout().find(field);
    if (index < 0)
        throw FormulaError(FormulaError::MissingColumn, m_text);
    return row.number(index);
}

void ColumnFormula::check(const Layout& layout) const
{
    // Called for its exception, so that a syntax error is reported before a missing column. The
    // column that receives the result must exist as well.
    program();
    for (const int column : references(References::All) + QList{m_column}) {
        if (!layout.has("n_" + QString::number(column)))
            throw FormulaError(FormulaError::MissingColumn, m_text);
    }
}

bool ColumnFormula::appliesTo(const Row& row) const
{
    const auto passes = [&](const Program::Test& test) {
        // A row without the field calc_mark counts as no total row, so "not calc_mark" holds for
        // it.
        const bool holds = test.field.isEmpty() ? row.has("calc_mark") && row.logical("calc_mark")
                                                : comparesWithZero(columnValue(row, test.field), test.comparison);
        return holds != test.negated;
    };
    return std::ranges::any_of(program().alternatives,
                               [&](const auto& tests) { return std::ranges::all_of(tests, passes); });
}

std::optional<Decimal> ColumnFormula::evaluate(const Row& row) const
{
    std::vector<Decimal> stack;
    for (const Program::Step& step : program().steps) {
        if (step.operation.isNull()) {
            stack.push_back(step.field.isEmpty() ? step.constant : columnValue(row, step.field));
            continue;
        }
        // The right operand is on top. With 10, 4 and 2 in columns 1 to 3, 1-2*3 takes the stack
        // from 10 4 2 to 10 8 and then to 2.
        const Decimal right = stack.back();
        stack.pop_back();
        std::optional<Decimal> result;
        try {
            result = combine(stack.back(), step.operation, right);
        } catch (const Error&) {
            throw FormulaError(FormulaError::Overflow, m_text);
        }
        // A zero divisor anywhere in the sum leaves the row without a result; applyFormula()
        // decides what becomes of the field.
        if (!result)
            return std::nullopt;
        stack.back() = *result;
    }
    return stack.back();
}

QString ColumnFormula::renumbered(const std::function<int(int)>& newNumber) const
{
    // The digits of a link are not column references, so they are kept.
    if (m_kind == Kind::Link)
        return m_text.toLower().remove(' ');
    QString text;
    for (const FormulaToken& token : formulaTokens(m_text)) {
        if (token.kind == TokenKind::Column) {
            const int column = newNumber(token.text.toInt());
            // A new number of 0 gives up the whole formula, since the rest would no longer compute
            // the same.
            if (column == 0)
                return {};
            text += QString::number(column);
        } else if (token.text == "+" && text.contains('{')) {
            text += " + ";
        } else if (token.kind == TokenKind::Word && token.text != "calc_mark") {
            // The tokens hold no spaces between words, so these are put back: with each column
            // raised by 1, "1+2{3>0 and 4=0}" becomes "2+3{4>0 and 5=0}".
            text += (text.endsWith(' ') || text.endsWith('{') ? "" : " ") + token.text + ' ';
        } else {
            text += token.text;
        }
    }
    return text;
}

std::optional<Decimal> combine(const Decimal& left, QChar operation, const Decimal& right)
{
    switch (operation.unicode()) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    case '/':
        return right.isZero() ? std::nullopt : std::optional(left / right);
    default:
        return std::nullopt;
    }
}

} // namespace kelmgz
