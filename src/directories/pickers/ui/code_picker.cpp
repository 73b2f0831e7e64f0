/*
 * Decides what opens from the current cell of a register and carries the choice back into the
 * grid. gzfrmbrw tries its cases in a fixed order: screen settings, row template, departmental
 * list, scheme copy and finally the plain code picker. Choosing goes through pickFrom, which shows
 * a source and returns the selected row. The boolean results say whether the cell led anywhere, so
 * a picker that the user cancels still counts as true.
 */
#include "directories/pickers/ui/code_picker.h"

#include "directories/pickers/row_copies.h"
#include "directories/pickers/ui/sphere_pickers.h"
#include "directories/templates/ui/template_editor.h"

namespace kelmgz::directories {

namespace {

// "Услуги" becomes "Услуги. Отказаться от выбора Esc."; a title that already ends in a period gets
// no second one. If the hint would bring the title to 255 characters or more, it is dropped.
// Exports use the title without it.
ViewSetup pickerSetup(const CodeSource& source)
{
    const QString hinted = source.title + (source.title.endsWith('.') ? "" : ".") + " Отказаться от выбора Esc.";
    return {.name = "mfrm",
            .title = source.hintsAtEscape && hinted.size() < 255 ? hinted : source.title,
            .columns = source.columns,
            .view = inKeyOrder(source.table, source.offered),
            .exportTitle = source.title};
}

// Has to run before pickFrom, which builds the window title from the source.
void titleByColumn(CodeSource& source, const formgrid& grid)
{
    if (source.title.isEmpty())
        source.title = (grid.currentColumn()->caption + " Выбор кода.").trimmed();
}

bool editScreenSettings(const Browsing& browsing)
{
    std::optional<CodeSource> settings = screenSettingsOf(browsing.session, browsing.reg.name);
    if (!settings)
        return false;
    settings->title = "Установки экрана и печати.";
    settings->hintsAtEscape = false;
    TableView view(browsing.session, browsing.workspace, settings->table, pickerSetup(*settings));
    // Replaces the key order that pickerSetup has chosen, while the filter stays the same.
    view.grid().model().setView({.filter = settings->offered}); // as the fields stand in the register
    view.grid().moveTo({0, 0});
    view.grid().setReadOnly(false);
    for (const Tool tool : {Tool::Choose, Tool::Exit})
        view.offer(tool, [&] { view.finish(ViewExit::Accepted); });
    view.run();
    return true;
}

bool copyScheme(const Browsing& browsing, formgrid& grid, const std::optional<Row>& origin)
{
    const Register& target = browsing.reg;
    std::optional<CodeSource> source = wholeRegister(browsing.session, target.name == "gspku" ? "gspbas" : "gspku");
    if (!source)
        return false;
    // Hides only the column. The field remains in the rows, and copySchemes still reads it to
    // decide whether one scheme or a set is copied.
    if (target.name == "gspbas")
        source->columns.removeIf([](const GridColumn& column) { return column.field == "umol"; });
    titleByColumn(*source, grid);
    const std::optional<Row> chosen = pickFrom(browsing, *source, grid.currentRow()->text("kod"));
    if (!chosen)
        return true;

    const SchemeCopy copy{target, source->table, origin.value_or(target.table.blankRow()), browsing.rved};
    const QString conflict = copySchemes(copy, *chosen, *grid.model().table(), grid.currentRecord());
    // copySchemes writes to the table directly and not through the model, so the grid must reload.
    // Doing so before the warning lets the user see the row that it speaks of.
    grid.model().reload();
    if (!conflict.isEmpty())
        browsing.session.desktop.warn(conflict, "Внимание!");
    return true;
}

bool pickCode(const Browsing& browsing, formgrid& grid, const QString& field)
{
    const PickedCell cell{browsing.reg.name, *grid.currentRow(), field};
    std::optional<CodeSource> source = cell.row.has(field) ? codeSourceOf(browsing.session, cell) : std::nullopt;
    if (!source)
        return false;
    titleByColumn(*source, grid);
    if (const std::optional<Row> chosen = pickFrom(browsing, *source, cell.row.text(field))) {
        // The change is addressed by the record number taken before the picker opened and is
        // applied to the row that the model hands over, not to the copy in `cell`.
        grid.model().change(cell.row.recordNumber(), [&](Row& row) { writeChoice(cell, *source, *chosen, row); });
        browsing.session.desktop.notice("Корректировка ", 100);
    }
    return true;
}

} // namespace

std::optional<Row> pickFrom(const Browsing& browsing, CodeSource& source, const QString& present)
{
    // The start is looked up in the same view that is shown, so it is always an offered row, or 0
    // when none fits.
    const ViewSetup setup = pickerSetup(source);
    return chooseRow(browsing.session, browsing.workspace, source.table, setup,
                     startingRecord(source, setup.view, present));
}

bool gzfrmbrw(const Browsing& browsing, formgrid& grid, const PickerCall& call)
{
    const QString& name = browsing.reg.name;
    const QString field = call.field.isEmpty() ? grid.currentField() : call.field;
    const bool isReading = call.state == ViewState::Read;
    const bool namesSettings = (name == "gspgu" && field == "im") || (name == "gsporg" && field == "org");
    // Stands before the test for a current row, because the settings need none. Outside editing
    // the caller must name the field; merely standing on the column is not enough.
    if (namesSettings && (call.state == ViewState::Edit || !call.field.isEmpty()))
        return editScreenSettings(browsing);
    if (!grid.current().isValid())
        return false;

    if (isSchemeRegister(name) && isReading) {
        editRowTemplate(browsing, *grid.currentRow());
        return true;
    }
    if (isReading)
        return false;
    if (familyOf(name) == "gspervm" && field != "kod_ved")
        return pickForDepartmentalList(browsing, grid, field);
    // While adding, the department, group and institution are picked as codes; any other field of
    // a scheme register starts the copying of a scheme.
    if (isSchemeRegister(name) && call.state == ViewState::Add
        && !QStringList{"kod_ved", "kod_gru", "kod_org"}.contains(field))
        return copyScheme(browsing, grid, call.origin);
    return pickCode(browsing, grid, field);
}

} // namespace kelmgz::directories
