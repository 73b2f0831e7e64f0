// The tables that the fixed forms hand to the template engine: chosen fields of stored rows under the names C_2, C_3, …
#pragma once

#include "output/data_table.h"

namespace kelmgz::workbench {

/// One column per field, in order; an empty field name gives a blank column. Texts come trimmed, numbers as numbers.
output::DataTable columnsCursor(const QStringList& fields, const std::vector<Row>& rows);

} // namespace kelmgz::workbench
