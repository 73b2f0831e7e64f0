/*
 * Turns the text of a formula into tokens in reverse Polish order, and adjusts their references
 * when the formula is copied or rows come and go. Parser walks the text by recursive descent: its
 * methods share m_place, take what they recognise there and append their token after those of
 * their operands. An alternative that does not fit returns false and consumes at most blanks, so
 * the next one can try; input that fits none throws Error.
 */
#include "platform/workbook/formula.h"

#include "platform/values/error.h"
#include "platform/workbook/xls/bytes.h"

#include <QRegularExpression>

namespace kelmgz::workbook {
namespace {

using xls::Bytes;

struct Function {
    const char* english;
    const char* russian;
    int number; ///< in the file format
    int least;
    int most;
    bool takesCells = false;
};

constexpr int manyArguments = 30;
constexpr Function sumFunction{"SUM", "СУММ", 4, 1, manyArguments, true};
constexpr Function functions[] = {
    sumFunction,
    {"COUNT", "СЧЁТ", 0, 1, manyArguments, true},
    {"IF", "ЕСЛИ", 1, 2, 3},
    {"ISERROR", "ЕОШИБКА", 3, 1, 1},
    {"AVERAGE", "СРЗНАЧ", 5, 1, manyArguments, true},
    {"MIN", "МИН", 6, 1, manyArguments, true},
    {"MAX", "МАКС", 7, 1, manyArguments, true},
    {"ROW", "СТРОКА", 8, 0, 1, true},
    {"SQRT", "КОРЕНЬ", 20, 1, 1},
    {"ABS", "ABS", 24, 1, 1},
    {"INT", "ЦЕЛОЕ", 25, 1, 1},
    {"ROUND", "ОКРУГЛ", 27, 2, 2},
    {"MID", "ПСТР", 31, 3, 3},
    {"LEN", "ДЛСТР", 32, 1, 1},
    {"VALUE", "ЗНАЧЕН", 33, 1, 1},
    {"AND", "И", 36, 1, manyArguments, true},
    {"OR", "ИЛИ", 37, 1, manyArguments, true},
    {"NOT", "НЕ", 38, 1, 1},
    {"MOD", "ОСТАТ", 39, 2, 2},
    {"TEXT", "ТЕКСТ", 48, 2, 2},
    {"DAY", "ДЕНЬ", 67, 1, 1},
    {"MONTH", "МЕСЯЦ", 68, 1, 1},
    {"YEAR", "ГОД", 69, 1, 1},
    {"LEFT", "ЛЕВСИМВ", 115, 1, 2},
    {"RIGHT", "ПРАВСИМВ", 116, 1, 2},
    {"TRIM", "СЖПРОБЕЛЫ", 118, 1, 1},
    {"ISBLANK", "ЕПУСТО", 129, 1, 1},
    {"COUNTA", "СЧЁТЗ", 169, 1, manyArguments, true},
    {"PRODUCT", "ПРОИЗВЕД", 183, 1, manyArguments, true},
    {"TRUNC", "ОТБР", 197, 1, 2},
    {"ROUNDUP", "ОКРУГЛВВЕРХ", 212, 2, 2},
    {"ROUNDDOWN", "ОКРУГЛВНИЗ", 213, 2, 2},
    {"CONCATENATE", "СЦЕПИТЬ", 336, 1, manyArguments},
    {"POWER", "СТЕПЕНЬ", 337, 2, 2},
    {"SUMIF", "СУММЕСЛИ", 345, 2, 3},
    {"COUNTIF", "СЧЁТЕСЛИ", 346, 2, 2},
};

struct Operator {
    const char* sign;
    int strength;
    int code;
};

/// Longer signs stand before their beginnings.
constexpr Operator operators[] = {{"<=", 1, 0x0A}, {">=", 1, 0x0C}, {"<>", 1, 0x0E}, {"<", 1, 0x09},
                                  {"=", 1, 0x0B},  {">", 1, 0x0D},  {"&", 2, 0x08},  {"+", 3, 0x03},
                                  {"-", 3, 0x04},  {"*", 4, 0x05},  {"/", 4, 0x06},  {"^", 5, 0x07}};

// Unnamed values count on from the one before: Minus is 0x13, Percent 0x14, Brackets 0x15 and
// VariableCall 0x42. They are written into the tokens as they are, so a name put in between would
// shift those after it.
enum Code { Plus = 0x12, Minus, Percent, Brackets, Text = 0x17, Number = 0x1F, FixedCall = 0x41, VariableCall };

QByteArray callOf(const Function& function, int count)
{
    // A fixed number of arguments is not stored: ROUND gives FixedCall and 27, while IF, with 2 or
    // 3, also puts the count before its number.
    if (function.least == function.most)
        return Bytes().u8(FixedCall).u16(function.number);
    return Bytes().u8(VariableCall).u8(count).u16(function.number);
}

class Parser {
public:
    explicit Parser(const QString& text)
        : m_text(text)
    {
    }

