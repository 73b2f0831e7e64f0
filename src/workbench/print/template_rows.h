// The rows that a print template puts above the printed lines, moved from the template's own columns onto the columns
// that the print gives the sheet.
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::workbench {

/// Moves the cells and merges of rows 1 to `last`, laid out on the template's columns, onto columns of these widths,
/// which are to replace the template's: each keeps its place as a share of the printed width, which is that of the
/// template's print area, else of the columns its rows use. A text keeps a column of its own where it covered less
/// than any of the new columns; what lay past the print area stays past it.
void spreadTemplateRows(workbook::Sheet& sheet, int last, const QList<double>& widths);

} // namespace kelmgz::workbench
