// Sizes on a sheet in points, with wrapped texts measured by real font metrics. A tool that has no
// QGuiApplication, and so no fonts, gets estimates.
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::workbook {

/// The tallest row that a spreadsheet allows.
constexpr double maxRowHeight = 409;

/// The points of one unit of column width. A spreadsheet rounds it to whole pixels of a 96 dpi screen.
double digitWidth(const Sheet& sheet);

/// The width, in points, that a cell needs to show the text on one line.
double lineWidth(const Font& font, const QString& text);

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

/// Widens the columns in which a number or a date would not show whole: a spreadsheet shows "###" there. A merged cell
/// widens the last shown column of its range. Under the general format only the whole number must fit, as a
/// spreadsheet drops decimals; a cell that shrinks or turns its text is left as it is. A formula that adds, multiplies
/// or sums figures of the sheet counts with the value that the spreadsheet will calculate, as a total is the widest
/// figure of its column; of another formula the result that its file held counts.
void widenForNumbers(Sheet& sheet);

} // namespace kelmgz::workbook
