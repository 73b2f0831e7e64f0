// `mycommand`: what the buttons in the cells of a register do, by the name of their field.
#pragma once

#include "directories/registers/ui/browsing.h"

namespace kelmgz::directories {

/// `brw_x` shows the rows that the code list `kod_x` names, `comm_bud` chooses a scheme's budget data table, and any
/// other `comm_` opens or attaches the document of `npa_fil`.
void connectCommandCells(const Browsing& browsing, formgrid& grid, const std::function<bool()>& isEditing);

} // namespace kelmgz::directories
