/*
 * Translates key events into grid terms: a comparable key code, simple tests on a key, and the
 * cell to which a key leads. Nothing here moves the cursor or keeps state; the functions read the
 * current cell, the shown columns and the layout from the panes and hand back a target for the
 * caller to act on. Sideways moves go by a column's place in the list of shown columns, not by its
 * number, because the two can differ.
 */
#include "classes/ui/grid_keys.h"

#include <QKeyEvent>

namespace kelmgz {

int keyCode(const QKeyEvent& key)
{
    // The keypad's Enter has its own key and a keypad modifier. Both are evened out, so that one
    // case label serves both keys.
    const int code = key.key() == Qt::Key_Enter ? Qt::Key_Return : key.key();
    return code | static_cast<int>(key.modifiers() & ~Qt::KeypadModifier);
}

bool isTab(const QKeyEvent& key)
{
    // Shift+Tab usually arrives as Backtab, so testing for Tab alone would miss it.
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && !(key.modifiers() & Qt::ControlModifier);
}

bool isPrintable(const QKeyEvent& key)
{
    // Enter, Esc and Backspace can carry a control character as their text, so a text that is not
    // empty proves nothing yet.
    return !key.text().isEmpty() && key.text().front().isPrint()
           && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

Cell neighbour(const GridPanes& panes, int offset)
{
    const Cell current = panes.current();
    const QList<int> columns = panes.shownColumns();
    // A current column that is not shown has place -1, so a step forward lands on the first shown
    // column.
    const qsizetype place = columns.indexOf(current.column) + offset;
    if (place >= 0 && place < columns.size())
        return {current.position, columns[place]};
    // Record 0 means that there is no such row. The one-record layout stops at its first and last
    // column instead of going on to another record.
    if (columns.isEmpty() || panes.showsOneRecord() || panes.model().recordAt(current.position + offset) == 0)
        return current;
    // Forward from the last column goes to the first one of the next row, backward from the first
    // to the last one of the previous row.
    return {current.position + offset, offset > 0 ? columns.first() : columns.last()};
}

std::optional<Cell> targetOfKey(const GridPanes& panes, const QKeyEvent& key)
{
    const Cell current = panes.current();
    const QList<int> columns = panes.shownColumns();
    if (columns.isEmpty())
        return std::nullopt;
    const bool turned = panes.showsOneRecord();
    const auto rowsAway = [&](int offset) { return Cell{current.position + offset, current.column}; };
    const auto columnsAway = [&](int offset) {
        // Beyond either end value() falls back to the current column, so the cursor stays put.
        return Cell{current.position, columns.value(columns.indexOf(current.column) + offset, current.column)};
    };
    // A page is a single record when only one is shown.
    const int page = turned ? 1 : panes.rowsPerPage();

    switch (keyCode(key)) {
    case Qt::Key_Return:
    case Qt::Key_Tab:
        return neighbour(panes, 1);
    case (Qt::SHIFT | Qt::Key_Return).toCombined():
    case (Qt::SHIFT | Qt::Key_Backtab).toCombined():
    case Qt::Key_Backtab:
        return neighbour(panes, -1);
    case Qt::Key_Up:
        return turned ? columnsAway(-1) : rowsAway(-1);
    case Qt::Key_Down:
        return turned ? columnsAway(1) : rowsAway(1);
    case Qt::Key_Left:
        return turned ? rowsAway(-1) : columnsAway(-1);
    case Qt::Key_Right:
        return turned ? rowsAway(1) : columnsAway(1);
    case Qt::Key_PageUp:
        return rowsAway(-page);
    case Qt::Key_PageDown:
        return rowsAway(page);
    case Qt::Key_Home:
        return Cell{current.position, columns.first()};
    case Qt::Key_End:
        return Cell{current.position, columns.last()};
    case (Qt::CTRL | Qt::Key_Home).toCombined():
        return Cell{0, current.column};
    case (Qt::CTRL | Qt::Key_End).toCombined():
        // An empty grid gives position -1 here, so the caller has to check the target.
        return Cell{panes.model().rowCount() - 1, current.column};
    default:
        return std::nullopt;
    }
}

} // namespace kelmgz
