// The pickers of the departmental lists of services and works.
#pragma once

#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// Offers the institutions, the units of measure or the basic list, as the field asks. Returns false when that table
/// is missing.
bool pickForDepartmentalList(const Browsing& browsing, formgrid& grid, const QString& field);

/// Shows the departmental list of the first sphere; nothing is written.
void a_pereh2(const Browsing& browsing, const formgrid& grid);

} // namespace kelmgz::directories
