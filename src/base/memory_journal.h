// The memory option of a base and its journal gyr_mem.dbf.
#pragma once

#include "base/session.h"

namespace kelmgz {

/// Makes the journal when the data folder has none; true when it did.
bool createMemoryJournal(const Session& session);

/// Applies the option `vvvbuf`, if one is set. The table engine has no buffers to size, so every option comes down to
/// giving spare memory back; with `vvvgyr` the figures after that are journalled under the caller's two names.
void prgbuf(const Session& session, const QString& program, const QString& form);

} // namespace kelmgz
