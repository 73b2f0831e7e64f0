// The columns under which a row template is shown and edited.
#pragma once

#include "base/schemes/scheme.h"
#include "classes/grid/grid_column.h"

namespace kelmgz::directories {

/// The cell links start hidden. The row code is among the columns only for a developer.
GridColumns templateColumns(const Scheme& scheme, const Layout& layout, bool withRowCode);

bool isLinkColumn(const GridColumn& column);

/// Total rows are shaded; rows whose name begins with "Итого" are bold.
void styleTemplateRow(const Row& row, CellStyle& style);

} // namespace kelmgz::directories
