// `formulpp`: the order in which the formula columns of a scheme are computed.
#pragma once

#include "base/schemes/column_formula.h"

namespace kelmgz::directories {

struct EvaluationOrder {
    QList<int> columns;
    /// A column and a later one that it needs. Only formulas that refer to each other in a circle have any.
    QList<std::pair<int, int>> conflicts;

    /// The value of `p_formul`.
    QString text() const;
};

/// `formulas` are those of the number columns, in column order; empty ones are left out.
EvaluationOrder formulpp(const QList<ColumnFormula>& formulas);

} // namespace kelmgz::directories
