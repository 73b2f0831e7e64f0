// The view in which new rows of a register are entered before they are taken in.
#pragma once

#include "directories/editing/new_rows.h"
#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// Holds up its caller. `columns` are the browser's, `origin` is the row on which adding begins.
AddedRows addRows(const Browsing& browsing, GridColumns columns, const std::optional<Row>& origin, Carry& carry);

} // namespace kelmgz::directories
