#include "exchange/archive/packing.h"

#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/zip.h"
#include "platform/tables/table_files.h"

#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <list>

namespace kelmgz::exchange {
namespace {

const QString progressTitle = "Kelm+ZIP архиватор";
const QString messageTitle = "DuzUvo";
const QString zipFilter = "Архивы (*.zip *.ZIP)";

QString chosen(const QString& path)
{
    if (path.isEmpty())
        throw Cancelled();
    return path;
}

template <typename Items>
qint64 totalSize(const Items& items)
{
    qint64 total = 0;
    for (const auto& item : items)
        total += item.size;
    return total;
}

/// A colleague may enter the base while it is being packed; the copy must still be of one moment. Only the top level is
/// frozen: that is where the tables are that change together, and a process cannot keep thousands of files open.
std::vector<File> freezeTables(const QList<FolderItem>& items)
{
    std::vector<File> frozen;
    for (const FolderItem& item : items) {
        if (isTableFile(item.name) && !item.isFolder && !item.name.contains('/'))
            frozen.push_back(holdAgainstWrites(item.path));
    }
    return frozen;
}

void pack(Desktop& desktop, const QString& folder, const QString& archive, const PackingLists& lists)
{
    QList<FolderItem> items = walkFolder(folder, lists);
    items.removeIf([&](const FolderItem& item) { return samePath(item.path, archive); });
    // Only the packing needs the sizes, for its progress: the open-file test that walks the same files does not.
    QHash<QString, qint64> sizes;
    qint64 total = 0;
    for (const FolderItem& item : std::as_const(items)) {
        if (!item.isFolder)
            total += sizes[item.path] = QFileInfo(item.path).size();
    }
    const auto progress = desktop.progress(progressTitle, Stoppable::ByEscape);
    const auto frozen = freezeTables(items);
    ZipWriter writer(archive);
    qint64 done = 0;
    for (const FolderItem& item : items) {
        if (sizes.value(item.path) > 0)
            progress->setText("Добавление в архив файла: " + fileNameOf(item.name));
        writer.add(item.name, item.path, [&](qint64 bytes) { progress->advance(done += bytes, total); });
    }
    progress->advance(total, total);
    writer.commit();
}

ZipReader openArchive(const QString& archive)
{
    if (!fileExists(archive))
        throw Error("Файл " + shownPath(archive) + "\nне существует!", messageTitle);
    try {
        return ZipReader(archive);
    } catch (const NotAnArchive&) {
        throw Error("Файл " + shownPath(archive) + "\nне является ZIP-файлом, или поврежден.", messageTitle);
    }
}

/// A link in an archive could make an entry land anywhere: such an archive is not unpacked at all.
void refuseLinks(const QList<ZipEntry>& entries)
{
    for (const ZipEntry& entry : entries) {
        for (qsizetype end = entry.name.indexOf('/'); end >= 0; end = entry.name.indexOf('/', end + 1)) {
            const QString through = entry.name.left(end);
            const bool linkEntry =
                std::ranges::any_of(entries, [&](const ZipEntry& link) { return link.isLink && link.name == through; });
            if (linkEntry)
                throw Error("Архив не распакован: элемент " + shownPath(entry.name)
                            + " записывается через символическую ссылку " + shownPath(through) + '.');
        }
    }
    for (const ZipEntry& entry : entries) {
        if (entry.isLink)
            throw Error("Архив не распакован: элемент " + shownPath(entry.name) + " является символической ссылкой.");
    }
}

/// Where the entries need a folder, by name in lower case, as the base resolves names in any letter case.
QSet<QString> foldersNeeded(const QList<ZipEntry>& entries)
{
    QSet<QString> folders;
    for (const ZipEntry& entry : entries) {
        if (entry.isFolder)
            folders.insert(entry.name.toLower());
        for (qsizetype end = entry.name.indexOf('/'); end > 0; end = entry.name.indexOf('/', end + 1))
            folders.insert(entry.name.left(end).toLower());
    }
    return folders;
}

/// Archivers and earlier unpackings leave an empty file where a folder was packed. Such a file, standing where this
/// archive makes a folder, goes, once the archive has been read whole and found sound; and only in `folder`, never
/// through a link that leads out of it.
void removeEmptyFilesInTheWay(ZipReader& reader, const QString& folder, const QSet<QString>& folders)
{
    const QString inside = QFileInfo(folder).canonicalFilePath() + '/';
    QStringList inTheWay;
    for (const QString& name : folders) {
        const QFileInfo found(resolvePath(folder + name));
        if (found.isFile() && !found.isSymLink() && found.size() == 0
            && (QFileInfo(found.absolutePath()).canonicalFilePath() + '/').startsWith(inside))
            inTheWay << found.filePath();
    }
    if (inTheWay.isEmpty())
        return;
    reader.verify();
    for (const QString& path : inTheWay)
        removeFile(path);
}

} // namespace

QString add_zip(Desktop& desktop, QString folder, QString archive, const PackingLists& lists,
                const DisketteDrive& drive)
{
    if (folder.isEmpty())
        folder = chosen(desktop.chooseFolder({"Добавить в архив директорию"}));
    if (archive.isEmpty())
        archive = chosen(desktop.chooseFileToSave({"Сохранить архив как..", "myzip.zip", zipFilter}));
    if (!archive.endsWith(".zip", Qt::CaseInsensitive))
        archive += ".ZIP";
    if (const auto target = drive.realPath(archive)) {
        const QTemporaryDir temporary;
        const QString whole = temporary.filePath("whole.zip");
        if (!temporary.isValid())
            throw FileError(FileError::Kind::Failed, QDir::tempPath());
        pack(desktop, folder, whole, lists);
        writeDisketteSet(desktop, whole, *target, folder, drive);
        return *target;
    }
    pack(desktop, folder, resolvePath(archive), lists);
    return resolvePath(archive);
}

void ext_zip(Desktop& desktop, QString archive, QString folder)
{
    if (archive.isEmpty())
        archive = chosen(desktop.chooseFile({"Выбор архива для распаковки..", {}, zipFilter}));
    if (folder.isEmpty())
        folder = chosen(desktop.chooseFolder({"Распаковать архив в  директорию"}));
    ZipReader reader = openArchive(archive);
    folder = makeFolder(folder);
    refuseLinks(reader.entries());
    const qint64 total = totalSize(reader.entries());
    if (const qint64 room = QStorageInfo(folder).bytesAvailable(); room >= 0 && room < total)
        throw FileError(FileError::Kind::Failed, archive, "Для распаковки недостаточно места на диске.");

    // A plain empty entry where other entries need a folder stands for that folder.
    const QSet<QString> folders = foldersNeeded(reader.entries());
    const auto isFolder = [&](const ZipEntry& entry) {
        return entry.isFolder || (entry.size == 0 && folders.contains(entry.name.toLower()));
    };
    removeEmptyFilesInTheWay(reader, folder, folders);

    const auto progress = desktop.progress(progressTitle);
    std::list<Replacement> unpacked;
    QStringList targets;
    qint64 done = 0;
    for (int index = 0; index < reader.entries().size(); ++index) {
        const ZipEntry& entry = reader.entries()[index];
        if (isTransientFile(entry.name))
            continue;
        makeFolder(folder + (isFolder(entry) ? entry.name : folderOf(entry.name)));
        if (isFolder(entry))
            continue;
        progress->setText("Извлечение из архива файла: " + shownPath(entry.name));
        targets << resolvePath(folder + entry.name);
        if (isInUse(targets.last()))
            throw FileError(FileError::Kind::InUse, targets.last());
        File file(unpacked.emplace_back(targets.last()).path(), File::Mode::Truncate);
        const qint64 start = done;
        reader.read(index, [&](QByteArrayView block) {
            file.write(done - start, block);
            progress->advance(done += block.size(), total);
        });
    }
    for (Replacement& file : unpacked) {
        file.commit();
        if (const QString target = targets.takeFirst(); isTableFile(target))
            discardIndex(target);
    }
}

} // namespace kelmgz::exchange
