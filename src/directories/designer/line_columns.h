// The grid columns of the designer's column page, and which of a line's cells can be edited.
#pragma once

#include "classes/grid/grid_column.h"

namespace kelmgz::directories {

/// Only a `classified` scheme, one with the budget classification, has the kind of financial support.
GridColumns lineColumns(bool classified);

} // namespace kelmgz::directories
