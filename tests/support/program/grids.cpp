/*
 * Turns a row number and a field name into real mouse and key events on a grid. The row and field
 * are first resolved to a cell, the cell is scrolled into view, and the click goes to the viewport
 * of the pane that shows it. After a click the pending events are settled, so the caller sees the
 * grid in its new state. The reading functions use the grid's model and content instead and send
 * no events.
 */
#include "support/program/grids.h"

#include <QTest>

namespace kelmgz::test {

namespace {

Cell cellOf(const formgrid& grid, int row, const QString& field)
{
    const Cell cell{row, grid.model().columnOf(field)};
    // Row 0 is accepted even when the grid has no rows, so a header can be found by its field in
    // an empty grid.
    if (cell.column < 0 || row >= std::max(grid.model().rowCount(), 1))
        throw std::runtime_error("no cell " + std::to_string(row) + ", " + field.toStdString());
    return cell;
}

QPoint headerCentre(formgrid& grid, int column)
{
    // Scrolling comes first, as it can move the section. A section at 120 that is 80 wide then
    // gives x = 160.
    grid.panes().reveal({grid.current().position, column});
    const QHeaderView& header = *grid.panes().headerOf(column);
    return {header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2};
}

} // namespace

formgrid& gridOf(const QWidget& window, const QString& name)
{
    return find<formgrid>(window, name);
}

void clickCell(formgrid& grid, int row, const QString& field, Qt::MouseButton button)
{
    const Cell cell = cellOf(grid, row, field);
    grid.panes().reveal(cell);
    QTest::mouseClick(grid.panes().viewportOf(cell), button, {}, grid.panes().rectOf(cell).center());
    settle();
}

void doubleClickCell(formgrid& grid, int row, const QString& field)
{
    clickCell(grid, row, field);
    // Looked up again, since handling the first click may have changed the rows or columns.
    const Cell cell = cellOf(grid, row, field);
    QTest::mouseDClick(grid.panes().viewportOf(cell), Qt::LeftButton, {}, grid.panes().rectOf(cell).center());
    settle();
}

void clickHeader(formgrid& grid, const QString& field, Qt::MouseButton button)
{
    const int column = cellOf(grid, 0, field).column;
    QTest::mouseClick(grid.panes().headerOf(column)->viewport(), button, {}, headerCentre(grid, column));
    settle();
}

void doubleClickHeader(formgrid& grid, const QString& field)
{
    clickHeader(grid, field);
    const int column = cellOf(grid, 0, field).column;
    QTest::mouseDClick(grid.panes().headerOf(column)->viewport(), Qt::LeftButton, {}, headerCentre(grid, column));
    settle();
}

void typeInCell(formgrid& grid, int row, const QString& field, const QString& text)
{
    clickCell(grid, row, field);
    type(grid, text);
}

void chooseInCell(formgrid& grid, int row, const QString& field, const QString& text)
{
    clickCell(grid, row, field);
    // The click may already have opened the entry.
    if (!grid.isEntering())
        press(grid, "F2");
    auto& list = find<QComboBox>(grid, "cellEntry");
    // The first match in list order wins, whatever its case: with "12 a" before "1 b", the text
    // "1" picks "12 a".
    const int item = list.findText(text, Qt::MatchStartsWith);
    if (item < 0)
        throw std::runtime_error("no item " + text.toStdString());
    list.view()->setCurrentIndex(list.model()->index(item, 0));
    press(grid, "Return");
}

QStringList columnTexts(const formgrid& grid, const QString& field)
{
    QStringList texts;
    // Without rows no cell is looked up, so an unknown field gives an empty list here instead of
    // an exception.
    for (int row = 0; row < grid.model().rowCount(); ++row)
        texts.append(lookOf(grid, row, field).text);
    return texts;
}

QStringList shownFields(const formgrid& grid)
{
    QStringList fields;
    for (const ShownColumn& shown : grid.content().columns)
        fields.append(shown.column.field);
    return fields;
}

CellLook lookOf(const formgrid& grid, int row, const QString& field)
{
    return grid.model().look(cellOf(grid, row, field));
}

} // namespace kelmgz::test
