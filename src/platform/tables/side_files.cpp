/*
 * Names and looks up the files beside a table and replaces a table by renames. Where old memos
 * must change together with the records, the rename to newTableExtension decides: before it the
 * old table stands, after it claimTable() or swapTable() completes the work through finishSwap().
 * ListingsUnderClaims answers its questions from one kept listing of each folder.
 */
#include "platform/tables/side_files.h"

#include "platform/files/paths.h"

#include <QDir>

namespace kelmgz {
namespace {

// The memos go first and the records last: while the new records keep their own extension, the
// swap can be seen and finished again. A second run finds the memos already moved and skips them.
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
    // "SALES.DBF" gives ".FPT" and "sales.dbf" gives ".fpt"; an extension without letters equals
    // both its forms and counts as lower case.
    const bool capitals = own == own.toUpper() && own != own.toLower();
    return withExtension(table, capitals ? memoExtensionOf(table).toUpper() : memoExtensionOf(table));
}

FolderEntries entriesOf(const QString& folder)
{
    FolderEntries entries;
    const QFileInfoList listed = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : listed) {
        // Both tests follow links: a link to a file is listed as a file, and a link to a folder
        // passes neither.
        if (entry.isDir() && !entry.isSymLink())
            entries.folders << entry.filePath() + '/';
        else if (entry.isFile())
            entries.files << entry.filePath();
    }
    return entries;
}

const ListingsUnderClaims::Listing& ListingsUnderClaims::listingOf(const QString& folder)
{
    auto known = m_folders.find(folder);
    if (known == m_folders.end()) {
        Listing listing;
        try {
            listing.entries = listFolder(folder);
            listing.listed = true;
        } catch (const FileError&) {
            // Missing, or closed to this workstation: it tells nothing.
        }
        for (const ListedEntry& entry : listing.entries) {
            if (!entry.isFolder)
                listing.files.insert(entry.name.toLower());
        }
        // A failed listing is kept too, so the folder is not asked again. References into a
        // std::map stay good when other folders are added.
        known = m_folders.emplace(folder, std::move(listing)).first;
    }
    return known->second;
}

bool ListingsUnderClaims::lies(const QString& path)
{
    return listingOf(folderOf(path)).files.contains(fileNameOf(path).toLower());
}

qint64 ListingsUnderClaims::identityOf(const QString& path)
{
    const QString name = fileNameOf(path);
    for (const ListedEntry& entry : listingOf(folderOf(path)).entries) {
        if (!entry.isFolder && entry.name == name)
            return entry.identity;
    }
    return 0;
}

bool ListingsUnderClaims::holdsLeftoversOf(const QString& table)
{
    return lies(withExtension(table, newTableExtension)) || lies(withExtension(table, journalExtension));
}

const std::vector<ListedEntry>* ListingsUnderClaims::entriesIn(const QString& folder)
{
    const Listing& listing = listingOf(folder);
    return listing.listed ? &listing.entries : nullptr;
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
    // The look comes after the claim, since a swap is made only under an exclusive one. The shared
    // claim ends with this statement, before the exclusive one is asked for.
    if (File file = File::claim(path, File::Mode::WriteIfAllowed, kind, marked); !pathExists(newTable))
        return file;
    // Another workstation may have finished the swap in between, hence the second look.
    if (const File old = File::claim(path, File::Mode::Write, LockKind::Exclusive); pathExists(newTable))
        finishSwap(path);
    // After the swap the path names another file, so it is claimed afresh.
    return File::claim(path, File::Mode::WriteIfAllowed, kind, marked);
}

void swapTable(const QString& path, const QString& records, const QString& memos)
{
    // The index describes the old records and must be gone before new ones can stand under this
    // name.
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
    // With no table at the path, a journal or new records left there belong to an earlier one, and
    // the next opening would apply them to this table.
    if (!pathExists(path)) {
        unlinkFile(withExtension(path, journalExtension));
        unlinkFile(withExtension(path, newTableExtension));
    }
    if (!memos.isEmpty())
        renamePath(memos, memoPathOf(path));
    renamePath(records, path);
    syncFolder(folderOf(path));
    // The old memos go only once the rename of the records is synced; earlier, a crash could leave
    // the old table without them.
    if (memos.isEmpty())
        QFile::remove(memoPathOf(path));
}

} // namespace kelmgz
