// Paths in table fields. A path is never cut: a cut one names another place.
#pragma once

#include "platform/tables/table.h"

namespace kelmgz::shell {

/// The width of the path fields that we create.
constexpr int pathWidth = 254;

/// The stored form of a path; throws Error when a table could not give it back.
QString pathForTable(const QString& path);

/// Whether a stored path is absolute and has no "." or ".." in it.
bool isFullPath(const QString& path);

/// The folder above; both end with a slash.
QString parentOf(const QString& folder);

/// The rest of `path` when it lies below `folder`, letter case aside.
std::optional<QString> pathBelow(const QString& folder, const QString& path);

/// Widens the character fields of a table file that are too narrow for the values of `row`. Nobody may have the file
/// open when that is needed.
void makeRoomFor(const QString& tablePath, const Row& row);

} // namespace kelmgz::shell
