// Puts the lines of the printed assignment on a sheet: merged text lines, bordered tables with their headers and
// groups, the signatures, and the page.
#pragma once

#include "platform/files/variable_file.h"
#include "platform/workbook/sheet.h"
#include "workbench/print/assignment_layout.h"

namespace kelmgz::workbench {

/// Writes from `firstRow` down, sets the columns, the heights and the page; returns the last row written. A saved
/// layout gives the rows and columns its sizes where it has them; only the rows left without a height are fitted.
int renderLayout(workbook::Sheet& sheet, const PrintLayout& layout, int firstRow, QDate today,
                 const std::optional<Variables>& savedLayout);

/// The longest word of each column of a table, in letters, up to a length past which a word may break.
QList<double> longestWords(const PrintTable& table);
/// The letters that each column of a table would need to show its longest word and its values unwrapped.
QList<double> columnNeeds(const PrintTable& table);

/// Sheet columns of that width for the columns of a table, in proportion to what they show, each with room for a
/// short word where the sheet allows it.
QList<int> columnSpans(const PrintTable& table, int sheetColumns, double charactersPerColumn);

} // namespace kelmgz::workbench
