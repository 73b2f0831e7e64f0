// The import button of a register view: the rows of a document replace the rows of a list or a row template.
#pragma once

#include "classes/ui/table_view.h"

namespace kelmgz::directories {

/// `name` is the table's name, such as "gsperbk" or "tab_k1". Nothing happens while another workstation holds the
/// table, or when the user imports nothing.
void importDocumentRows(TableView& view, const QString& name);

} // namespace kelmgz::directories
