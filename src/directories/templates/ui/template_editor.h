// The editor of a scheme's row template. It has no edit mode: every change is written at once.
#pragma once

#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// The layout name that all row templates share.
inline const QString templateLayoutName = "tab";

/// Holds up its caller. `schemeRow` is a row of the browsed scheme register. When rows were inserted, deleted or
/// recalled, the saved rows of the table are checked against the template afterwards.
void editRowTemplate(const Browsing& browsing, const Row& schemeRow);

} // namespace kelmgz::directories
