#include "workbench/editing.h"

#include "workbench/site/site_copy.h"
#include "workbench/storage/saving.h"
#include "workbench/table_commands.h"

namespace kelmgz::workbench {
namespace {

void requireNotApproved(const StoredData& stored, const VersionKey& version)
{
    const bool hasService = !version.kod_gu.isEmpty();
    if ((hasService && stored.approvalOf(version.record()).isApproved())
        || (!version.kod_ku.isEmpty() && stored.approvalOf(version).isApproved()))
        throw Error("Данные утверждены на другой станции. Корректировка невозможна.");
}

/// Tables without a service have no edit lock, and a package can be merged at any time. Returns the rows to replace.
std::vector<Row> confirmReplacing(Workbench& bench, const VersionKey& version)
{
    std::vector<Row> current = bench.stored().rowsOf(version);
    if (!current.empty() && !sameRows(current, bench.table()->storedRows())
        && !bench.session().desktop.confirm(
            QString("Таблица %1 записана с другой станции:\n%2\nЗаменить её Вашими данными?")
                .arg(version.kod_ku, textOf(current.front(), "klient")),
            "Внимание!"))
        throw Cancelled();
    return current;
}

void store(Workbench& bench, const VersionKey& version, const std::vector<Row>& rows)
{
    StoredData& stored = bench.stored();
    ServiceRecord* record = bench.record();
    if (record && !record->row())
        throw Error("Запись не выполнена: для услуги " + version.kod_gu
                    + " нет описания в реестре или оно не единственное.");
    const std::vector<Row> replaced = rows.empty() ? rows : confirmReplacing(bench, version);
    const QString stamp = bench.session().stamp();

    Transaction transaction(stored.gz_gu, stored.gu_tab);
    requireNotApproved(stored, version);
    if (record)
        storeServiceRecord(stored, version, record->baseline(), *record->row(), stamp);
    if (!rows.empty()) {
        if (!sameRows(stored.rowsOf(version), replaced))
            throw FileError(FileError::Kind::Changed, stored.gu_tab.path(), "Повторите запись.");
        storeVersion(stored, version, rows, stamp);
    }
    const auto savedRecord = stored.serviceRecord(version);
    auto savedRows = rows.empty() ? rows : stored.rowsOf(version);
    transaction.commit();

    if (record)
        record->acceptSaved(*savedRecord);
    if (!rows.empty())
        bench.table()->acceptStored(version, std::move(savedRows));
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
    if (const auto locked = std::exchange(bench.edit.locked, {}))
        bench.journal().releaseLock(*locked);
}

void save(Workbench& bench)
{
    Session& session = bench.session();
    session.requireWriteRight();
    const VersionKey version = bench.version();
    if (version.kod_org.isEmpty())
        throw Error("Не выбрана организация");
    if (!version.dv.isValid())
        throw Error("Не указана дата записи");
    if (canRecalculate(bench) && !recalculateTable(bench))
        throw Error("Запись не выполнена: исправьте формулы в схеме таблицы " + version.kod_ku + ".");
    const WorkingTable* table = bench.table();
    const std::vector<Row> rows = table ? table->liveRows() : std::vector<Row>();

    store(bench, version, rows);
    bench.edit.recordChanged = bench.edit.tableChanged = bench.schemeChanged = false;
    emit bench.recordEdited();
    session.desktop.notice("Запись выполнена");

    // The data are saved: a failure of what follows is told, but undoes nothing.
    if (table && bench.node()->part() == part::site)
        guarded(session.desktop, [&] { writeSiteCopy(session, *table); });
    guarded(session.desktop, [&] {
        bench.journal().record(version, rows.empty() ? EditJournal::Event::Created : EditJournal::Event::Corrected,
                               version.kod_ku);
        bench.rereadMarks();
    });
    stopEditing(bench);
}

void changeRecord(Workbench& bench, const QString& field, const Value& value)
{
    bench.record()->set(field, value);
    bench.edit.recordChanged = true;
    emit bench.recordEdited();
}

} // namespace kelmgz::workbench
