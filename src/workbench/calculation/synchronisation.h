// Bringing the rows of a working table into line with its row template.
#pragma once

#include "workbench/calculation/value_columns.h"

namespace kelmgz::workbench {

/// Every row takes the links, the wiring, the codes and the fixed values of its template row; rows that the template
/// has lost go, and its new ones come. Returns whether any did. The columns in `keptColumns` keep their values.
bool synchronise(const Scheme& scheme, std::vector<Row>& rows, const std::vector<Row>& templateRows,
                 const QSet<int>& keptColumns);

/// A column whose formula names a column of another table links each row without a link to its own number there.
void applyLinkDefaults(std::vector<Row>& rows, const QList<ValueColumn>& columns);

/// The total references of each row become those of the template row of the same number.
void copyTotalWiring(std::vector<Row>& rows, const std::vector<Row>& templateRows);

} // namespace kelmgz::workbench
