// The columns of the workbench's two grids: what they show, which can be edited, and the colours that carry meaning.
#pragma once

#include "classes/grid/grid_column.h"
#include "workbench/workbench.h"

namespace kelmgz::workbench {

namespace colour {
inline const QColor totalRow(212, 208, 200);
inline const QColor partOfClickedTotal(198, 247, 253);
inline const QColor differsFromSource(255, 191, 191);
inline const QColor linkedText(0, 0, 179);
inline const QColor outsideTotalsText(147, 0, 0);
inline const QColor inUse(206, 227, 176);
inline const QColor unused(239, 239, 239);
} // namespace colour

/// Whether the service record is shown as a table (`visiblegrid1`) and not as a row of buttons.
bool showsRecordAsTable(const Workbench& bench);

/// `grid_init_1`.
GridColumns recordColumns(const Workbench& bench);

/// What the colours of a working table depend on besides the row itself.
struct TableLook {
    int calk_mark_i_1 = 0; ///< the total row last clicked, whose parts are highlighted
    bool hasTotals = false;
};

/// `grid_init`. The wiring columns come last, hidden. `look` must outlive the columns.
GridColumns tableColumns(const Workbench& bench, const TableLook& look);

bool isWiringField(const QString& field);

} // namespace kelmgz::workbench
