/*
 * Decides from a register's name and family which extra toolbar members it gets, and connects
 * them. offerRegisterTools() is the entry and calls the helpers for updating, scheme columns,
 * scheme design and printing. The handlers run long after these functions have returned, so they
 * copy the Browsing and refer to the view, which must outlive them.
 */
#include "directories/registers/ui/register_tools.h"

#include "classes/templates/ui/template_tools.h"
#include "directories/designer/ui/fgz_calc.h"
#include "directories/pickers/ui/code_picker.h"
#include "directories/registers/register_upkeep.h"
#include "directories/registers/ui/document_rows_import.h"
#include "directories/registers/ui/register_updates_view.h"
#include "directories/templates/ui/template_editor.h"
#include "output/registers/list_print.h"
#include "output/registers/register_print.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

#include <QAction>
#include <QSpinBox>

namespace kelmgz::directories {

namespace {

void offerUpdate(const Browsing& browsing, TableView& view)
{
    const Session& session = browsing.session;
    const QString& name = browsing.reg.name;
    const QString distribution = resolveFolder(session.folders.puadm + distributionFolderName(session));
    // Left empty for gsporg, whose source is looked up when the update runs, and for gspfgz, which
    // needs one particular file; neither gets the tooltip. For scheme registers an existing folder
    // is enough to show the button, and the update itself checks for the file.
    const QString folder = name == "gspnpa" ? session.folders.puthgznpa() : isSchemeRegister(name) ? distribution : "";
    const bool hasSource = name == "gsporg" || (!folder.isEmpty() && folderExists(folder))
                           || (name == "gspfgz" && fileExists(distribution + referenceCopyName(name)));
    if (!hasSource)
        return;
    view.offer(Tool::Update, [browsing, &view] { runUpdate(browsing, view); });
    view.toolbar().offerRightClick(Tool::Update, [browsing, &view] { runUpdate(browsing, view); });
    if (!folder.isEmpty())
        view.toolbar().member(Tool::Update).setToolTip("Обновление из папки " + folder);
}

void offerColumnCount(const Browsing& browsing, TableView& view, const std::function<bool()>& isEditing)
{
    QSpinBox& spinner = view.toolbar().spinner(Tool::SchemeColumns);
    // Columns in use cannot be hidden: with column 4 the highest used and 12 available, the
    // spinner runs from 4 to 12. With none used it starts at 1. Signals are blocked so that
    // setting the range and value does not look like input from the user.
    const auto showCount = [&spinner, &table = browsing.reg.table] {
        const SchemeColumnCount count = countSchemeColumns(table);
        const QSignalBlocker quiet(spinner);
        spinner.setRange(std::max(count.highestUsed, 1), count.available);
        spinner.setValue(count.shown);
    };
    showCount();
    view.toolbar().offer(Tool::SchemeColumns, [=, &view, &spinner] {
        Desktop& desktop = browsing.session.desktop;
        // Compared with the count stored in the table, so a click that changes nothing neither
        // writes nor reports.
        if (spinner.value() == countSchemeColumns(browsing.reg.table).shown)
            return;
        guarded(desktop, [&] {
            // Thrown inside guarded(), so a refusal is reported and control still reaches
            // showCount() below.
            if (isEditing() || view.grid().model().filter())
                throw Error("Отмените фильтр.");
            setShownSchemeColumns(browsing.reg.table, spinner.value());
            view.grid().model().reload();
            desktop.inform("Количество колонок изменится при повторном обращении к классификатору.", "Выполнено");
        });
        // Puts the spinner back to the stored count after a refusal and refreshes its range after
        // a change.
        showCount();
    });
    view.toolbar().allow({Tool::SchemeColumns}, !browsing.reg.table.isReadOnly());
}

void offerSchemeTools(const Browsing& browsing, TableView& view)
{
    formgrid& grid = view.grid();
    view.offer(Tool::Designer, [browsing, &grid] {
        if (const std::optional<Row> scheme = grid.currentRow()) {
            // The record number is fixed when the designer opens, so its changes go to that scheme
            // even if the current row moves.
            designScheme(
                browsing.session, browsing.workspace, *scheme,
                [&, record = grid.currentRecord()](const auto& change) { grid.model().change(record, change); });
        }
    });
    view.offer(Tool::Build, [browsing, &view, &grid] {
        if (!buildTemplateOfCurrentRow(view, schemeRegisterKind(browsing.reg.name)))
            return;
        // The stored layout belongs to the template before the build, so it is dropped before the
        // editor opens. The current row is then fetched anew, to include what the build wrote to
        // it.
        forgetViewLayout(browsing.session, templateLayoutName);
        editRowTemplate(browsing, *grid.currentRow());
    });
}

/// The view in which the user chooses the shown and the printed columns.
void browseFieldSettings(const Browsing& browsing, TableView& view)
{
    gzfrmbrw(browsing, view.grid(), {.field = browsing.reg.name == "gspgu" ? "im" : "org"});
}

void offerPrint(const Browsing& browsing, TableView& view)
{
    // Departmental lists print at once, and a right click edits their print template. The other
    // registers show the field settings first; printing follows however that view is closed.
    if (familyOf(browsing.reg.name) == "gspervm") {
        view.offer(Tool::Print, [browsing, &view] {
            output::printDepartmentalList(browsing.session, browsing.reg.name, view.exportTitle());
        });
        view.toolbar().offerRightClick(Tool::Print, [browsing] { output::editListTemplate(browsing.session); });
        return;
    }
    view.offer(Tool::Print, [browsing, &view] {
        browseFieldSettings(browsing, view);
        output::printRegister(browsing.session, browsing.reg.name, view.exportTitle());
    });
}

} // namespace

void offerRegisterTools(const Browsing& browsing, TableView& view, const std::function<bool()>& isEditing)
{
    // Tools are chosen by family, so registers that differ only in the ending of their name share
    // them.
    const QString family = familyOf(browsing.reg.name);
    const auto isOneOf = [&](const QStringList& families) { return families.contains(family); };
    offerUpdate(browsing, view);
    if (isSchemeRegister(family)) {
        offerColumnCount(browsing, view, isEditing);
        offerSchemeTools(browsing, view);
    }
    if (isOneOf({"gspgu", "gsporg"}))
        view.offer(Tool::ScreenSettings, [browsing, &view] { browseFieldSettings(browsing, view); });
    if (isOneOf({"gspgu", "gsporg", "gspervm"})) {
        offerPrint(browsing, view);
        view.offer(Tool::Synchronise, [browsing, &view] { runSynchronisation(browsing, view, false); });
        // The right click asks for the full synchronisation, which runSynchronisation() carries
        // out for departmental lists alone.
        view.toolbar().offerRightClick(Tool::Synchronise,
                                       [browsing, &view] { runSynchronisation(browsing, view, true); });
    }
    // The basic list can be imported but not synchronised, since it is the source the departmental
    // lists are synchronised with.
    if (isOneOf({"gsperb", "gspervm"}))
        view.offer(Tool::Import, [&view, name = browsing.reg.name] { importDocumentRows(view, name); });
}

} // namespace kelmgz::directories
