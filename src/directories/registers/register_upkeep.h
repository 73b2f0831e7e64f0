// What the directory browser puts right in a register before it shows it and after it has closed.
// Nothing is written through a read-only handle.
#pragma once

#include "base/session.h"
#include "directories/registers/register.h"

namespace kelmgz::directories {

/// Fills the register from its reference copy when it is empty, and runs its own adjustments.
void prepareRegister(const Session& session, Register& reg);
void tidyRegister(const Session& session, Register& reg);

struct SchemeColumnCount {
    int highestUsed = 0; ///< the last column that has a caption in some scheme
    int available = 0;
    int shown = 0; ///< `c_kol` of the first scheme
};

SchemeColumnCount countSchemeColumns(const Table& schemes);
void setShownSchemeColumns(Table& schemes, int count);

/// The admin folder's subfolder for the working year, from which the outline and the schemes are updated.
QString distributionFolderName(const Session& session);
/// The file name of a register's reference copy.
QString referenceCopyName(const QString& table);

} // namespace kelmgz::directories
