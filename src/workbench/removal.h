// The delete button: it acts on the saved data at once, and ends edit mode.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// The open service at the working date, with all its tables.
void deleteService(Workbench& bench);

/// The open table; with its last table the service goes too.
void deleteTable(Workbench& bench);

} // namespace kelmgz::workbench
