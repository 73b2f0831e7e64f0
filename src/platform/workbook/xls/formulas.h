// Formulas in a workbook stream, and the way a long sheet is spread over stored ones.
#pragma once

#include "platform/workbook/sheet.h"

namespace kelmgz::workbook::xls {

/// `home` is the formula's cell. `sheets` gives the sheet for each index that a reference can name, or nothing for one
/// of another workbook. Nothing for a formula with names, arrays or other workbooks, which we cannot carry along.
std::optional<Formula> readFormula(QByteArrayView bytes, Address home,
                                   const std::vector<std::optional<SheetId>>& sheets);

/// The rows of a sheet that make one sheet of the file.
struct StoredSheet {
    const Sheet* sheet = nullptr;
    int rowsAbove = 0;
    QString name;

    /// In the rows of the whole sheet.
    Range range() const { return {rowsAbove + 1, 1, rowsAbove + rowsPerStoredSheet, maxColumns}; }
    /// The part of a range that lies here, in the rows and columns of the file, which count from 0.
    std::optional<Range> partOf(const Range& whole) const;
};

/// A reference names another stored sheet by its place in `sheets`. Throws Error for what a file cannot hold.
QByteArray writeFormula(const Formula& formula, const StoredSheet& home, const std::vector<StoredSheet>& sheets);

} // namespace kelmgz::workbook::xls
