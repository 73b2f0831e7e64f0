// Finding the saved rows of one indicator table in `gu_tab` without reading the rows of the others.
#pragma once

#include "platform/tables/table.h"

namespace kelmgz {

/// Visits the live rows of a table code that belong to the institutions which `wanted` accepts; empty accepts all.
void visitSavedRows(const Table& gu_tab, const QString& tableCode, const std::function<bool(const QString&)>& wanted,
                    const std::function<void(const Row&)>& visit);

} // namespace kelmgz
