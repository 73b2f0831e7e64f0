// Puts the lines of the printed assignment on a sheet: merged text lines, bordered tables with their headers and
// groups, the signatures, and the page.
#pragma once

#include "platform/files/variable_file.h"
#include "platform/workbook/sheet.h"
#include "workbench/print/assignment_layout.h"

namespace kelmgz::workbench {

struct RenderedSheet {
    int lastRow = 0;
    int columns = 0; ///< of the sheet, which a saved layout keeps the widths of
};

/// Writes from `firstRow` down, sets the columns, the heights and the page; the template's rows above `firstRow` move
/// onto the new columns by their shares of the width. A saved layout gives the rows and columns its sizes where it has
/// them; only the rows left without a height are fitted.
RenderedSheet renderLayout(workbook::Sheet& sheet, const PrintLayout& layout, int firstRow, QDate today,
                           const std::optional<Variables>& savedLayout);

} // namespace kelmgz::workbench
