// Settling the changes of several files that a cut left in a base: each is finished or undone whole, or refused with
// the base left closed and the reason told.
//
// Only a base is ever settled, and only by its own records: those in its record place, and at the opening of the base
// those that older versions left in its folder. A folder that holds no base is never settled, whatever lies in it.
#pragma once

#include "platform/files/file.h"
#include "platform/swaps/record.h"

namespace kelmgz {

/// Rolls back or forward every change of several files that a cut left in the base whose folder is `folder`, the
/// records of older versions in its folder included, unless a change is still under way; true when there was one.
/// Nothing when the folder holds no base. recoverTables() calls it first. Throws, leaving the record, when the change
/// can be neither finished nor undone: a file of it open elsewhere (InUse), a right to write that this workstation
/// lacks (ReadOnly, naming the record), or a record that names anything outside the base or misses files of both
/// sides (Damaged).
bool recoverFileSwaps(const QString& folder);

/// Whether the base in `folder` holds the record of a change of several files that nobody is making.
bool hasOrphanedSwaps(const QString& folder);

/// What the opening of a table does before it uses the table: settles the changes whose records wait in the record
/// place of the base that the table lies in. One look when none waits; nothing for a table in no base. Throws as
/// recoverFileSwaps() does.
void settleBeforeOpening(const QString& table);
/// Whether a change that nobody is making waits in the record place of the base that the table lies in.
bool hasWaitingChange(const QString& table);

/// Finishes or undoes a change of the program's own that did not commit, then removes its record. `path` is its
/// record, which the caller holds with the files of the change.
void settleOwnChange(const BaseFolder& base, const SwapRecord& record, const QString& path);

/// Removes the base's record place once no record is left in it, so that a base holds it only while a change waits.
void leaveRecordPlace(const BaseFolder& base);

} // namespace kelmgz