    Formula formula()
    {
        take("=");
        expression();
        require(m_text.sliced(m_place).trimmed().isEmpty());
        return std::move(m_formula);
    }

private:
    static constexpr int maxDepth = 200;

    void require(bool condition) const
    {
        if (!condition)
            throw Error("Ошибка в формуле " + m_text);
    }

    void skipBlanks()
    {
        while (m_place < m_text.size() && m_text[m_place].isSpace())
            ++m_place;
    }

    bool take(const char* sign)
    {
        skipBlanks();
        if (!QStringView(m_text).sliced(m_place).startsWith(QLatin1String(sign)))
            return false;
        m_place += static_cast<qsizetype>(strlen(sign));
        return true;
    }

    QRegularExpressionMatch take(const QRegularExpression& form)
    {
        skipBlanks();
        // Without the anchor the search could match further along and skip what stands between. A
        // failed match has length 0 and leaves m_place alone.
        auto match =
            form.match(m_text, m_place, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        m_place += match.capturedLength();
        return match;
    }

    void add(const QByteArray& bytes) { m_formula.tokens.push_back({bytes}); }

    void expression(int weakest = 1)
    {
        signedOperand();
        while (const Operator* sign = takeOperator(weakest)) {
            // The right operand takes only stronger operators, so equal ones group from the left,
            // "^" included: "8-3-2" becomes 8 3 - 2 -, and "2+3*4" becomes 2 3 4 * +.
            expression(sign->strength + 1);
            add(Bytes().u8(sign->code));
        }
    }

    const Operator* takeOperator(int weakest)
    {
        const auto found = std::ranges::find_if(
            operators, [&](const Operator& sign) { return sign.strength >= weakest && take(sign.sign); });
        return found == std::end(operators) ? nullptr : found;
    }

    void signedOperand()
    {
        // Brackets, arguments and repeated signs all nest through here, so one counter limits the
        // depth of the recursion.
        require(++m_depth < maxDepth);
        if (const bool minus = take("-"); minus || take("+")) {
            signedOperand();
            // The sign is applied before any operator that follows: "-2^2" is (-2)^2, that is 4.
            add(Bytes().u8(minus ? Minus : Plus));
        } else {
            require(brackets() || call() || reference() || constant());
            if (take("%"))
                add(Bytes().u8(Percent));
        }
        --m_depth;
    }

    bool brackets()
    {
        if (!take("("))
            return false;
        expression();
        require(take(")"));
        add(Bytes().u8(Brackets));
        return true;
    }

    bool call()
    {
        static const QRegularExpression form(R"((\p{L}+)\s*\()");
        const QString name = take(form).captured(1).toUpper();
        if (name.isEmpty())
            return false;
        const auto function = std::ranges::find_if(
            functions, [&](const Function& known) { return name == known.english || name == known.russian; });
        // The name and its opening bracket are already consumed, so an unknown name has to end in
        // an error, not in another try.
        require(function != std::end(functions));
        const int count = take(")") ? 0 : arguments(*function);
        require(count >= function->least && count <= function->most);
        add(callOf(*function, count));
        return true;
    }

    int arguments(const Function& function)
    {
        int count = 0;
        do {
            expression();
            // When the last token is a reference, it is the whole argument, since an operator,
            // sign or bracket would have added a token after it. In "SUM(A1;B1+1)" only A1 is
            // passed as cells.
            if (auto& bare = m_formula.tokens.back().reference; bare && function.takesCells)
                bare->byValue = false;
            ++count;
        } while (take(",") || take(";"));
        require(take(")"));
        return count;
    }

    bool reference()
    {
        static const QRegularExpression form(R"((\$?)([A-Za-z]+)(\$?)(\d+)(?::(\$?)([A-Za-z]+)(\$?)(\d+))?)");
        const auto match = take(form);
        if (!match.hasMatch())
            return false;
        const auto range = Range::parse(match.captured().remove('$'));
        require(range.has_value());
        const bool isArea = match.hasCaptured(6);
        // An empty group means no "$": in "$B3" the row follows a copy and the column stays. A
        // single cell repeats the flags of its top and left for its bottom and right.
        const auto relative = [&](int group) { return match.capturedLength(group) == 0; };
        m_formula.tokens.push_back({.reference = Reference{.range = *range,
                                                           .isArea = isArea,
                                                           .byValue = !isArea,
                                                           .relativeTop = relative(3),
                                                           .relativeLeft = relative(1),
                                                           .relativeBottom = relative(isArea ? 7 : 3),
                                                           .relativeRight = relative(isArea ? 5 : 1)}});
        return true;
    }

    bool constant()
    {
        // A doubled quote counts as one of the 255 characters; a longer text does not match and
        // ends in an error. Numbers carry no sign here, as signedOperand() has taken it.
        static const QRegularExpression form(R"re((\d+\.?\d*|\.\d+)|"((?:[^"]|""){0,255})")re");
        const auto match = take(form);
        if (match.hasCaptured(1))
            add(Bytes().u8(Number).f64(match.captured(1).toDouble()));
        else if (match.hasMatch())
            add(Bytes().u8(Text).shortText(match.captured(2).replace("\"\"", "\"")));
        return match.hasMatch();
    }

    QString m_text;
    qsizetype m_place = 0;
    int m_depth = 0;
    Formula m_formula;
};

} // namespace

Formula Formula::parse(const QString& text)
{
    return Parser(text).formula();
}

Formula Formula::copiedDown(int rows) const
{
    Formula copy = *this;
    for (Token& token : copy.tokens) {
        if (!token.reference || token.reference->wholeColumns)
            continue;
        Range& range = token.reference->range;
        range.top += token.reference->relativeTop ? rows : 0;
        range.bottom += token.reference->relativeBottom ? rows : 0;
        if (range.top > range.bottom) {
            // A moving edge can pass a fixed one: A$5:A6 copied 3 rows up gives 5 and 3, swapped
            // to 3 and 5. The flags go with their edges, so that a further copy moves the same
            // one.
            std::swap(range.top, range.bottom);
            std::swap(token.reference->relativeTop, token.reference->relativeBottom);
        }
        token.reference->lost |= range.top < 1;
    }
    return copy;
}

void Formula::follow(RowShift shift, SheetId changed, SheetId home)
{
    for (Token& token : tokens) {
        auto& reference = token.reference;
        // Unlike in copiedDown(), "$" makes no difference, because the cells themselves move.
        // ownSheet stands for `home`, and a reference that is once lost stays lost through later
        // shifts.
        if (reference && !reference->wholeColumns
            && (reference->sheet == ownSheet ? home : reference->sheet) == changed)
            reference->lost |= !shift.apply(reference->range.top, reference->range.bottom);
    }
}

QByteArray sumCall(int count)
{
    // SUM takes a varying number of operands, so its call carries the count.
    return callOf(sumFunction, count);
}

} // namespace kelmgz::workbook
