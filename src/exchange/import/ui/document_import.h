// Reading a table out of a spreadsheet or a word-processor document: the way in for every other subsystem.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"

namespace kelmgz::exchange {

/// The form in which a caller wants the rows.
enum class ImportForm {
    Raw,          ///< every row of the document as the texts `n1` to `n100`; no target is needed
    Mapped,       ///< the columns of the target that the description feeds, as texts, and the row number `i_1`
    WorkingTable, ///< the same, but the user cannot keep the target's own rows
    BasicList,
    DepartmentalList,
};

/// Holds the import dialog. Returns the rows as a table in memory, `q11`, or nothing when none were imported: the user
/// knows why. The target is only read.
std::optional<Table> importDocument(Session& session, Workspace& workspace, ImportForm form,
                                    const Table* target = nullptr);

} // namespace kelmgz::exchange
