#include "platform/tables/side_files.h"

#include "platform/files/paths.h"

#include <QDir>

namespace kelmgz {
namespace {

void finishSwap(const QString& path)
{
    if (const QString memos = withExtension(path, newMemosExtension); pathExists(memos))
        renamePath(memos, memoPathOf(path));
    renamePath(withExtension(path, newTableExtension), path);
    syncFolder(folderOf(path));
}

} // namespace

QString memoExtensionOf(const QString& table)
{
    // The container is a table too, with extensions of its own.
    return table.endsWith(".dbc", Qt::CaseInsensitive) ? ".dct" : ".fpt";
}

QString memoPathOf(const QString& table)
{
    return resolvePath(withExtension(table, memoExtensionOf(table)));
}

QString memoNameOf(const QString& table)
{
    const QString own = fileNameOf(table).section('.', -1);
    const bool capitals = own == own.toUpper() && own != own.toLower();
    return withExtension(table, capitals ? memoExtensionOf(table).toUpper() : memoExtensionOf(table));
}

FolderEntries entriesOf(const QString& folder)
{
    FolderEntries entries;
    const QFileInfoList listed = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : listed) {
        if (entry.isDir() && !entry.isSymLink())
            entries.folders << entry.filePath() + '/';
        else if (entry.isFile())
            entries.files << entry.filePath();
    }
    return entries;
}

File openBeside(QString path, File::Mode mode)
{
    return openResolving(path, [&](const QString& real) { return File(real, mode); });
}

File claimTable(const QString& path, LockKind kind)
{
    return claimTable(path, kind, [](File& marked) { return marked.stamp(); });
}

File claimTable(const QString& path, LockKind kind, const File::WhileClaiming& marked)
{
    const QString newTable = withExtension(path, newTableExtension);
    if (File file = File::claim(path, File::Mode::WriteIfAllowed, kind, marked); !pathExists(newTable))
        return file;
    if (const File old = File::claim(path, File::Mode::Write, LockKind::Exclusive); pathExists(newTable))
        finishSwap(path);
    return File::claim(path, File::Mode::WriteIfAllowed, kind, marked);
}

void swapTable(const QString& path, const QString& records, const QString& memos)
{
    unlinkFile(withExtension(path, indexExtension));
    const bool replacesMemos = !memos.isEmpty() && pathExists(path);
    if (replacesMemos) {
        // The second rename decides: from then on whoever opens the table finishes the swap.
        renamePath(memos, withExtension(path, newMemosExtension));
        renamePath(records, withExtension(path, newTableExtension));
        syncFolder(folderOf(path));
        finishSwap(path);
        return;
    }
    if (!pathExists(path)) {
        unlinkFile(withExtension(path, journalExtension));
        unlinkFile(withExtension(path, newTableExtension));
    }
    if (!memos.isEmpty())
        renamePath(memos, memoPathOf(path));
    renamePath(records, path);
    syncFolder(folderOf(path));
    if (memos.isEmpty())
        QFile::remove(memoPathOf(path));
}

} // namespace kelmgz
