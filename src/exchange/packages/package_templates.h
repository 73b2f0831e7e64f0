// The files that a package brings beside its tables: the row templates of its schemes and its approved workbooks.
#pragma once

#include "base/session.h"
#include "exchange/packages/package_merge.h"

#include <vector>

namespace kelmgz {
class FileSwap;
}

namespace kelmgz::exchange {

/// Row templates of the schemes taken, from the package in `folder` into the folders of their scopes after re-coding,
/// and the package's workbooks into the folders of their departments, all copied beside their places for the swap.
void placeTemplates(const Session& session, const QString& folder, const std::vector<Row>& schemes,
                    const MergeOptions& options, FileSwap& swap);

} // namespace kelmgz::exchange
