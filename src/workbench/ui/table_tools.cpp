// The tools that act on the grid last entered: rows, deletion, filter, sort, sum, zero rows, pinned columns.
#include "classes/grid/grid_queries.h"
#include "classes/ui/grid_panes.h"
#include "classes/ui/grid_tools.h"
#include "classes/ui/table_view.h"
#include "exchange/import/ui/document_import.h"
#include "workbench/calculation/value_columns.h"
#include "workbench/outline/tree_dump.h"
#include "workbench/removal.h"
#include "workbench/service_choice.h"
#include "workbench/table/imported_rows.h"
#include "workbench/table_commands.h"
#include "workbench/ui/form.h"

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

/// The current row of the table, unless it is a total.
std::optional<Row> plainRow(const Form& form)
{
    const auto row = form.area.tableGrid().currentRow();
    return row && !row->logical("calc_mark") ? row : std::nullopt;
}

// Adds a row with the same i_1 as the current one and moves the grid to it. A total row, a deleted
// row or a table without i_1 gives nothing to start from, and the call then changes nothing.
void addRow(const Form& form)
{
    const auto current = plainRow(form);
    if (!current || current->isDeleted() || !current->has("i_1"))
        return;
    Table& table = form.bench.table()->table();
    int code = 0;
    // The new code is one above the highest scst, deleted rows included, because toggleRow() can
    // bring those back. With codes 1, 2 and a deleted 5 the new row gets 6; a table without rows
    // starts at 0.
    table.scan([&](const Row& row) { code = std::max(code, row.integer("scst") + 1); }, Deleted::Shown);
    table.append(table.blankRow().set("i_1", current->value("i_1")).set("scst", code));
    form.bench.edit.tableChanged = true;
    emit form.bench.rowsChanged();
    recalculateTable(form.bench);
    const auto isAdded = [&](const Row& row) {
        return row.integer("scst") == code && row.value("i_1") == current->value("i_1");
    };
    // No row had this scst before the append, so the pair of scst and i_1 finds the new row once
    // the rows have been reloaded and recalculated.
    if (const auto added = table.first(isAdded))
        form.area.tableGrid().moveToRecord(added->recordNumber());
    form.area.tableGrid().setFocus();
}

// Flips the deletion mark, so a second press restores the row. For that the row must still be in
// the grid, which depends on the deleted-rows switch set up in addRowTools().
void toggleRow(const Form& form)
{
    if (auto row = plainRow(form)) {
        row->setDeleted(!row->isDeleted());
        form.bench.table()->table().update(*row);
        form.bench.edit.tableChanged = true;
        emit form.bench.rowsChanged();
    }
    form.area.tableGrid().setFocus();
}

/// Reads the rows of a document into the open table, as a change still to be saved.
void importRows(const Form& form)
{
    Workbench& bench = form.bench;
    if (!bench.table())
        return;
    if (canRecalculate(bench))
        recalculateTable(bench);
    const auto imported = exchange::importDocument(form.session, form.workspace, exchange::ImportForm::WorkingTable,
                                                   &bench.table()->table());
    // The table is asked for again after the import instead of being kept from before it, so
    // nothing is written when the workbench no longer has one.
    if (imported && bench.table()) {
        changeRows(bench, importedRows(bench.table()->scheme(), bench.table()->layout(), bench.table()->liveRows(),
                                       *imported));
        form.area.tableGrid().step(formgrid::Step::First);
    }
    form.area.tableGrid().setFocus();
}

void addRowTools(const Form& form)
{
    GridModel& model = form.area.tableGrid().model();
    const auto canChangeRows = [&form] {
        return form.bench.isEditing() && form.bench.table() && form.bench.table()->scheme().svod_gor();
    };
    const auto showsDeleted = [&model] { return model.view().deleted == Deleted::Shown; };
    form.buttons.addButton(Group::Rows, {"plus_but", "add-row", "Добавить запись.", canChangeRows, "+"},
                           [&form] { addRow(form); });
    form.buttons.addButton(Group::Rows, {"Command1", "remove-row", "Удалит  запись.", canChangeRows, "-"},
                           [&form] { toggleRow(form); });
    addDeletedRowsSwitch(form.buttons, Group::Rows, canChangeRows, showsDeleted,
                         [&model](bool on) { model.setView({.deleted = on ? Deleted::Shown : Deleted::Hidden}); });
    // importRows() itself asks only for an open table. The demands for an institution, edit mode,
    // a single period rather than year-to-date, and a table with content are made here.
    const auto canImport = [&form] {
        const Workbench& bench = form.bench;
        return bench.table() && bench.hasInstitution() && bench.isEditing() && !bench.isYearToDate()
               && !bench.table()->isEmpty();
    };
    form.buttons.addButton(Group::Rows, {"Bc_W_E", "import", "Импорт документов Word, Excel", canImport},
                           [&form] { importRows(form); });
}

