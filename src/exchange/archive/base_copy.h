// The whole-base copy that one workplace hands to another through an exchange folder, and its restore. The settings
// form and the exchange form both use these.
#pragma once

#include "base/session.h"
#include "exchange/archive/folder_walk.h"

namespace kelmgz::exchange {

/// The archive of the base in a folder: named after the data folder, with ".zip".
QString wholeBaseArchive(const Session& session, const QString& folder);

/// What the copy holds: the container and the tables, memos, variable files and workbooks of the data folder and of
/// the folders of the departments that the register lists, at every level below them.
PackingLists wholeBaseLists(const Session& session);

/// Writes the copy into the folder. False when a file of the base is open on another workstation, which the user
/// has been told; throws Error on any other failure, leaving an older copy as it was.
[[nodiscard]] bool copyWholeBase(const Session& session, const QString& folder);

/// Unpacks the copy in the folder over the base. The archive is read whole and checked before the first file is
/// replaced, and then every file is replaced or none. Throws Error with the base as it was: under the read-only code,
/// without a container, without the archive, for a damaged one or while a file of the base is open elsewhere.
void restoreWholeBase(const Session& session, const QString& folder);

/// What to tell when a restore from the archive failed: the archive, when it is there the time it was written, and why.
QString restoreFailure(const QString& archive, const QString& reason);

} // namespace kelmgz::exchange
