// `drugie_tab`: the cell links of a working table, filled or checked.
#pragma once

#include "base/schemes/scheme.h"
#include "workbench/calculation/link_sources.h"

namespace kelmgz::workbench {

/// A message for the user; the calculation has gone on without what it is about.
struct Problem {
    QString text;
    QString title;
    bool operator==(const Problem&) const = default;
};

struct LinkReport {
    bool changedValues = false;
    QList<Problem> problems;
    QStringList deadLinks; ///< those that name a table or a column that does not exist
};

/// Writes the fields of the chosen unit of measure into the cells of the row that link to the unit: a number cell
/// takes the leading number of its text.
void takeUnit(const Scheme& scheme, Row& row, const Row& unit);

/// Expands the table per service when its scheme says so, then treats every linked cell.
LinkReport drugie_tab(const Scheme& scheme, std::vector<Row>& rows, LinkSources& sources, const TableContext& context,
                      LinkMode mode);

} // namespace kelmgz::workbench
