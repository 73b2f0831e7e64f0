/*
 * Turns a click on a cell button into an action chosen by the name of the button's field. The
 * handler connected here keeps its own copy of the Browsing, but that copy still refers to the
 * caller's session, workspace and register, so these must live as long as the grid can emit
 * clicks. Texts that the dialogs return are written through the grid's model and stamped.
 */
#include "directories/registers/ui/command_cells.h"

#include "base/code_list.h"
#include "classes/cells/act_documents.h"
#include "classes/cells/budget_file.h"
#include "directories/registers/register_columns.h"

namespace kelmgz::directories {

namespace {

void showListedRows(const Browsing& browsing, const Row& row, const GridColumn& button)
{
    // "brw_" is four characters long, so the button "brw_org" gives "org": the codes come from
    // kod_org and the rows from gsporg. An empty code list filters nothing out.
    const QString suffix = button.field.mid(4);
    const CodeList codes(trimmedText(row, "kod_" + suffix));
    Table listed = browsing.session.open("gsp" + suffix, Access::ReadOnly);
    TableView(
        browsing.session, browsing.workspace, listed,
        {.name = "lookup",
         .title = button.caption,
         .columns = captionedColumns(browsing.session, listed.name(), listed.layout(), 20),
         .view = {.filter = [&](const Row& other) { return codes.isEmpty() || codes.contains(other.text("kod")); }}})
        .run();
}

void pressButton(const Browsing& browsing, formgrid& grid, bool editing)
{
    Session& session = browsing.session;
    if (editing && !buttonsWorkWhileEditing(browsing.reg.name))
        return session.desktop.notice("Для просмотра отключите режим редактирования.");

    const Row row = *grid.currentRow();
    const QString field = grid.currentField();
    // The record number is taken before a dialog opens, so the text lands in the row that was
    // clicked even if the current row has moved since. Without a text nothing is written and the
    // row keeps its stamp.
    const auto store = [&, record = grid.currentRecord()](const QString& target, const std::optional<QString>& text) {
        if (text)
            grid.model().change(record, [&](Row& changed) { stampRow(changed.set(target, *text), session.stamp()); });
    };
    if (field.startsWith("brw_")) {
        showListedRows(browsing, row, *grid.currentColumn());
    } else if (field.contains("comm_bud")) {
        session.requireWriteRight();
        store("bud_fil", chooseBudgetFile(session, row.text("bud_fil")));
    } else if (row.has("npa_fil")) {
        store("npa_fil", useActDocument(session, row.text("npa_fil"), editing ? DocumentUse::Attach : DocumentUse::Look,
                                        browsing.reg.name == "gsporg" ? trimmedText(row, "kod") : QString()));
    }
}

} // namespace

void connectCommandCells(const Browsing& browsing, formgrid& grid, const std::function<bool()>& isEditing)
{
    QObject::connect(&grid, &formgrid::buttonClicked, &grid,
                     guard(browsing.session.desktop, [=, &grid] { pressButton(browsing, grid, isEditing()); }));
}

} // namespace kelmgz::directories
