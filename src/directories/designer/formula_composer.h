// The rules of the designer's formula page: a formula is put together by giving operators to the rows of a list.
#pragma once

#include "base/schemes/scheme.h"
#include "directories/designer/evaluation_order.h"

namespace kelmgz::directories {

/// A row of the operand list `cformul`.
struct Operand {
    enum class Kind { Column, ConstantEntry, Constant };

    Kind kind = Kind::Column;
    QString label;
    QString text;    ///< as a formula writes it: "3" or "<100>"
    QString formula; ///< of a column
};

class FormulaComposer {
public:
    /// Lists the number columns; with fewer than two there is nothing to compose, and the list is empty.
    explicit FormulaComposer(const Scheme& scheme);

    static const QStringList& operators();

    const QList<Operand>& operands() const { return m_operands; }
    /// What the list shows beside a row.
    QString operatorOf(int row) const;
    QString conditionItemOf(int row) const;

    /// The row of the column whose formula is being composed; -1 for none.
    int resultRow() const { return m_result; }
    const QString& expression() const { return m_expression; }
    const QString& condition() const { return m_condition; }

    /// "=" chooses the result column and reads its formula back, the empty operator takes a row out, any other puts it
    /// at the end. `constant` is the text of the constant box. False, with nothing changed, when that makes no sense.
    bool applyOperator(int row, const QString& sign, const QString& constant = {});
    /// ">0", "<0", "#0" or "=0"; an empty comparison removes the row's item.
    void applyComparison(int row, const QString& comparison);
    void setCondition(const QString& text) { m_condition = text.trimmed(); }
    void clear();

    /// Makes the composed text the formula of the result column; throws Error when it is unsound.
    void addFormula();

    EvaluationOrder order() const;
    /// Whether every word is the number of a listed column.
    bool isOrder(const QString& text) const;
    /// Writes the formulas that were changed, and the order, into a scheme row.
    void writeTo(Row& scheme, const QString& order) const;

private:
    /// One operand of the expression with the signs around it.
    struct Piece {
        QString before;
        QString operand;
        QString after;
    };

    bool isAllowed(const QString& sign) const;
    void chooseResult(int row);
    void formula(const QString& text);
    int constantRow(const QString& text);
    void append(const QString& sign, const QString& operand);
    QString composed() const;
    QRegularExpressionMatch itemOf(int row) const;

    QList<ColumnFormula> m_stored; ///< of the number columns, as the scheme has them
    QList<Operand> m_operands;
    QList<Piece> m_pieces;
    int m_result = -1;
    QString m_expression;
    QString m_condition;
};

} // namespace kelmgz::directories
