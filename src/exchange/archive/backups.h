// Backups of the data folder in its subfolder Copy, and the test that nobody has its files open.
// The caller closes its own tables first: they count as open like anybody's.
#pragma once

#include "base/session.h"
#include "exchange/archive/folder_walk.h"

namespace kelmgz::exchange {

/// `grptcp`: the folder of the backups.
QString backupFolder(const Session& session);
/// The daily backup in slot 1 to 5.
QString dailyBackupPath(const Session& session, int slot);
/// `prefix` with today's month and day, as in "bs1231.zip".
QString datedBackupPath(const Session& session, const QString& prefix);
inline constexpr int dailyBackupSlots = 5;

/// What a copy of a base holds: its tables, settings, templates and documents; neither its backups nor other folders.
PackingLists baseCopyLists(const QString& dataFolder);

/// `dirall`: whether every file that the lists let through can be opened for writing with no other user. Tells the
/// user about the first that cannot. Nothing inside folders named НПА or Copy is tested. `folder` is the open base:
/// what a cut left half done in it is finished or undone first, and throws when that cannot be done.
bool dirall(Desktop& desktop, const QString& folder, const PackingLists& lists = {});
/// dirall() without a look at the files that `isHeld` names: those that the caller holds open for itself alone,
/// which proves them free.
bool dirall(Desktop& desktop, const QString& folder, const PackingLists& lists,
            const std::function<bool(const QString& path)>& isHeld);
/// What dirall() tells the user of a file that is open on another workstation.
void tellFileInUse(Desktop& desktop, const QString& path);

/// `zipcopy` with an archive: copies the base into it. False when dirall refused; throws like add_zip.
[[nodiscard]] bool zipcopy(const Session& session, const QString& archive);

/// The dated backup that a maintenance run writes before it changes the base; one of today is kept. Gives its path, or
/// nothing when dirall refused. A failure to write throws Error, under `title`, naming the backup and then
/// `consequence`.
std::optional<QString> writeDatedBackup(const Session& session, const QString& prefix, const QString& consequence,
                                        const QString& title);

/// `zipcopy` without an archive: the daily backup, unless there is one of today or somebody is working in the base.
/// Returns whether one was written, in which case the daily check may follow; throws like add_zip.
bool zipcopy(const Session& session);

} // namespace kelmgz::exchange
