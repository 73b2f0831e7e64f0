/*
 * Shows the buffer of new rows in a grid of its own and hands it to takeNewRows() when the user
 * saves. The buffer, the view and the result live in addRows(), and the handlers refer to them,
 * which holds because run() returns only when the view is closed. Closing goes through `mayClose`,
 * which keeps the view open while rows are refused.
 */
#include "directories/editing/ui/add_view.h"

#include "directories/pickers/ui/code_picker.h"
#include "directories/registers/ui/command_cells.h"

#include <QAction>

namespace kelmgz::directories {

namespace {

GridColumns addColumns(const Register& reg, GridColumns columns)
{
    constexpr int usualCharacters = 20;
    constexpr int addedCharacters = 50;
    if (isSchemeRegister(reg.name))
        columns.removeIf([](const GridColumn& column) { return column.field.startsWith("f_"); });
    for (GridColumn& column : columns) {
        // Only columns of exactly the usual width grow, from 20 to 50 characters; one set to 12 or
        // 30 keeps its width.
        if (column.characters == usualCharacters)
            column.characters = addedCharacters;
    }
    return columns;
}

void offerMoreRows(TableView& view, Carry& carry)
{
    view.toolbar().member(Tool::Carry).setChecked(carry.everything);
    view.offer(Tool::Carry, [&] { carry.everything = view.toolbar().isOn(Tool::Carry); });
    view.grid().bindKey(Qt::Key_F12, [&] { carry.toggle(view.grid().currentField()); });
    view.offer(Tool::AddRow, [&] {
        const std::optional<Row> current = view.grid().currentRow();
        // With the switch off and no fields listed, nothing is carried and the new row starts
        // blank.
        const bool carries = current && (carry.everything || !carry.pf12.isEmpty());
        view.grid().appendRow(carries ? std::optional(carry.from(*current)) : std::nullopt);
    });
}

} // namespace

AddedRows addRows(const Browsing& browsing, GridColumns columns, const std::optional<Row>& origin, Carry& carry)
{
    Table qe = startNewRows(browsing.session, browsing.reg, origin, carry);
    TableView view(browsing.session, browsing.workspace, qe,
                   {.name = "klassap",
                    .title = "Введите новые записи. Добавить -Ctrl-W. Отказаться -Esc.",
                    .columns = addColumns(browsing.reg, std::move(columns)),
                    .view = {.deleted = Deleted::Shown}});
    formgrid& grid = view.grid();
    view.allowBrowsing(false);
    view.offerChanges();
    view.offerTurn();
    if (isSchemeRegister(browsing.reg.name))
        view.toolbar().show(Tool::AddRow, false);
    else
        offerMoreRows(view, carry);

    const auto pick = [&] { return gzfrmbrw(browsing, grid, {.state = ViewState::Add, .origin = origin}); };
    const auto abandon = [&] {
        // The open entry is dropped first, so that a half-typed value cannot stand in the way of
        // leaving.
        grid.dropEntry();
        view.finish(ViewExit::Abandoned);
    };
    view.offer(Tool::Choose, pick);
    view.offer(Tool::Save, [&] { view.finish(ViewExit::Accepted); });
    view.toolbar().offer(Tool::Cancel, abandon);
    grid.bindKey(Qt::CTRL | Qt::Key_Left, abandon);
    grid.bindKey(Qt::Key_F1, [&] { view.toolbar().run(Tool::Choose); });
    QObject::connect(&grid, &formgrid::cellDoubleClicked, &grid, guard(browsing.session.desktop, [&] {
        if (!pick())
            grid.openEntry();
    }));

    connectCommandCells(browsing, grid, [] { return true; });

    AddedRows added;
    // Rows taken at a refused attempt are already committed and noted in `added`. If four of five
    // went in and the user then abandons the last, the four are still returned, and the caller can
    // cancel them.
    view.mayClose = [&](ViewExit exit) {
        if (exit == ViewExit::Abandoned || takeNewRows(browsing.session, browsing.reg, qe, added))
            return true;
        grid.model().setView({}); // what was taken in is gone; what was refused stays to be put right
        return false;
    };
    view.run();
    return added;
}

} // namespace kelmgz::directories
