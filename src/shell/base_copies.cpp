/*
 * Lists, makes and restores zip copies of the data folder `session.folders.puth`. listCopies
 * builds an in-memory table from the archives found on disk, addCopy puts one more archive into
 * such a table, and both take their rows from rowOf. Copying and restoring both ask dirall about
 * files that are open elsewhere before they go on. A restore ends by reading the base settings
 * into the session again, since they lie in the folder just replaced.
 */
#include "shell/base_copies.h"

#include "exchange/archive/backups.h"
#include "exchange/archive/packing.h"
#include "exchange/maintenance/unpacked_base.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"
#include "shell/base_settings_file.h"
#include "shell/path_fields.h"

namespace kelmgz::shell {

namespace {

// The folder path ends with a separator, which has to go before the last part can be taken:
// "D:/bases/b2024/" gives "b2024". The path must not be empty; both callers test that first.
QString dataFolderName(const Session& session)
{
    return fileNameOf(session.folders.puth.chopped(1));
}

Row rowOf(const Table& qprotcop, const QString& archive)
{
    pathForTable(archive); // refuses a path that the list could not give back
    const QDateTime written = QFileInfo(archive).lastModified();
    return qprotcop.blankRow()
        .set("im", archive)
        .set("dat", formatDate(written.date()))
        .set("tim", formatTime(written.time()));
}

/// False when the user has been told of a file that is open elsewhere.
bool unpackOverBase(const Session& session, const QString& archive)
{
    const exchange::PackingLists tested{{"PLATPOR"}, {"DBC", "DCX", "DCT", "DBF", "FPT", "CDX", "MEM", "XLS", "XLT"}};
    exchange::UnpackedBase copy(session.desktop, archive, session.folders.puth);
    if (!exchange::dirall(session.desktop, session.folders.puth, tested))
        return false;
    // Comes after the check for open files, so a false result means that install was never
    // reached.
    copy.install(exchange::UnpackedBase::Existing::Replace);
    return true;
}

} // namespace

Table listCopies(const Session& session)
{
    Table qprotcop = Table::inMemory({Field::character("im", pathWidth), Field::character("dat", 10),
                                      Field::character("tim", 16), Field::character("klient", 30)});
    if (session.folders.puth.isEmpty())
        return qprotcop;
    QStringList archives;
    for (int slot = 1; slot <= exchange::dailyBackupSlots; ++slot)
        archives.append(exchange::dailyBackupPath(session, slot));
    // The same folder name as copyBase gives to add_zip, here with the extension written out.
    archives.append(resolvePath(exchange::backupFolder(session) + dataFolderName(session) + ".zip"));

    std::vector<Row> rows;
    for (const QString& archive : std::as_const(archives)) {
        if (fileExists(archive))
            rows.push_back(rowOf(qprotcop, archive).setCut("klient", session.workplace.machine));
    }
    // Sorted before the rows are appended, so record numbers follow this order. Archives with
    // equal texts keep the order in which they were collected, the daily slots first.
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.text("dat") + row.text("tim"); });
    for (const Row& row : rows)
        qprotcop.append(row);
    return qprotcop;
}

RecordNumber addCopy(Table& qprotcop, const QString& archive)
{
    // A listed archive keeps its row as it stands: date and time are not read again. A new row
    // goes to the end, outside the sorted order and with `klient` blank.
    const auto listed = qprotcop.first([&](const Row& row) { return samePath(row.text("im"), archive); });
    return listed ? listed->recordNumber() : qprotcop.append(rowOf(qprotcop, archive));
}

void copyBase(const Session& session, const QString& folder)
{
    const QString& dataFolder = session.folders.puth;
    if (dataFolder.isEmpty())
        throw Error("Не выбрана база данных.");
    const exchange::PackingLists lists = exchange::baseCopyLists(dataFolder);
    if (!exchange::dirall(session.desktop, dataFolder, lists))
        return;
    const QString archive = exchange::add_zip(session.desktop, dataFolder, folder + dataFolderName(session), lists);
    session.desktop.inform("Копия базы данных в файле \n" + shownPath(archive), "Выполнено!");
}

void restoreBase(Session& session, const QString& archive)
{
    session.requireWriteRight();
    // Stays false both when unpackOverBase returns false and when it throws inside guarded, so the
    // two cases share the message below. The right to write is tested outside guarded, so its
    // exception goes to the caller.
    bool restored = false;
    guarded(session.desktop, [&] { restored = unpackOverBase(session, archive); });
    if (!restored) {
        const QDateTime written = QFileInfo(archive).lastModified();
        session.desktop.stop("Сбой при восстановлении базы данных из файла " + shownPath(archive) + " за "
                                 + formatDate(written.date()) + " / " + formatTime(written.time()),
                             "Ошибка!");
        return;
    }
    // The restored folder brings its own stust8.mem; without this the session would go on with the
    // settings of the base that was replaced.
    session.settings = readBaseSettings(session);
    session.desktop.inform("База данных восстановлена из файла " + shownPath(archive)
                               + "\nВыполните проверку таблиц и базы данных из меню Сервис.",
                           "Выполнено!");
}

} // namespace kelmgz::shell
