// Edit mode and the save.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

bool canEdit(const Workbench& bench);

/// Takes the edit lock and brings the open data up to date. Throws Error when another workstation holds the lock or
/// has approved the data meanwhile.
void startEditing(Workbench& bench);

/// Asks about changes that were not saved, and stays in edit mode when the user wants to.
void stopEditing(Workbench& bench);

/// Recalculates, writes the service record and the table as one transaction, and ends edit mode. After a failure the
/// base is as it was and edit mode goes on.
void save(Workbench& bench);

/// Changes a field of the service record's working copy.
void changeRecord(Workbench& bench, const QString& field, const Value& value);

} // namespace kelmgz::workbench
