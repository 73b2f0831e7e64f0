// Showing the saved rows that no longer agree with a reshaped row template.
#pragma once

#include "base/schemes/scheme.h"
#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// Shows the rows that the template lacks; with `offersRenumbering` also those that it numbers differently, which
/// Ctrl+W then renumbers.
void checkSavedRows(const Browsing& browsing, const Scheme& scheme, const Table& rowTemplate, bool offersRenumbering);

} // namespace kelmgz::directories
