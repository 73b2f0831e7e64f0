// The budget classification of a row, by which a "БД" link selects rows of a scheme's budget data table.
#pragma once

#include "base/schemes/scheme.h"
#include "platform/expression/expression.h"

#include <memory>

namespace kelmgz {

class BudgetCodes {
public:
    /// A code comes from the row's classification field, or else from a text column whose caption names it ("РП",
    /// "КОСГУ" and so on). Where the row has none, the scheme's default stands in.
    BudgetCodes(const Scheme& scheme, const Row& row);

    /// An empty code selects everything; a section or a КОСГУ code that ends in zeros selects its whole group.
    bool selects(const Row& budgetRow) const;

private:
    QMap<QString, QString> m_codes; ///< by field; none is empty
};

/// What a "БД" link reads from a row of the budget data table: a field ("PLAN"), as it is stored, or an expression over
/// the fields ("SUM1+SUM2").
class BudgetFieldExpression {
public:
    explicit BudgetFieldExpression(const QString& text);

    /// Throws ExpressionError for a text that is neither a field of the row nor an expression over its fields.
    Value valueIn(const Row& budgetRow) const;

private:
    QString m_text;
    mutable std::shared_ptr<const Expression> m_expression; ///< parsed at the first row that lacks such a field
};

/// `rk`, `rasd`, `cst`, `pvid`, `cstv` and `st`: "ПВР" stands before "ВР", which is a part of it.
const QStringList& classificationFields();

} // namespace kelmgz
