// The update and synchronisation buttons of the register views.
#pragma once

#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// The update of the register from its reference copy, on a click and on a right click.
void runUpdate(const Browsing& browsing, TableView& view);

/// The synchronisation of the institutions, the services or a departmental list; `full` for the right click.
void runSynchronisation(const Browsing& browsing, TableView& view, bool full);

} // namespace kelmgz::directories
