// The table list `dir1` of the work folder: the full path of every table of the data folder, which start-up writes
// anew for the tools that read it.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// Erases `dir1.dbf` of the work folder and makes it anew, one row in `fiel` for each "*.dbf" of the data folder.
void writeTableList(const Session& session);

} // namespace kelmgz::shell
