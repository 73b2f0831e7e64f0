/*
 * Replaces the rows of a table with those of an imported document, holding the table's file lock
 * from before the import starts until the new rows are written and shown.
 */
#include "directories/registers/ui/document_rows_import.h"

#include "directories/registers/document_rows.h"
#include "directories/registers/register.h"
#include "exchange/import/ui/document_import.h"

namespace kelmgz::directories {

void importDocumentRows(TableView& view, const QString& name)
{
    Session& session = view.session();
    session.requireWriteRight();
    Table& target = view.table();
    const auto lock = target.tryLockFile();
    if (!lock)
        return;
    // gsperb and gspervm have import forms of their own; a table of any other family goes through
    // the mapped form.
    const QString family = familyOf(name);
    const auto form = family == "gsperb"    ? exchange::ImportForm::BasicList
                      : family == "gspervm" ? exchange::ImportForm::DepartmentalList
                                            : exchange::ImportForm::Mapped;
    const auto imported = exchange::importDocument(session, view.workspace(), form, &target);
    if (!imported)
        return;
    const bool hadRows = putImportedRows(target, name, *imported, listStamp(session));
    // The rows were put into the table directly, not through the model, so the grid has to reload
    // before it steps to the first row.
    view.grid().model().reload();
    view.grid().step(formgrid::Step::First);
    session.desktop.noticeAndWait(
        "Импорт завершен."
        + QString(hadRows ? "\nДля освобождения от старых записей\nвыполните проверку базы данных в СЕРВИСЕ." : " "));
    view.grid().setFocus();
}

} // namespace kelmgz::directories
