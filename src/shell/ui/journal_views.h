// The table views that the shell opens itself. Each returns when its window has closed.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"

namespace kelmgz::shell {

/// Who works, and has worked, on which assignment.
void showEditJournal(Session& session, Workspace& workspace);

/// Does nothing when the base has no memory journal.
void showMemoryJournal(Session& session, Workspace& workspace);

/// A maintenance view: all fields and rows, deleted ones too, open to changes unless the table is read-only.
void showRawTable(Session& session, Workspace& workspace, Table table);

} // namespace kelmgz::shell
