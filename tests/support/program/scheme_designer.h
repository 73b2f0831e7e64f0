// Working in the scheme designer as a user does.
#pragma once

#include "support/program/grids.h"

namespace kelmgz::test {

/// Types into a cell of the designer's grids and leaves it, which checks the entry.
void enter(formgrid& grid, int row, const QString& field, const QString& text);

/// Clicks an operand of the formula being composed, then a sign of one of the designer's lists ("operators",
/// "comparisons").
void clickSign(QWidget& designer, int operand, const QString& listName, const QString& sign);

} // namespace kelmgz::test
