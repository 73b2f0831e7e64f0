// How the cells, the headers and the row margin of a grid are drawn.
#pragma once

#include "classes/grid/grid_model.h"

#include <QFontMetrics>

class QPainter;
class QWidget;

namespace kelmgz {

struct CellState {
    bool current = false;
    bool inCurrentRow = false;
    bool gridHasFocus = false;
    bool offersList = false;
    bool inRecordLine = false; ///< of the one-record layout, where everything stands at the left
};

/// The free space on each side of a cell's text.
constexpr int cellPadding = 4;

void paintCell(QPainter& painter, const QRect& rect, const QWidget& grid, const GridColumn& column,
               const CellLook& look, const CellState& state);
/// The part of a cell on which a single click flips the tick, presses the button or opens the list.
QRect controlRect(const QRect& cell, const GridColumn& column, CellKind kind, bool inRecordLine);

enum class SortMark { None, Ascending, Descending };

void paintHeader(QPainter& painter, const QRect& rect, const GridColumn& column, SortMark sort, bool current);
/// The height in which the whole caption fits.
int captionHeight(const QFontMetrics& metrics, const GridColumn& column, int width);
/// The width that a column has until the user changes it.
int naturalWidth(const QFontMetrics& metrics, const GridColumn& column, const Layout& layout);

void paintMargin(QPainter& painter, const QRect& rect, bool current, bool deleted);

} // namespace kelmgz
