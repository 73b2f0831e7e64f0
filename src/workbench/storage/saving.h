// Writing a service record and a table version. The caller holds a Transaction over both tables.
#pragma once

#include "workbench/storage/stored_data.h"

namespace kelmgz::workbench {

/// Stores the user's copy of a service record over `existing`, the stored one as read in the caller's transaction. Of a
/// record that exists, only the fields in which `edited` differs from `baseline` are written, so that what a colleague
/// saved meanwhile in other fields stays. Returns the record as stored.
Row storeServiceRecord(StoredData& stored, const VersionKey& version, const std::optional<Row>& existing,
                       const Row& baseline, const Row& edited, const QString& stamp);

/// Replaces one stored version of an indicator table, reusing the records of the same keys.
void storeVersion(StoredData& stored, const VersionKey& version, const std::vector<Row>& rows, const QString& stamp);
/// The same over `records`, all the records of the version, those marked deleted too, as versionRecords() has read
/// them in the caller's transaction.
void storeVersion(StoredData& stored, const VersionKey& version, const std::vector<Row>& rows, const QString& stamp,
                  const std::vector<Row>& records);

/// The records that storeVersion() replaces.
std::vector<Row> versionRecords(const StoredData& stored, const VersionKey& version);
/// The live rows of a version, as StoredData::rowsOf() gives them, from its records as read.
std::vector<Row> liveRowsOf(const StoredData& stored, const VersionKey& version, const std::vector<Row>& records);

/// Marks the rows of a table version deleted, or without a table code those of all tables of the service at that date.
/// Returns whether there were any.
bool deleteRows(StoredData& stored, const VersionKey& version);

/// Deletes the service record unless it still has tables. Returns whether it did.
bool deleteRecordIfBare(StoredData& stored, const VersionKey& version);

bool hasTables(const StoredData& stored, const VersionKey& version);

/// Throws Error when the table, or the service above it, is approved.
void requireNotApproved(const StoredData& stored, const VersionKey& version);
/// The same for the service record and the live rows of a table version, in key order, as the caller has read them.
void requireNotApproved(const VersionKey& version, const std::optional<Row>& record, const std::vector<Row>& rows);

/// Whether two readings of a version hold the same rows.
bool sameRows(const std::vector<Row>& left, const std::vector<Row>& right);

} // namespace kelmgz::workbench
