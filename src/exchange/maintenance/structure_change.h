// The change of a base's structure: the rows of every table are carried into the empty tables of the structure
// package, and the new base replaces the old one as a whole.
#pragma once

#include "base/session.h"

namespace kelmgz::exchange {

enum class StructureChange {
    Changed,
    NotChanged,
    ProgramMustEnd, ///< the results could not be written; the old base stays, and so must nobody work in it now
};

/// `gzpstruc`. `deepRepair` (Ctrl+Q before the choice) also drops every index and tests each table, and only the
/// repair right takes it. A table that cannot be read keeps its file and is named at the end.
StructureChange gzpstruc(Session& session, bool deepRepair);

/// The column descriptor that a column of a scheme in the old layout, one field per property, stands for.
struct OldSchemeColumn {
    int number = 0; ///< 1 to 28
    QString type;
    int length = 0;
    int decimals = 0;
    bool editable = false;
    bool excludedFromResult = false;
    bool leftOutOfPrint = false;
};
QString descriptorOf(const OldSchemeColumn& column);

} // namespace kelmgz::exchange