// The order of the cases matters, because a service record can be open together with its acts or
// its table. What lies deepest goes first: an act from the visible list, then the table, and the
// service itself only when neither is there. A visible list without a current act removes nothing.
void remove(const Form& form)
{
    if (const ActList& acts = form.area.actList(); acts.isVisibleTo(&form.area)) {
        if (const auto act = acts.currentAct())
            removeFromList(form.bench, acts.field(), textOf(*act, "kod"));
    } else if (form.bench.table()) {
        deleteTable(form.bench);
    } else if (form.bench.record()) {
        deleteService(form.bench);
    } else {
        throw Error("Не выбрана таблица для удаления");
    }
}

/// A table has one filter, so the rows of zeros come back with it.
void clearFilter(const Form& form, formgrid& grid)
{
    grid.model().setFilter({});
    // The flag can only go from false to true here, and only once the working table has no filter
    // left. Clearing the filter of the detail grid while the working table still hides its zero
    // rows leaves the flag false.
    form.bench.showsZeroRows = form.bench.showsZeroRows || !form.area.tableGrid().model().filter();
}

// One button serves three situations: a visible list of acts is loaded again, a grid with a chosen
// column gets a filter on it, and a grid without one loses its filter.
void filter(const Form& form)
{
    formgrid* grid = form.area.currentGrid();
    if (form.area.actList().isVisibleTo(&form.area))
        form.area.actList().load();
    else if (grid && grid->chosenColumn())
        filttext(form.workspace, *grid);
    else if (grid)
        clearFilter(form, *grid);
}

void removeFilter(const Form& form)
{
    // Needs no check of its own: for a node that shows no acts, load() leaves the list empty and
    // hidden.
    form.area.actList().load();
    if (formgrid* grid = form.area.currentGrid())
        clearFilter(form, *grid);
}

void sort(const Form& form, SortOrder order)
{
    formgrid* grid = form.area.currentGrid();
    if (!grid)
        return;
    sortOrTell(form.session.desktop, *grid, order, SecondPress::EitherButtonRestores);
}

// Sums the current column over the rows that pass the filter of the current grid. The service
// record is left out, and when psum() gives no sum nothing is shown.
void showColumnSum(const Form& form)
{
    const formgrid* grid = form.area.currentGrid();
    if (!grid || grid == &form.area.recordGrid() || !grid->currentColumn())
        return;
    const GridColumn& column = *grid->currentColumn();
    const bool isDetails = grid == form.area.detailGrid();
    // Details count as one line per institution when their table has the field usltab; this also
    // switches on the comparison with the working table below.
    const bool isPerInstitution = isDetails && grid->model().table()->layout().has("usltab");
    std::optional<Decimal> sum = psum(*grid->model().table(), grid->model().filteredView(), column);
    if (!sum)
        return;
    // Under a total row every line is that total in some institution, and all of them count.
    if (isPerInstitution) {
        sum = Decimal();
        for (const Row& row : grid->model().table()->rows(grid->model().filteredView()))
            *sum += row.number(column.field);
    }
    const auto written = [](const Decimal& number) { return number.toString(2).rightJustified(16); };
    QString text =
        (isDetails ? "Сумма по учреждениям =" : "Сумма по выбранным строкам, кроме итоговых =") + written(*sum);
    const auto consolidated = form.area.tableGrid().currentRow();
    // The comparison makes sense only without a chosen institution, when the current row of the
    // working table is the consolidated one. It reads the field of the same name there: 100 in
    // that row against a sum of 90 reports 10, a sum of 110 reports -10, and equal figures add no
    // line.
    if (isPerInstitution && !form.bench.hasInstitution() && consolidated && consolidated->number(column.field) != *sum)
        text += "\nРазность с ит. табл. =" + written(consolidated->number(column.field) - *sum);
    form.session.desktop.inform(text);
}

