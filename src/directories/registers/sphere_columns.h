// The fixed columns of the basic and the departmental lists of services and works.
#pragma once

#include "classes/grid/grid_column.h"

namespace kelmgz::directories {

enum class SphereColumns { BasicList, DepartmentalList, Picker };

/// Columns whose fields the layout lacks are left out.
GridColumns sphereColumns(SphereColumns which, const Layout& layout);

} // namespace kelmgz::directories
