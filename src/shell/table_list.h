// The table list `dir1` of the work folder: the full path of every table of the data folder, which start-up writes
// anew for the tools that read it.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// The real paths of the "*.dbf" files of the data folder, in the order of their names; none without a base.
QStringList tablesOfBase(const Session& session);

/// Erases `dir1.dbf` of the work folder and makes it anew, one row in `fiel` for each of `tables`.
void writeTableList(const Session& session, const QStringList& tables);

} // namespace kelmgz::shell