// Hides or shows rows whose visible number columns are all zero, in each grid that has a table
// except the service record. The filter set here replaces the one a grid had, because a grid holds
// a single filter.
void showZeroRows(const Form& form, bool shown)
{
    form.bench.showsZeroRows = shown;
    for (formgrid* grid : form.area.grids()) {
        QStringList numbers;
        // The first column is skipped and hidden ones do not count, so a row whose only figure
        // stands in a hidden column is treated as a row of zeros.
        for (const GridColumn& column : grid->model().columns().mid(1)) {
            if (!column.hidden
                && grid->model().table()->layout().field(column.field).valueType() == Value::Type::Number)
                numbers << column.field;
        }
        // The filter is kept by the grid and runs long after this function has returned, so it
        // owns a copy of the field names.
        const auto hasFigure = [numbers](const Row& row) {
            return std::ranges::any_of(numbers, [&](const QString& field) { return !row.number(field).isZero(); });
        };
        // Without number columns hasFigure would reject every row, so such a grid stays
        // unfiltered.
        if (grid != &form.area.recordGrid())
            grid->model().setFilter(shown || numbers.isEmpty() ? RowFilter() : hasFigure);
    }
}

// While a control statement is open its grid is the one to pin. A panel may come without a grid,
// and then the working table is used, so the result is a valid reference either way.
formgrid& gridToPin(const Form& form)
{
    formgrid* statement = form.bench.panel == Panel::ControlStatement ? form.area.currentGrid() : nullptr;
    return statement ? *statement : form.area.tableGrid();
}

void addViewTools(const Form& form)
{
    ButtonRow& buttons = form.buttons;
    Workbench& bench = form.bench;
    const auto hasTable = [&bench] { return bench.table() != nullptr; };
    const auto canFilter = [&form] { return form.bench.table() || form.area.actList().isVisibleTo(&form.area); };

    QAction* filtering = buttons.addButton(
        Group::View, {"Bcfilterbutton1", "filter", "Найти по фильтру. ПрКнМыши -отменить фильтр", canFilter},
        [&form] { filter(form); });
    buttons.onRightClick(filtering, [&form] { removeFilter(form); });
    buttons.addButton(Group::View, {"Bcsortza", "sort-descending", "Сортировать по убыванию", hasTable},
                      [&form] { sort(form, SortOrder::Descending); });
    buttons.addButton(Group::View, {"Bcsortaz", "sort-ascending", "Сортировать по возрастанию", hasTable},
                      [&form] { sort(form, SortOrder::Ascending); });
    QAction* sum =
        buttons.addButton(Group::View, {"Bcsumm", "sum", "Суммировать", hasTable}, [&form] { showColumnSum(form); });
    buttons.onRightClick(sum, [&form] {
        if (Table qtgz = treeAsTable(form.bench.tree()); form.session.developerMode())
            editRawTable(form.session, form.workspace, qtgz, "QTGZ");
    });

    buttons.addSwitch(
        Group::View, {.name = "Optiongroup1", .toolTip = "Включить строки с нулевыми значениями", .caption = "0.00"},
        [&bench] { return bench.showsZeroRows; }, [&form](bool on) { showZeroRows(form, on); });
    // A recalculation starts with the filters taken off. When zero rows are already shown and the
    // working table has no filter there is nothing to undo, and the filters of other grids stay.
    QObject::connect(&bench, &Workbench::aboutToRecalculate, &buttons, [&form] {
        if (!form.bench.showsZeroRows || form.area.tableGrid().model().filter())
            showZeroRows(form, true);
    });
    QObject::connect(&bench, &Workbench::tableReplaced, &buttons, [&bench] { bench.showsZeroRows = true; });

    // The switch reads as on for any number of frozen columns, but turning it on sets exactly 2.
    buttons.addSwitch(
        Group::View, {"Oppin", "pin", "Закрепить колонки на экране", hasTable},
        [&form] { return gridToPin(form).panes().frozen() > 0; },
        [&form](bool on) { gridToPin(form).panes().setFrozen(on ? 2 : 0); });
    buttons.addSwitch(
        Group::View,
        {.name = "itog",
         .toolTip = "С начала года",
         .enabled = [&bench] { return !bench.isEditing() && bench.panel == Panel::None; },
         .caption = "Ит."},
        [&bench] { return bench.isYearToDate(); }, [&bench](bool on) { bench.setYearToDate(on); });
}

} // namespace

// The handlers keep a reference to the form and run on later presses, so the form must live as
// long as the buttons do.
void addTableTools(const Form& form)
{
    form.buttons.addButton(Group::Editing,
                           {"Bcdelebutton1", "delete", "Удалить", [&form] { return form.bench.isEditing(); }},
                           [&form] { remove(form); });
    addRowTools(form);
    addViewTools(form);
}

} // namespace kelmgz::workbench
