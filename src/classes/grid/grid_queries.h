// What the user asks of the rows of a grid: a filter on a column, the sum of a column, the next place of a text.
#pragma once

#include "classes/grid/grid_model.h"

namespace kelmgz {

/// What was typed into the filter dialog.
struct FilterEntry {
    QString text;
    int position = 0; ///< where a text or a date must first hold `text`, from 1; 0 for anywhere
    QChar sign = '='; ///< for numbers: '>', '<', '=' or '#'
};

Value::Type columnType(const GridColumn& column, const Table& table);

/// Empty for an empty text and for a logical column.
RowFilter columnFilter(const GridColumn& column, Value::Type type, const FilterEntry& entry);

/// The sum of a numeric field over the rows of a view, total rows left out. Nothing for any other column.
std::optional<Decimal> psum(const Table& table, const View& view, const GridColumn& column);

enum class Direction { Forward, Backward };

/// The nearest cell after `from` that shows the text in any letter case, going round the end of the grid.
/// `columns` are the ones to search, from left to right.
std::optional<Cell> findText(const GridModel& model, const QList<int>& columns, const Cell& from, const QString& text,
                             Direction direction);

} // namespace kelmgz
