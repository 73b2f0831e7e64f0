// The query of a <TableSelect>= tag. It runs on copies of the tables in memory and can only read.
#pragma once

#include "output/data_table.h"

namespace kelmgz::output {

/// Gives the table of a name, or throws Error.
using TableSource = std::function<DataTable(const QString& name)>;

/// The statement may lack its leading keyword; it is read in lower case, its text constants too. Throws Error for
/// anything but one query that ends in reasonable time.
DataTable runQuery(const QString& statement, const TableSource& source);

} // namespace kelmgz::output
