// The budget classification of a row, by which a "БД" link selects rows of a scheme's budget data table.
#pragma once

#include "base/schemes/scheme.h"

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

/// `rk`, `rasd`, `cst`, `pvid`, `cstv` and `st`: "ПВР" stands before "ВР", which is a part of it.
const QStringList& classificationFields();

} // namespace kelmgz
