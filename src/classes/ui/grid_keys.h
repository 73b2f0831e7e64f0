// What the keys mean in a grid.
#pragma once

#include "classes/ui/grid_panes.h"

class QKeyEvent;

namespace kelmgz {

/// The key with its modifiers, the same for the main keyboard and the keypad.
int keyCode(const QKeyEvent& key);
bool isTab(const QKeyEvent& key);
bool isPrintable(const QKeyEvent& key);

/// The next or the previous cell in reading order; the current one at either end of the grid.
Cell neighbour(const GridPanes& panes, int offset);

/// Where a key moves from the current cell, which may lie beyond the rows; nothing for a key that does not move.
std::optional<Cell> targetOfKey(const GridPanes& panes, const QKeyEvent& key);

} // namespace kelmgz
