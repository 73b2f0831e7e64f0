// The recalculation of a working table: a function of a scheme, a template, rows and a source of linked values.
#pragma once

#include "workbench/calculation/linked_values.h"

namespace kelmgz::workbench {

struct Calculation {
    const Scheme& scheme;
    const std::optional<std::vector<Row>>& templateRows; ///< the live ones; nothing when the template is missing
    LinkSources& sources;
    TableContext context;
    LinkMode mode = LinkMode::Check;
    QSet<int> keptColumns; ///< fixed columns that keep their consolidated values
};

struct Recalculated {
    std::vector<Row> rows;
    LinkReport links;
    QList<Problem> formulaProblems;
    QList<int> rowsWithBadText; ///< the numbers of the rows whose text formula failed
    bool reshaped = false;      ///< the template has gained or lost rows
    bool hasLinks = false;
};

/// `rows` are the live rows. Throws Error when a result does not fit its column.
Recalculated recalculate(const Calculation& calculation, std::vector<Row> rows);

/// `kon_summ`: the sum of the magnitudes of all numbers, which tells whether a recalculation has changed any.
Decimal kon_summ(const std::vector<Row>& rows);

} // namespace kelmgz::workbench
