// Rows read out of a document, matched onto the rows of an indicator table by their names.
#pragma once

#include "base/schemes/scheme.h"
#include "platform/tables/table.h"

namespace kelmgz::workbench {

/// The name by which rows are matched: column 2 without blanks and control characters, in upper case.
QString matchingName(const QString& text);

/// The rows that the table takes from `imported` (the result of a document import). A table whose first columns are
/// the row number and the name keeps its rows: the editable columns that the document has are emptied and then filled
/// from the document's row of the same name, by name and row number where a name repeats, and by row number where a
/// name matches nothing. Any other table takes the document's rows as they are.
std::vector<Row> importedRows(const Scheme& scheme, const Layout& layout, const std::vector<Row>& rows,
                              const Table& imported);

} // namespace kelmgz::workbench
