// The column formula in a scheme's field `F_n`, and its evaluation over the number columns of a row.
//
//   formula    = nothing | "№" | the column's own number | table code "," column | sum ["{" condition "}"]
//   sum        = column numbers and <constants> joined by + - * / and parentheses
//   condition  = items such as 3>0, 3<0, 3#0, 3=0 or calc_mark, joined by "+", "and" or "or"
//
// Blanks and letter case carry no meaning.
#pragma once

#include "platform/tables/row.h"
#include "platform/values/error.h"

#include <functional>

namespace kelmgz {

/// A formula cannot be evaluated. The number is shown in the title of the message.
class FormulaError : public Error {
public:
    enum Number { Syntax = 1, MissingColumn = 2, Overflow = 3 };

    FormulaError(Number number, const QString& formula);
    int number() const { return m_number; }

private:
    Number m_number;
};

struct FormulaToken {
    enum class Kind {
        Column,
        Constant,   ///< with its angle brackets
        Comparison, ///< a sign with the zero behind it
        Word,       ///< "and", "or", "not" or "calc_mark"
        Sign,       ///< any other character
    };
    Kind kind = Kind::Sign;
    QString text;
};

/// The tokens of a formula that is no link, in lower case. Never fails.
QList<FormulaToken> formulaTokens(const QString& text);

class ColumnFormula {
public:
    enum class Kind {
        Empty,
        RunningNumber,
        OwnNumber,  ///< a number column that is entered by hand
        Link,       ///< the same row of another table
        Expression, ///< the only kind that is computed; it may be malformed
    };

    ColumnFormula() = default;
    /// Never fails: a malformed expression throws when it is evaluated.
    ColumnFormula(const QString& text, int column);

    Kind kind() const { return m_kind; }
    /// As stored, without blanks around it.
    const QString& text() const { return m_text; }
    int column() const { return m_column; }
    bool isComputed() const { return m_kind == Kind::Expression; }
    bool isMalformed() const { return isComputed() && !m_program; }
    bool hasCondition() const { return isComputed() && m_text.contains('{'); }

    /// The table code of a link.
    QString linkedTable() const { return m_text.section(',', 0, 0).trimmed(); }
    /// The cell link that a link formula gives to a row without one of its own.
    QString linkForRow(int rowNumber) const { return m_text + ',' + QString::number(rowNumber); }

    /// The columns that the sum refers to, and with `References::All` those of the condition too.
    enum class References { Operands, All };
    QList<int> references(References which) const;

    /// Throws FormulaError when the expression is malformed or names a number column that the layout lacks.
    void check(const Layout& layout) const;
    /// Whether the row meets the condition; every row does when there is none. Throws FormulaError.
    bool appliesTo(const Row& row) const;
    /// The value of the sum, whatever the condition; nothing when a divisor is zero. Throws FormulaError.
    std::optional<Decimal> evaluate(const Row& row) const;

    /// The text in lower case and without needless blanks, with every column number replaced by `newNumber`.
    /// Empty when a column that it refers to gets the number 0.
    QString renumbered(const std::function<int(int)>& newNumber) const;

    struct Program;

private:
    const Program& program() const;
    Decimal columnValue(const Row& row, const QString& field) const;

    QString m_text;
    int m_column = 0;
    Kind m_kind = Kind::Empty;
    std::shared_ptr<const Program> m_program; ///< null unless the text is a sound expression
};

/// Applies "+", "-", "*" or "/"; nothing for a zero divisor and for any other sign.
std::optional<Decimal> combine(const Decimal& left, QChar operation, const Decimal& right);

} // namespace kelmgz
