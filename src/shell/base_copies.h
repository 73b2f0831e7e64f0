// Copies of the whole base that the user makes and restores in the settings form.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// `qprotcop`, in memory: the daily backups and the copy in the base's own backup folder, with the fields `im` (path),
/// `dat`, `tim` and `klient`, ordered by the texts of date and time.
Table listCopies(const Session& session);

/// Adds an archive to that list unless it is there, and gives its row.
RecordNumber addCopy(Table& qprotcop, const QString& archive);

/// Packs the base into an archive of `folder` that is named after the data folder, and tells the user where it is.
void copyBase(const Session& session, const QString& folder);

/// Tells the user whether it succeeded; when it did not, the base is as it was.
void restoreBase(Session& session, const QString& archive);

} // namespace kelmgz::shell
