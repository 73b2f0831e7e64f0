// The toggle "ГМУ": hands the data for the official site to the outside converter.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

bool canConvertForSite(const Workbench& bench);

/// After the toggle has changed: starts the converter for the open part. The toggle goes up once it has started, and
/// otherwise stays as the user set it.
void convertForSite(Workbench& bench);

} // namespace kelmgz::workbench
