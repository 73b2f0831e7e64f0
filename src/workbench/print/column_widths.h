// How the printed tables share the columns of the sheet: each table's columns are as wide as what they hold needs,
// no word of a header or a cell and no code broken, and the sheet's columns are the places where the columns of any
// table meet. The type gets smaller, and the page turns to landscape, only for a table that does not fit otherwise.
#pragma once

#include "workbench/print/assignment_layout.h"

namespace kelmgz::workbench {

/// The units of column width that a text needs on one line at a type size, bold or not.
using TextMeasure = std::function<double(const QString& text, double size, bool bold)>;

/// The usual type of a table's cells; its header is a point smaller and bold.
constexpr double tableSize = 10;

struct SheetGrid {
    QList<double> widths; ///< of the sheet's columns, in units of column width
    struct Table {
        QList<int> spans; ///< the sheet columns of each column of the table
        double size = tableSize;
    };
    std::vector<Table> tables; ///< one per table line of the layout, in order
    bool landscape = false;

    /// The sheet column whose right edge lies nearest that share of the sheet's width, from 1.
    int columnAt(double share) const;
};

/// `room` is the width of the page inside its margins, portrait and landscape, in units of column width. `kept` are the
/// widths of a saved layout: the sheet keeps those columns, and each table's edges go to the nearest of theirs.
SheetGrid sheetGrid(const PrintLayout& layout, const TextMeasure& measure, std::pair<double, double> room,
                    const std::optional<QList<double>>& kept);

/// The widths of a table's columns in whole units, filling `room` at the type size, each at least as wide as its
/// longest word and code; none when those do not fit.
std::optional<QList<int>> tableWidths(const PrintTable& table, double room, double size, const TextMeasure& measure);

} // namespace kelmgz::workbench
