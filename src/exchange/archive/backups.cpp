#include "exchange/archive/backups.h"

#include "base/container.h"
#include "exchange/archive/packing.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

#include <QFileInfo>

namespace kelmgz::exchange {
namespace {

/// Free when this workstation may write the file at the real path and nobody holds it open: one look at its claim,
/// which on a share costs a round trip where taking the claim and letting it go would cost three.
bool isFree(const QString& path)
{
    try {
        return !File(path, File::Mode::Write).isClaimedElsewhere();
    } catch (const FileError&) {
        return false;
    }
}

bool isExemptFromTest(const FolderItem& item)
{
    const QStringList folders = folderOf(item.name).toUpper().split('/');
    return item.isFolder || folders.contains("НПА") || folders.contains("COPY");
}

/// The codes of a register's rows, each made into a folder path below the data folder by `folderOf`.
QStringList registerFolders(const QString& table, const std::function<QString(const Row&)>& folderOf)
{
    QStringList folders;
    if (!fileExists(table))
        return folders;
    Table::open(table, Access::ReadOnly).scan([&](const Row& row) {
        if (const QString folder = folderOf(row); !folder.isEmpty())
            folders << folder;
    });
    return folders;
}

/// The department folders that `gspved` names and the group folders, department and group, that `gspgru` names: a
/// group keeps its row templates even where its department has no row of its own.
QStringList scopeFolders(const QString& dataFolder)
{
    QStringList folders;
    try {
        folders << registerFolders(dataFolder + "gspved.dbf", [](const Row& row) { return row.text("kod").trimmed(); });
        folders << registerFolders(dataFolder + "gspgru.dbf", [](const Row& row) {
            const QString department = row.text("kod_ved").trimmed();
            const QString group = row.text("kod").trimmed();
            return department.isEmpty() || group.isEmpty() ? QString() : department + '/' + group;
        });
    } catch (const Error&) {
        // A base whose registers cannot be read needs its backup most of all, so every folder may be a department's.
        folders.clear();
        for (const QString& folder : foldersIn(dataFolder))
            folders << fileNameOf(folder.chopped(1));
    }
    folders.removeIf([](const QString& code) { return samePath(code, "Copy") || samePath(code, "nvers"); });
    return folders;
}

/// The first free slot, else the oldest; nothing when one of those before it is today's.
std::optional<int> slotForToday(const Session& session)
{
    int oldest = 1;
    QDate oldestDate = QDate::currentDate().addYears(1000);
    for (int slot = 1; slot <= dailyBackupSlots; ++slot) {
        const QFileInfo file(dailyBackupPath(session, slot));
        if (!file.exists())
            return slot;
        const QDate date = file.lastModified().date();
        if (date == QDate::currentDate())
            return {};
        if (date < oldestDate) {
            oldest = slot;
            oldestDate = date;
        }
    }
    return oldest;
}

} // namespace

QString backupFolder(const Session& session)
{
    return resolveFolder(session.folders.puth + "Copy");
}

QString dailyBackupPath(const Session& session, int slot)
{
    return resolvePath(backupFolder(session) + QString("vdbf%1.zip").arg(slot));
}

QString datedBackupPath(const Session& session, const QString& prefix)
{
    return resolvePath(backupFolder(session) + prefix + QDate::currentDate().toString(u"MMdd") + ".zip");
}

PackingLists baseCopyLists(const QString& dataFolder)
{
    return {QStringList{"basa", "НПА"} + scopeFolders(resolveFolder(dataFolder)),
            {"DBC", "DCX", "DCT", "DBF", "FPT", "CDX", "MEM", "XLS", "XLT", "DOC", "PDF"}};
}

void tellFileInUse(Desktop& desktop, const QString& path)
{
    desktop.inform("Файл " + shownPath(path)
                   + " \nоткрыт с другой рабочей cтанции.\nCоздание резервной копии НЕВОЗМОЖНО! ");
}

bool dirall(Desktop& desktop, const QString& folder, const PackingLists& lists)
{
    return dirall(desktop, folder, lists, [](const QString&) { return false; });
}

bool dirall(Desktop& desktop, const QString& folder, const PackingLists& lists,
            const std::function<bool(const QString& path)>& isHeld)
{
    recoverTables(folder);
    const QList<FolderItem> items = walkFolder(folder, lists);
    auto progress = desktop.progress("Kelm+ZIP архиватор");
    for (qsizetype index = 0; index < items.size(); ++index) {
        const FolderItem& item = items[index];
        if (isExemptFromTest(item) || isHeld(item.path))
            continue;
        if (!isFree(item.path)) {
            progress.reset();
            tellFileInUse(desktop, item.path);
            return false;
        }
        progress->setText("Проверка файла" + shownPath(item.path) + "на возможность доступа ");
        progress->advance(index + 1, items.size());
    }
    return true;
}

bool zipcopy(const Session& session, const QString& archive)
{
    const PackingLists lists = baseCopyLists(session.folders.puth);
    if (!dirall(session.desktop, session.folders.puth, lists))
        return false;
    if (samePath(folderOf(archive), backupFolder(session)))
        makeFolder(backupFolder(session));
    add_zip(session.desktop, session.folders.puth, archive, lists);
    return true;
}

std::optional<QString> writeDatedBackup(const Session& session, const QString& prefix, const QString& consequence,
                                        const QString& title)
{
    const QString backup = datedBackupPath(session, prefix);
    if (fileExists(backup))
        return backup;
    bool written = false;
    try {
        written = zipcopy(session, backup);
    } catch (const Error& error) {
        throw Error(QString("Резервная копия %1 не записана:\n%2\n%3").arg(backup, error.what(), consequence), title);
    }
    return written ? std::optional(backup) : std::nullopt;
}

bool zipcopy(const Session& session)
{
    // A look at the container does: dirall() settles what a cut left in the base before anything is packed, and on a
    // day whose copy is made nothing else is read.
    const QString container = session.folders.basebdg();
    if (session.folders.puth.isEmpty() || !fileExists(container) || !isFree(container))
        return false;
    const auto slot = slotForToday(session);
    return slot && zipcopy(session, dailyBackupPath(session, *slot));
}

} // namespace kelmgz::exchange
