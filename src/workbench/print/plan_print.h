// The plan of financial and economic activity in its fixed new form: a template per institution in the data folder,
// filled with the plan tables of every version up to the working date.
#pragma once

#include "workbench/workbench.h"

namespace kelmgz::workbench {

/// "pfx" + characters 6 to 10 of the institution's code as stored, blanks filling its field, + ".xlt", each pair of
/// blanks written "00".
QString planTemplate(const QString& storedCode);

/// Tells the user when the template is missing. The engine shows the workbook.
void printPlan(Workbench& bench);

/// The right click: the template itself, in the spreadsheet.
void openPlanTemplate(Workbench& bench);

} // namespace kelmgz::workbench
