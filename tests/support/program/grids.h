// Working a grid as a user does. Rows are counted from 0 as they are shown; columns go by their fields.
#pragma once

#include "classes/ui/formgrid.h"
#include "support/windows.h"

namespace kelmgz::test {

/// The grid of that name; a table view's is "grid".
formgrid& gridOf(const QWidget& window, const QString& name = "grid");

void clickCell(formgrid& grid, int row, const QString& field, Qt::MouseButton button = Qt::LeftButton);
void doubleClickCell(formgrid& grid, int row, const QString& field);
void clickHeader(formgrid& grid, const QString& field, Qt::MouseButton button = Qt::LeftButton);
void doubleClickHeader(formgrid& grid, const QString& field);
/// Clicks the cell and types over its text. The entry stays open, unless the text fills the field.
void typeInCell(formgrid& grid, int row, const QString& field, const QString& text);
/// Opens the cell's list and picks the item that begins with `text`.
void chooseInCell(formgrid& grid, int row, const QString& field, const QString& text);

QStringList columnTexts(const formgrid& grid, const QString& field);
/// From left to right.
QStringList shownFields(const formgrid& grid);
CellLook lookOf(const formgrid& grid, int row, const QString& field);

} // namespace kelmgz::test
