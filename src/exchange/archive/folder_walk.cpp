#include "exchange/archive/folder_walk.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h" // isTransientFile

#include <QFileInfo>

namespace kelmgz::exchange {
namespace {

void walk(const QString& folder, const QString& prefix, const PackingLists& lists, QList<FolderItem>& items)
{
    // A folder that cannot be listed would look empty, and the backup complete.
    if (!QFileInfo(folder).isReadable())
        throw FileError(folderExists(folder) ? FileError::Kind::Failed : FileError::Kind::Missing, folder);
    const bool filters = !lists.yes_dir.isEmpty();
    for (const QString& path : filesIn(folder)) {
        const QFileInfo file(path);
        const bool listed =
            !filters || lists.yes_ext.isEmpty() || lists.yes_ext.contains(file.suffix(), Qt::CaseInsensitive);
        if (listed && !isTransientFile(path))
            items << FolderItem{prefix + file.fileName(), path, false, file.size()};
    }
    for (const QString& path : foldersIn(folder)) {
        const QString name = fileNameOf(path.chopped(1));
        if (isTransientFile(name)
            || (filters && prefix.isEmpty() && !lists.yes_dir.contains(name, Qt::CaseInsensitive)))
            continue;
        items << FolderItem{prefix + name, path, true};
        walk(path, prefix + name + '/', lists, items);
    }
}

} // namespace

QList<FolderItem> walkFolder(const QString& folder, const PackingLists& lists)
{
    QList<FolderItem> items;
    walk(resolveFolder(folder), {}, lists, items);
    return items;
}

} // namespace kelmgz::exchange
