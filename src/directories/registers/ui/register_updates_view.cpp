/*
 * Brings registers up to date from reference files and from one another. runUpdate() and
 * runSynchronisation() check the write right and pick the routine by the register's name. The
 * routines change the table directly, so each ends in finish(), which reloads the grid and returns
 * to the first row. Institutions are the one case where the user looks through additions and
 * changes before they are written.
 */
#include "directories/registers/ui/register_updates_view.h"

#include "directories/registers/document_rows.h"
#include "directories/registers/register_updates.h"
#include "directories/registers/register_upkeep.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::directories {
namespace {

/// The view's columns that the table has, under the view's captions.
GridColumns columnsFor(const TableView& view, const Table& table)
{
    GridColumns columns;
    for (const GridColumn& column : view.grid().model().columns()) {
        // Computed columns have no field to read from the table. The rest are copied as read-only,
        // whatever the register itself allows.
        if (!column.compute && table.layout().has(column.field)) {
            GridColumn shown = column;
            shown.editing = Editing::Never;
            columns << shown;
        }
    }
    return columns;
}

// Works on a copy of the current view and sets it back whole, so filter and order survive the
// switch.
void showDeleted(TableView& view, bool shown)
{
    View rows = view.grid().model().view();
    rows.deleted = shown ? Deleted::Shown : Deleted::Hidden;
    view.grid().model().setView(rows);
}

void finish(TableView& view)
{
    view.grid().model().reload();
    view.grid().step(formgrid::Step::First);
    view.grid().setFocus();
}

void updateInstitutions(const Browsing& browsing, TableView& view)
{
    Session& session = browsing.session;
    // Without a source, or if the user declines, nothing has been touched yet.
    const auto source = institutionSource(session);
    if (!source || !session.desktop.confirm("Обновить реестр учреждений?"))
        return;
    Table& gsporg = view.table();
    showDeleted(view, true);
    // Additions and changes are both worked out before anything is written, so institutions
    // appended below cannot turn up among the changes.
    Table added = newInstitutions(*source, gsporg);
    QStringList compared;
    for (const GridColumn& column : view.grid().model().columns()) {
        // Only fields that are shown in the register and present in the source are compared, and
        // the same list later limits what is replaced.
        if (!column.compute && source->rows.layout().has(column.field))
            compared << column.field;
    }
    Table changes = comparedInstitutions(*source, gsporg, compared);
    if (added.recordCount() == 0 && changes.recordCount() == 0) {
        session.desktop.stop("Файл не содержит изменений");
        return finish(view);
    }
    if (added.recordCount() > 0) {
        TableView browse(
            session, browsing.workspace, added,
            {.name = "q11", .title = "Для добавления нажмите кнопку записи.", .columns = columnsFor(view, added)});
        if (browse.run() == ViewExit::Accepted)
            appendInstitutions(gsporg, added);
    }
    // Rows marked "d" in priz12 are left out of the review and so are never applied.
    const auto changed =
        changes.select(View{.filter = [](const Row& row) { return row.text("priz12").trimmed() != "d"; }});
    if (changed.empty()) {
        session.desktop.stop("Файл не содержит изменений");
    } else {
        // The review works on a copy in memory. The user's marks in priz12, the only editable
        // column, are made there, and applyInstitutionChanges() reads them from the same copy.
        Table shown = Table::inMemory(changes.layout());
        for (const RecordNumber number : changed)
            shown.append(changes.read(number));
        GridColumns columns = columnsFor(view, shown);
        columns << GridColumn{.field = "priz12", .caption = "priz12", .characters = 3, .editing = Editing::Always};
        TableView browse(session, browsing.workspace, shown,
                         {.name = "q12", .title = "Для замены нажмите кнопку записи.", .columns = columns});
        if (browse.run() == ViewExit::Accepted)
            applyInstitutionChanges(gsporg, shown, compared);
    }
    finish(view);
}

void updateSchemeRegister(const Browsing& browsing, TableView& view)
{
    Session& session = browsing.session;
    const QString folder = resolveFolder(session.folders.puadm + distributionFolderName(session));
    const SchemeRegisterKind kind = schemeRegisterKind(browsing.reg.name);
    // The button appears as soon as the folder exists, so the file itself may still be absent;
    // then the click does nothing.
    if (!fileExists(folder + referenceCopyName(browsing.reg.name)))
        return;
    if (!session.desktop.confirm(kind == SchemeRegisterKind::Schemes ? "Обновить схемы для расчета таблиц?"
                                                                     : "Обновить базовые схемы?"))
        return;
    const UpdateCounts counts = updateSchemes(session, view.table(), kind, folder);
    // Deleted rows are hidden after a scheme update, whatever the view showed before, whereas
    // institutions and acts turn them on.
    showDeleted(view, false);
    finish(view);
    session.desktop.inform(schemeUpdateReport(counts), "Выполнено обновление");
}

void updateActs(const Browsing& browsing, TableView& view)
{
    Session& session = browsing.session;
    showDeleted(view, true);
    // The update runs without a question. An empty report means there was nothing to do, and the
    // user is told so.
    const QString report = actUpdateReport(updateActList(view.table(), session.folders.puthgznpa()));
    finish(view);
    session.desktop.inform(report.isEmpty() ? "Обновление списка НПА не требуется." : report);
}

void updateOutlineRegister(const Browsing& browsing, TableView& view)
{
    Session& session = browsing.session;
    const QString copy =
        resolvePath(session.folders.puadm + distributionFolderName(session) + "/" + referenceCopyName("gspfgz"));
    if (!fileExists(copy))
        return;
    // Remembered before the update so that the view shows or hides deleted rows afterwards as it
    // did before.
    const bool wasShown = view.grid().model().view().deleted == Deleted::Shown;
    const UpdateCounts counts = updateOutline(view.table(), Table::open(copy, Access::ReadOnly), outlineStamp(session));
    showDeleted(view, wasShown);
    finish(view);
    session.desktop.inform(outlineUpdateReport(counts), "Обновление схемы");
}

QString chooseDepartment(const Browsing& browsing)
{
    Table gspved = browsing.session.open("gspved", Access::ReadOnly);
    const auto chosen =
        chooseRow(browsing.session, browsing.workspace, gspved,
                  {.name = "gspved",
                   .title = "Ведомство",
                   .columns = {{.field = "kod", .caption = "kod"}, {.field = "imp", .caption = "imp"}}});
    // Leaving without a choice gives an empty string, which runSynchronisation() passes on as the
    // department.
    return chosen ? chosen->text("kod").trimmed() : QString();
}

} // namespace

