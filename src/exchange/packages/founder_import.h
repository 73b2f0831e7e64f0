// Taking the reference data of a founder's base: the registers and table schemes of the whole-base copy that the
// founder's exchange form writes, with the row templates of the schemes, merged into this base as a package's are.
#pragma once

#include "base/session.h"
#include "exchange/packages/package_merge.h"

namespace kelmgz::exchange {

/// The tables of a whole-base copy that a founder's base passes on: the registers, the outline of the document and
/// the table schemes, whose names begin "gsp". The service records, table rows, journals, print settings, variable
/// files and workbooks stay behind: they are the receiving workplace's own.
bool isFoundersReference(const QString& table);

/// Unpacks the founder's whole-base copy into the work folder and merges its registers and schemes, every row by its
/// key, with the row templates of the schemes into the folders of their scopes. Throws Error, with the base as it
/// was, under the read-only code, for a damaged archive and for an archive that holds no base.
MergeResult importFoundersBase(const Session& session, const QString& archive);

} // namespace kelmgz::exchange
