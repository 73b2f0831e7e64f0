/*
 * Deletes a stored service or one of its tables, then leaves edit mode. Both functions need the
 * write right and a locked version, ask the user where something is stored, and delete rows and
 * record in one transaction over `gz_gu` and `gu_tab`. The deletion is journalled and announced
 * only after the commit, so a throw on the way reports nothing as deleted.
 */
#include "workbench/removal.h"

#include "workbench/editing.h"
#include "workbench/storage/saving.h"
#include "workbench/table_commands.h"

namespace kelmgz::workbench {
namespace {

void endEditing(Workbench& bench)
{
    // Cleared first, so that stopEditing finds no unsaved change.
    bench.edit.recordChanged = bench.edit.tableChanged = false;
    stopEditing(bench);
}

void announceServiceDeleted(Workbench& bench, const VersionKey& version)
{
    bench.journal().record(version, {EditJournal::Event::Deleted, "Услуга " + version.kod_gu});
    bench.session().desktop.notice("Выполнено удаление услуги");
}

} // namespace

void deleteService(Workbench& bench)
{
    bench.session().requireWriteRight();
    StoredData& stored = bench.stored();
    const VersionKey version = bench.edit.locked.value();
    // Without a stored record there is nothing to ask or delete, and the button only leaves edit
    // mode. A refusal, in contrast, returns with editing still on.
    if (stored.serviceRecord(version)) {
        const QString question =
            hasTables(stored, version)
                ? "Для услуги созданы таблицы (см.+ в меню).\n\nУдалить услугу с исходными данными?"
                : "Удалить описание услуги?";
        if (!bench.session().desktop.confirm(question, "Внимание!"))
            return;
        bench.journal().requireNotEdited(version);
        Transaction transaction(stored.gz_gu, stored.gu_tab);
        requireNotApproved(stored, version);
        deleteRows(stored, version);
        deleteRecordIfBare(stored, version);
        transaction.commit();
        announceServiceDeleted(bench, version);
    }
    endEditing(bench);
    bench.refresh();
}

void deleteTable(Workbench& bench)
{
    bench.session().requireWriteRight();
    Desktop& desktop = bench.session().desktop;
    StoredData& stored = bench.stored();
    const VersionKey version = bench.edit.locked.value();
    if (!stored.rowsOf(version).empty()
        && !desktop.confirm("Удалить записанную таблицу " + version.kod_ku + "?", "Внимание!"))
        return;
    Transaction transaction(stored.gz_gu, stored.gu_tab);
    requireNotApproved(stored, version);
    const bool hadRows = deleteRows(stored, version);
    // Asked after the rows are gone, so it tells whether other tables remain.
    const bool keepsTables = hasTables(stored, version);
    const bool hadRecord = deleteRecordIfBare(stored, version);
    transaction.commit();

    // The open table gives up its stored rows only now, after the commit; a throw earlier leaves
    // it as shown.
    bench.table()->acceptStored(version, {});
    emit bench.aboutToRecalculate();
    changeRows(bench, {});
    desktop.notice("Выполнено удаление текущей таблицы", 500);
    if (hadRows)
        bench.journal().record(version, {EditJournal::Event::Deleted, version.kod_ku});
    if (hadRecord)
        announceServiceDeleted(bench, version);
    else if (bench.record() && keepsTables)
        desktop.notice("Для удаления услуги необходимо выполнить удаление всех твблиц");
    endEditing(bench);
    bench.rereadMarks();
}

} // namespace kelmgz::workbench