// The conditions mirror those in offerUpdate(): a register that is offered the button there needs
// a branch here, or its click does nothing.
void runUpdate(const Browsing& browsing, TableView& view)
{
    browsing.session.requireWriteRight();
    const QString& name = browsing.reg.name;
    if (name == "gsporg")
        updateInstitutions(browsing, view);
    else if (isSchemeRegister(name))
        updateSchemeRegister(browsing, view);
    else if (name == "gspnpa")
        updateActs(browsing, view);
    else if (name == "gspfgz")
        updateOutlineRegister(browsing, view);
}

void runSynchronisation(const Browsing& browsing, TableView& view, bool full)
{
    Session& session = browsing.session;
    session.requireWriteRight();
    const QString& name = browsing.reg.name;
    const QStringList lists = departmentalLists(session.folders.puth);
    // For gsporg and gspgu a full synchronisation matches no branch, so a right click there
    // changes nothing and skips finish().
    if (name == "gsporg" && !full) {
        synchroniseInstitutions(view.table(), lists);
    } else if (name == "gspgu" && !full) {
        const QString department = chooseDepartment(browsing);
        synchroniseServices(view.table(), lists, department, listStamp(session));
    } else if (familyOf(name) == "gspervm") {
        // The lists are synchronised only on purpose: Ctrl+Q has to come right before the click.
        if (!browsing.workspace.lastKeyWasCtrlQ())
            return;
        // The matching basic list has the same name with "b" for "vm": "gspervmk" is synchronised
        // with "gsperbk". It is opened read-only, as only the departmental list is changed.
        QString basicName = name;
        basicName.replace("vm", "b");
        const Table basic = session.open(basicName, Access::ReadOnly);
        for (const QString& message : synchroniseList(view.table(), basic, full, listStamp(session)))
            session.desktop.noticeAndWait(message);
        session.desktop.noticeAndWait(full ? "Выполнена полная синхронизация  !" : "Синхронизация выполнена !");
    } else {
        return;
    }
    finish(view);
}

} // namespace kelmgz::directories
