#include "exchange/archive/folder_walk.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h" // isTransientFile

#include <QDir>
#include <QFileInfo>

namespace kelmgz::exchange {
namespace {

/// What of a folder the walk takes: with `everything` all below it; otherwise its own files when `ownFiles`, and of its
/// subfolders those that `paths` names, whole, or leads to.
struct Reach {
    bool everything = false;
    bool ownFiles = true;
    QStringList paths; ///< relative to the folder, with "/"

    /// What the walk takes of the subfolder `name`; nothing when it takes none of it.
    std::optional<Reach> below(const QString& name) const
    {
        if (everything)
            return Reach{true};
        Reach inner{false, false};
        for (const QString& path : paths) {
            if (path.compare(name, Qt::CaseInsensitive) == 0)
                return Reach{true};
            if (path.startsWith(name + '/', Qt::CaseInsensitive))
                inner.paths << path.mid(name.size() + 1);
        }
        return inner.paths.isEmpty() ? std::nullopt : std::optional(inner);
    }
};

void walk(const QString& folder, const QString& prefix, const PackingLists& lists, const Reach& reach,
          QList<FolderItem>& items)
{
    // A folder that cannot be listed would look empty, and the backup complete.
    if (!QFileInfo(folder).isReadable())
        throw FileError(folderExists(folder) ? FileError::Kind::Failed : FileError::Kind::Missing, folder);
    const bool filters = !lists.yes_dir.isEmpty();
    // One listing gives the files and the subfolders: on a share each listing is a round trip.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : entries) {
        if (!reach.ownFiles || !file.isFile())
            continue;
        const bool listed =
            !filters || lists.yes_ext.isEmpty() || lists.yes_ext.contains(file.suffix(), Qt::CaseInsensitive);
        if (listed && !isTransientFile(file.fileName()))
            items << FolderItem{prefix + file.fileName(), folder + file.fileName(), false};
    }
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir() || entry.isSymLink())
            continue;
        const QString path = folder + entry.fileName() + '/';
        const QString name = entry.fileName();
        const std::optional<Reach> inner = reach.below(name);
        if (isTransientFile(name) || !inner)
            continue;
        items << FolderItem{prefix + name, path, true};
        walk(path, prefix + name + '/', lists, *inner, items);
    }
}

} // namespace

QList<FolderItem> walkFolder(const QString& folder, const PackingLists& lists)
{
    QList<FolderItem> items;
    QStringList paths;
    for (const QString& path : lists.yes_dir)
        paths << QString(path).replace('\\', '/');
    walk(resolveFolder(folder), {}, lists, Reach{lists.yes_dir.isEmpty(), true, paths}, items);
    return items;
}

} // namespace kelmgz::exchange
