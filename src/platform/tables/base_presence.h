// Who is in a base. Every program that enters a base holds a shared lock on its presence file for as long as it works
// in it; a file that only a program in the base can own, such as a copy in the making, is removed as a leftover only
// by a program that gets the lock exclusively.
//
// The presence file is the one file of a base that no change of the base's files replaces, moves or removes: backups,
// copies and restores leave it out (it is a transient file), and a change that installs a new container or new tables
// renames other files over theirs, never over it. A lock on any file that a change may replace would stay on the
// replaced file, and the next program to start would find the base empty while changes are under way in it.
#pragma once

#include "platform/files/file.h"

#include <optional>

namespace kelmgz {

inline constexpr char presenceExtension[] = ".kin";

/// The presence file of the base in the data folder `folder` (a real folder ending with a slash), with the letter case
/// of the file that is there.
QString presencePath(const QString& folder);

/// Marks the base in `folder` as entered by this program for as long as the result lives, so that nothing that a
/// change of it has in the making is taken for a leftover meanwhile. Nothing when the folder holds no container, or
/// when the presence file is missing and cannot be made there (a folder that may only be read).
std::optional<File> enterBaseFolder(const QString& folder);

/// Whether the folder holds the record of a change of several files, under way or cut: such a change may have the
/// container aside for a moment.
bool holdsChangeRecord(const QString& folder);

/// Removes the copies and folders in the making (`*.ktmp`) that cut changes left in the base and below it, when no
/// program has entered the base: then no change that could own them is alive. Nothing else is touched.
void removeLeftovers(const QString& folder);

} // namespace kelmgz
