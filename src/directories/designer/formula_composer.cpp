/*
 * Builds one column's formula as a list of pieces, each an operand with the signs before and after
 * it. Choosing a result row with "=" reads its formula into pieces, further operators add or
 * remove pieces, and composed() rebuilds the expression from them. addFormula() puts the finished
 * text into the operand row, and writeTo() compares the rows with `m_stored` to find what changed.
 * The first rows of `m_operands` run parallel to `m_stored`, so rows for constants may be added
 * only at the end.
 */
#include "directories/designer/formula_composer.h"

namespace kelmgz::directories {

namespace {

/// "()*" and "()/" put all that stands before them into parentheses.
bool encloses(const QString& sign)
{
    return sign.startsWith("()");
}

QString expressionOf(const QString& formula)
{
    return formula.section('{', 0, 0).trimmed();
}

QString conditionOf(const QString& formula)
{
    // From "3+4 {5>0}" expressionOf() takes "3+4" and this takes "5>0".
    return formula.section('{', 1).remove('}').trimmed();
}

/// The constant in its angle brackets; empty when the text is no number.
QString constantOperand(QString text)
{
    // A text of "1 000,5" becomes <1000.5>, and "12," loses its final point and becomes <12>.
    text.remove(' ').replace(',', '.');
    if (text.endsWith('.'))
        text.chop(1);
    return Decimal::parse(text) ? '<' + text + '>' : QString();
}

} // namespace

FormulaComposer::FormulaComposer(const Scheme& scheme)
{
    for (const SchemeColumn& column : scheme.columns()) {
        if (column.number < 2 || !column.descriptor.isNumeric())
            continue;
        const QString number = QString::number(column.number);
        m_stored << column.formula;
        m_operands.append({Operand::Kind::Column, number.rightJustified(2) + '.' + column.caption.left(250), number,
                           column.formula.text()});
    }
    // `m_stored` keeps its entries when the list is cleared, which is why order() and writeTo()
    // bound their loops by both sizes.
    if (m_operands.size() < 2)
        m_operands.clear();
    else
        m_operands.append({Operand::Kind::ConstantEntry, "   константа", {}, {}});
}

const QStringList& FormulaComposer::operators()
{
    static const QStringList signs{"",   "=",  "+",  "-",  "*",  "/",  "(",  "+(", "-(",  "*(", "/(",
                                   "+)", "-)", "*)", "/)", ")+", ")-", ")*", ")/", "()*", "()/"};
    return signs;
}

QString FormulaComposer::operatorOf(int row) const
{
    QStringList signs(row == m_result ? 1 : 0, "=");
    for (const Piece& piece : m_pieces) {
        if (piece.operand == m_operands[row].text)
            signs << piece.before + piece.after;
    }
    return signs.join(' ');
}

QRegularExpressionMatch FormulaComposer::itemOf(int row) const
{
    if (m_operands[row].kind != Operand::Kind::Column)
        return {};
    // The lookbehind keeps column 3 from matching inside 13>0.
    return QRegularExpression(R"((?<!\d))" + m_operands[row].text + R"(\s*[<>#=]\s*0)").match(m_condition);
}

QString FormulaComposer::conditionItemOf(int row) const
{
    return itemOf(row).captured();
}

// Refuses every sign until a result is chosen. With no text yet, a sign that needs a left side is
// refused; after some text a bare "(" is, as no operator would join it to what precedes. A second
// group cannot be opened inside an open one: after 3+(4 the sign "*(" is refused and "+)" is
// accepted.
bool FormulaComposer::isAllowed(const QString& sign) const
{
    static const QRegularExpression needsLeftSide(R"(^([*/)]|\(\)))");
    const QString text = composed();
    if (m_result < 0 || (text.isEmpty() ? sign.contains(needsLeftSide) : sign == "("))
        return false;
    if (encloses(sign))
        return true;
    const bool open = text.count('(') > text.count(')');
    return sign.contains(')') ? text.contains('(') : !(sign.contains('(') && open);
}

bool FormulaComposer::applyOperator(int row, const QString& sign, const QString& constant)
{
    const Operand::Kind kind = m_operands[row].kind;
    // Handled before isAllowed(), which would refuse it while no result is chosen.
    if (sign == "=") {
        if (kind == Operand::Kind::Column)
            chooseResult(row);
        return kind == Operand::Kind::Column;
    }
    if (!isAllowed(sign))
        return false;
    if (kind == Operand::Kind::ConstantEntry) {
        if (sign.isEmpty() || constantOperand(constant).isEmpty())
            return false;
        append(sign, m_operands[constantRow(constantOperand(constant))].text);
    } else if (sign.isEmpty() && row == m_result) {
        clear();
        m_result = -1;
    } else {
        // An operand already in use moves to the end: giving "+" to 3 in 3+4 yields 4+3.
        m_pieces.removeIf([&](const Piece& piece) { return piece.operand == m_operands[row].text; });
        if (!sign.isEmpty())
            append(sign, m_operands[row].text);
    }
    m_expression = composed();
    return true;
}

void FormulaComposer::chooseResult(int row)
{
    clear();
    m_result = row;
    const ColumnFormula stored(m_operands[row].formula, m_operands[row].text.toInt());
    m_expression = expressionOf(stored.text());
    m_condition = conditionOf(stored.text());
    // A formula that is not computed leaves no pieces, so the next accepted operator replaces its
    // text instead of adding to it.
    if (stored.isComputed())
        formula(m_expression);
}

/// Reads an expression back into pieces. They keep every sign, so that composing them gives the same text.
void FormulaComposer::formula(const QString& text)
{
    QString signs;
    // "(3+4)*5" gives "(" before 3, "+" before 4 and ")*" before 5. A first operand without a sign
    // gets "+", which composed() leaves out again. Signs behind the last operand have no next
    // piece to go to and end up in its `after`.
    for (const FormulaToken& token : formulaTokens(text)) {
        if (token.kind == FormulaToken::Kind::Constant)
            constantRow(token.text);
        if (token.kind == FormulaToken::Kind::Column || token.kind == FormulaToken::Kind::Constant)
            m_pieces.append({signs.isEmpty() ? "+" : std::exchange(signs, {}), token.text, {}});
        else
            signs += token.text;
    }
    if (!m_pieces.isEmpty())
        m_pieces.last().after = signs;
}

int FormulaComposer::constantRow(const QString& text)
{
    const auto row = std::ranges::find(m_operands, text, &Operand::text) - m_operands.begin();
    if (row == m_operands.size())
        m_operands.append({Operand::Kind::Constant, text, text, {}});
    return static_cast<int>(row);
}

void FormulaComposer::append(const QString& sign, const QString& operand)
{
    const bool closesBehind = sign.endsWith(')');
    m_pieces.append({closesBehind ? sign.chopped(1) : sign, operand, closesBehind ? ")" : ""});
}

QString FormulaComposer::composed() const
{
    QString text;
    for (const Piece& piece : m_pieces) {
        // With 3+4 composed so far, "()*" and 5 give (3+4)*5; back() is the operator that follows
        // the parentheses.
        if (encloses(piece.before))
            text = '(' + text + ')' + piece.before.back();
        else if (!text.isEmpty() || piece.before != "+")
            text += piece.before;
        text += piece.operand + piece.after;
    }
    return text;
}

void FormulaComposer::applyComparison(int row, const QString& comparison)
{
    const bool wanted = !comparison.isEmpty() && row != m_result && m_operands[row].kind == Operand::Kind::Column;
    const QString item = wanted ? m_operands[row].text + comparison : QString();
    if (const QRegularExpressionMatch former = itemOf(row); former.hasMatch())
        m_condition.replace(former.capturedStart(), former.capturedLength(), item);
    else
        m_condition += '+' + item;

    // Splitting and joining drops the empty parts that a removed item or an empty condition
    // leaves: taking 3>0 out of "3>0 + 4<0" gives "4<0".
    QStringList items;
    for (const QString& part : m_condition.split('+')) {
        if (!part.trimmed().isEmpty())
            items << part.trimmed();
    }
    m_condition = items.join(" + ");
}

void FormulaComposer::clear()
{
    m_pieces.clear();
    m_expression.clear();
    m_condition.clear();
}

void FormulaComposer::addFormula()
{
    if (m_expression.isEmpty() && !m_condition.isEmpty())
        throw Error("Ошибка в выражении.\nНе задана форула.");
    if (m_expression.count('(') != m_expression.count(')'))
        throw Error("Ошибка в выражении.\nКоличества ( ) не равны.");
    if (m_result < 0)
        return;
    Operand& result = m_operands[m_result];
    // An unchanged formula returns here and keeps its present spelling, so writeTo() does not see
    // a change of spaces alone.
    if (m_expression == expressionOf(result.formula) && m_condition == conditionOf(result.formula))
        return;
    const ColumnFormula composed(m_condition.isEmpty() ? m_expression : m_expression + " {" + m_condition + '}',
                                 result.text.toInt());
    if (composed.isMalformed())
        throw Error("Ошибка в выражении.\n" + composed.text());
    result.formula = composed.text();
}

EvaluationOrder FormulaComposer::order() const
{
    QList<ColumnFormula> formulas = m_stored;
    // Puts the formulas accepted by addFormula() in place of the loaded ones.
    for (int row = 0; row < formulas.size() && row < m_operands.size(); ++row)
        formulas[row] = {m_operands[row].formula, formulas[row].column()};
    return formulpp(formulas);
}

bool FormulaComposer::isOrder(const QString& text) const
{
    // toInt() gives 0 for a word that is no number, and 0 matches no column because the stored
    // ones start at 2. An empty text passes.
    return std::ranges::all_of(text.split(' ', Qt::SkipEmptyParts), [&](const QString& word) {
        return std::ranges::count(m_stored, word.toInt(), &ColumnFormula::column) > 0;
    });
}

void FormulaComposer::writeTo(Row& scheme, const QString& order) const
{
    for (int row = 0; row < m_stored.size() && row < m_operands.size(); ++row) {
        if (m_operands[row].formula != m_stored[row].text())
            scheme.set(formulaField(m_stored[row].column()), m_operands[row].formula);
    }
    scheme.set("p_formul", order.simplified());
}

} // namespace kelmgz::directories
