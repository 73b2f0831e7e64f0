// What a grid shows at one moment, for code that knows no widgets: the export and the print.
#pragma once

#include "classes/grid/grid_column.h"
#include "platform/tables/table.h"

namespace kelmgz {

struct ShownColumn {
    GridColumn column;
    int position = 0; ///< among all columns of the grid, hidden ones too, from 1
};

/// Good for as long as the table stays open.
struct GridContent {
    const Table* table = nullptr;
    QList<ShownColumn> columns;        ///< those that are not hidden, from left to right
    std::vector<RecordNumber> records; ///< under the grid's filter, in its order; rows marked deleted too, where shown
};

} // namespace kelmgz
