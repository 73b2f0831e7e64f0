// `ras_rasp`: spreads the amount of one row over others in proportion to a weight column.
#pragma once

#include "base/schemes/scheme.h"
#include "platform/tables/table.h"

namespace kelmgz::workbench {

struct Distribution {
    RecordNumber source = 0; ///< the row with the amount and the whole weight
    QString target;          ///< `n_5`
    QString weight;          ///< `pole_rasp`
    bool partsOnly = false;  ///< only into the rows that make up the source, when that is a total
    bool emptyOnly = false;  ///< filled cells stay, and are taken off the amount
    RowFilter shown;         ///< the rows on screen; empty for all
};

/// Each share is worked out from what is left of the amount and of the weight, so that the shares add up to the kopeck.
/// Throws Error, changing nothing, when there is no weight to go by.
void ras_rasp(Table& table, const Scheme& scheme, const Distribution& distribution);

} // namespace kelmgz::workbench
