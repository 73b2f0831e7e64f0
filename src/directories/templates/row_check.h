// Comparing the saved rows of an indicator table with its row template after the template was reshaped.
#pragma once

#include "base/schemes/scheme.h"
#include "base/session.h"

namespace kelmgz::directories {

/// Both tables have `i_1` (the template's number), `gu_i_1` (the saved
/// one), `scst`, `dv`, `kod_org`, `kod_ku`, `klient`, `basa` and `cxema` (the saved and the template's row name), and
/// `record` (the place in `gu_tab`).
struct RowCheck {
    Table unknown;    ///< the template has no row with their row code
    Table renumbered; ///< the template has their row under another number
};

/// Looks at the institutions that the scheme governs; at none for a scheme without a department.
RowCheck scst_i_1(const Session& session, const Scheme& scheme, const Table& rowTemplate);

/// Gives the saved rows the numbers of the template. Returns how many of them were still there to be changed.
int renumberSavedRows(const Session& session, const Table& renumbered);

/// The largest row code among the saved rows of a table code.
int lastSavedRowCode(const Session& session, const QString& tableCode);

} // namespace kelmgz::directories
