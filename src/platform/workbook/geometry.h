// Sizes on a sheet in points, with wrapped texts measured by real font metrics. A tool that has no
// QGuiApplication, and so no fonts, gets estimates.
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::workbook {

/// The tallest row that a spreadsheet allows.
constexpr double maxRowHeight = 409;

/// Of the columns `left` to `right`; a hidden one has none.
double columnsWidth(const Sheet& sheet, int left, int right);

/// The height that the cell's text needs in the given width.
double textHeight(const Sheet& sheet, int row, int column, double width);

/// The height that fits every cell of the row. A cell merged across columns is measured in its whole width; one merged
/// down rows is left out.
double fittedHeight(const Sheet& sheet, int row);

/// The row's own height, else the fitted one; 0 for a hidden row.
double rowHeight(const Sheet& sheet, int row);

/// Fixes the height of the self-fitting rows with wrapped text in merged cells, which a spreadsheet would collapse.
void fitMergedRows(Sheet& sheet);

} // namespace kelmgz::workbook
