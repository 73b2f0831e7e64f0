// The print controls of the workbench's button row: the template list, the print, the print settings and the
// signatures, and the export of the shown grid to the spreadsheet.
#pragma once

#include "workbench/ui/form.h"

namespace kelmgz::workbench {

void addPrintControls(const Form& form);

} // namespace kelmgz::workbench
