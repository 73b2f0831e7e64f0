// tgmem.dbf of the program folder: the one record that says which base, admin folder and workplace a start uses.
#pragma once

#include "base/session.h"

namespace kelmgz::shell {

/// The record in our own layout, whatever the file's; blank when there is no file or no record.
Row readSettings(const QString& programFolder);

/// Changes the record, making the table and the record when they are missing.
void changeSettings(const QString& programFolder, const std::function<void(Row& tgmem)>& change);

/// The record as the file keeps it, and whether the file lacks fields of the present layout.
struct StoredSettings {
    std::optional<Row> row; ///< nothing when there is no file or no record
    bool isOlder = false;
};

/// Whether a table that cannot be read is nothing, or throws.
enum class Reading { Quiet, Reported };

/// The table as it is, read once at start for the work folder and for the preparation that follows.
std::optional<StoredSettings> peekSettings(const QString& programFolder, Reading reading = Reading::Quiet);

/// Whether every login name has its own work folder; false when the table could not be read.
bool hasPerUserFolders(const std::optional<StoredSettings>& read);

/// At start: brings an older table to the present layout and makes sure of the record and of an admin folder with a
/// list of bases. A damaged table is reported, set aside and made anew. Returns the record as it then is. `read` is the
/// table as peekSettings() found it; when that failed, the table is read again here.
Row prepareSettings(const Session& session, const std::optional<StoredSettings>& read);

/// Fills the workplace and the admin folder of the session, and the data folder when the stored path is a full one.
void applySettings(Session& session, const Row& tgmem);

/// Takes the customer, the taxpayer number, the access code, the department, the workplace's name and the structure
/// package back from the record, as they were last saved.
void readRequisites(Session& session);

/// Writes the customer, the access code, the department, the workplace's name and the structure package.
void saveRequisites(const Session& session);

} // namespace kelmgz::shell
