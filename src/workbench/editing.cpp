#include "workbench/editing.h"

#include "platform/values/dates.h"
#include "workbench/budget/write_back.h"
#include "workbench/site/site_copy.h"
#include "workbench/storage/saving.h"
#include "workbench/table_commands.h"

namespace kelmgz::workbench {
namespace {

/// Tables without a service have no edit lock, a package can be merged at any time, and the date to which a table is
/// moved may have that table already. Returns the rows that the save is going to replace.
std::vector<Row> confirmReplacing(Workbench& bench, const VersionKey& version)
{
    std::vector<Row> current = bench.stored().rowsOf(version);
    if (current.empty() || sameRows(current, bench.table()->storedRows()))
        return current;
    const QString how = version == bench.edit.locked ? "с другой станции" : "на " + formatDate(version.dv);
    if (!bench.session().desktop.confirm(QString("Таблица %1 записана %2:\n%3\nЗаменить её Вашими данными?")
                                             .arg(version.kod_ku, how, textOf(current.front(), "klient")),
                                         "Внимание!"))
        throw Cancelled();
    return current;
}

/// `records` are those of the version and `current` its live rows, as the transaction has read them.
void storeRows(StoredData& stored, const VersionKey& version, const VersionKey& edited, const std::vector<Row>& rows,
               const std::vector<Row>& replaced, const std::vector<Row>& records, const std::vector<Row>& current,
               const QString& stamp)
{
    if (!sameRows(current, replaced))
        throw FileError(FileError::Kind::Changed, stored.gu_tab.path(), "Повторите запись.");
    storeVersion(stored, version, rows, stamp, records);
    if (edited != version)
        deleteRows(stored, edited);
}

/// `edited` is what edit mode began with; it differs from `version` when the user has moved the table to another date.
void store(Workbench& bench, const VersionKey& version, const VersionKey& edited, const std::vector<Row>& rows,
           WriteBack* writeBack)
{
    StoredData& stored = bench.stored();
    ServiceRecord* record = bench.record();
    if (record && !record->row())
        throw Error("Запись не выполнена: для услуги " + version.kod_gu
                    + " нет описания в реестре или оно не единственное.");
    if (edited != version)
        bench.journal().requireNotEdited(version);
    const std::vector<Row> replaced = rows.empty() ? rows : confirmReplacing(bench, version);
    const QString stamp = bench.session().stamp();

    Transaction transaction(stored.gz_gu, stored.gu_tab);
    // The checks and the writes go by one reading of what is stored of the version.
    const std::optional<Row> currentRecord =
        record || !version.kod_gu.isEmpty() ? stored.serviceRecord(version) : std::nullopt;
    const std::vector<Row> records = version.kod_ku.isEmpty() ? std::vector<Row>() : versionRecords(stored, version);
    const std::vector<Row> currentRows = liveRowsOf(stored, version, records);
    if (edited != version)
        requireNotApproved(stored, edited);
    requireNotApproved(version, currentRecord, currentRows);
    std::optional<Row> savedRecord;
    if (record)
        savedRecord = storeServiceRecord(stored, version, currentRecord, record->baseline(), *record->row(), stamp);
    if (!rows.empty())
        storeRows(stored, version, edited, rows, replaced, records, currentRows, stamp);
    if (edited != version)
        deleteRecordIfBare(stored, edited);
    if (writeBack)
        writeBack->write(transaction);
    auto savedRows = rows.empty() ? rows : stored.rowsOf(version);
    transaction.commit();

    if (record)
        record->acceptSaved(*savedRecord);
    if (!rows.empty())
        bench.table()->acceptStored(version, std::move(savedRows));
}

/// The approvals of what a save has written, as the open record and table hold it now.
Workbench::Written writtenApprovals(const Workbench& bench, const VersionKey& version, bool wroteRows)
{
    Workbench::Written written;
    if (const ServiceRecord* record = bench.record())
        written.emplace_back(version.record(), Approval::of(record->baseline()));
    if (wroteRows && !bench.table()->storedRows().empty())
        written.emplace_back(version, Approval::of(bench.table()->storedRows().front()));
    return written;
}

/// Ends edit mode and its lock; the entry of a save goes into the journal with the end of the lock, in one write.
void leaveEditMode(Workbench& bench, const std::optional<EditJournal::Entry>& saved)
{
    bench.edit.writesBack = bench.edit.transfers = false;
    if (const auto locked = std::exchange(bench.edit.locked, {})) {
        bench.setDate(locked->dv);
        bench.journal().releaseLock(*locked, saved);
    }
}

} // namespace

bool canEdit(const Workbench& bench)
{
    return bench.session().rights().write && bench.hasInstitution() && bench.node() && (bench.record() || bench.table())
           && !bench.isYearToDate() && !bench.approval().isApproved() && bench.panel == Panel::None;
}

void startEditing(Workbench& bench)
{
    bench.session().requireWriteRight();
    const VersionKey version = bench.version();
    bench.journal().takeLock(version);
    try {
        if (bench.rereadOpenData()) {
            bench.rereadMarks();
            bench.session().desktop.notice("Данные перечитаны из базы.");
        }
        requireNotApproved(bench.stored(), version);
    } catch (...) {
        bench.journal().releaseLock(version);
        throw;
    }
    bench.edit.locked = version;
}

void stopEditing(Workbench& bench)
{
    bench.edit.writesBack = bench.edit.transfers = false;
    for (const bool changed : {bench.edit.recordChanged, bench.edit.tableChanged}) {
        if (changed
            && bench.session().desktop.confirm("Вы не выполнили запись данных.", "Вернуть режим корректировки?",
                                               Answer::Yes))
            return;
    }
    leaveEditMode(bench, {});
}

void save(Workbench& bench)
{
    Session& session = bench.session();
    session.requireWriteRight();
    const VersionKey version = bench.version();
    const VersionKey edited = bench.edit.locked.value_or(version);
    if (version.kod_org.isEmpty())
        throw Error("Не выбрана организация");
    if (!version.dv.isValid())
        throw Error("Не указана дата записи");
    if (canRecalculate(bench) && !recalculateTable(bench))
        throw Error("Запись не выполнена: исправьте формулы в схеме таблицы " + version.kod_ku + ".");
    const WorkingTable* table = bench.table();
    const std::vector<Row> rows = table ? table->liveRows() : std::vector<Row>();
    std::optional<WriteBack> bd_zap;
    if (table && bench.edit.writesBack)
        bd_zap.emplace(session, table->scheme(), rows, version, bench.selection().kod_ved);

    store(bench, version, edited, rows, bd_zap ? &*bd_zap : nullptr);
    bench.edit.recordChanged = bench.edit.tableChanged = bench.schemeChanged = false;
    emit bench.recordEdited();
    session.desktop.notice("Запись выполнена");
    if (bd_zap)
        bd_zap->report(session.desktop);

    // The data are saved: a failure of what follows is told, but undoes nothing.
    if (table && bench.node()->part() == part::site)
        guarded(session.desktop, [&] { writeSiteCopy(session, *table); });
    {
        const EditJournal::Entry entry{rows.empty() ? EditJournal::Event::Created : EditJournal::Event::Corrected,
                                       version.kod_ku};
        const EditJournal::Hold held(bench.journal());
        guarded(session.desktop, [&] {
            // A save to another date has removed what was stored at the date it began with, too.
            if (edited == version)
                bench.markWritten(writtenApprovals(bench, version, !rows.empty()));
            else
                bench.rereadMarks();
            if (!bench.edit.locked)
                bench.journal().record(edited, entry);
        });
        // Nothing is left unsaved, so edit mode ends unasked, and the entry of the save is written with the end of
        // its lock.
        leaveEditMode(bench, entry);
    }
    if (bench.node()->version.dv != version.dv) {
        bench.setDate(version.dv);
        bench.refresh();
    }
}

void changeRecord(Workbench& bench, const QString& field, const Value& value)
{
    bench.record()->set(field, value);
    bench.edit.recordChanged = true;
    emit bench.recordEdited();
}

} // namespace kelmgz::workbench
