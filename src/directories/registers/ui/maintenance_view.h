// The hidden maintenance of one table: its structure, then its rows without any rule.
#pragma once

#include <QString>

namespace kelmgz {
class Session;
class Workspace;
} // namespace kelmgz

namespace kelmgz::directories {

/// The structure is left out while the table is open anywhere else.
void maintainTable(Session& session, Workspace& workspace, const QString& name);

} // namespace kelmgz::directories
