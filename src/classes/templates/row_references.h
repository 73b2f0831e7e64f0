// Rows of a template name each other by their numbers. When rows are renumbered, the references follow them.
#pragma once

#include "platform/tables/row.h"

#include <span>

namespace kelmgz {

/// New row numbers by the old ones; 0 for a row that is gone. A number that is missing stays.
using RowNumbers = QHash<int, int>;

/// Rewrites the total references, the row operations, and the cell links into the table `code` itself.
/// A reference to a row that is gone is cleared.
void followRows(std::span<Row> rows, const QString& code, const RowNumbers& numbers);

/// Numbers the rows from `first` on in their order, and returns what became of their numbers.
RowNumbers numberRows(std::span<Row> rows, int first = 1);

} // namespace kelmgz
