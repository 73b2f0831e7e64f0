#include "platform/swaps/file_swap.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/journal.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <map>
#include <set>

namespace kelmgz {
namespace {

/// The permissions of the file's owner, its group and everybody else, which one look at it tells: what a file in its
/// place is given. Those of this process's own user would cost a look each.
QFile::Permissions modeOf(const QString& path)
{
    const QFileInfo file(path);
    QFile::Permissions mode;
    for (const QFile::Permission permission :
         {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner, QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup,
          QFile::ReadOther, QFile::WriteOther, QFile::ExeOther}) {
        if (file.permission(permission))
            mode |= permission;
    }
    return mode;
}

} // namespace

FileSwap::FileSwap(const QString& folder)
    : m_folder(folder)
    , m_id(QString::number(QRandomGenerator::system()->generate64(), 36))
{
}

const BaseFolder& FileSwap::base() const
{
    if (!m_base)
        m_base = BaseFolder::forChange(m_folder);
    return *m_base;
}

const QString& FileSwap::record()
{
    if (!m_record)
        m_record = base().recordPlace() + m_id + intentExtension;
    return *m_record;
}

FileSwap::~FileSwap()
{
    if (m_committed)
        return;
    try {
        if (m_recordFile) {
            settleOwnChange(base(), m_change, record());
        } else {
            for (const SwapMove& move : m_change.moves) {
                if (move.source && !move.relocation)
                    unlinkFile(move.source->path());
            }
        }
    } catch (const std::exception&) {
        // The record stays, and whoever opens the base next undoes the change.
    }
    m_claims.clear();
}

PlaceInBase FileSwap::nextAside()
{
    // The folder is the record's own, which nothing holds before the change makes it: only the record place on the
    // way needs a look.
    if (!m_aside) {
        const QString place = base().recordPlace().chopped(1);
        m_aside = PlaceInBase::folderAt(base(), base().path())
                      .child(fileNameOf(place))
                      .newChild(fileNameOf(withExtension(record(), asideExtension)));
    }
    return m_aside->newChild(QString::number(m_change.moves.size()));
}

bool FileSwap::claim(const QString& target, std::optional<File> claim)
{
    if (claim) {
        m_claims.push_back(std::move(*claim));
    } else if (!pathExists(target)) {
        return false;
    } else if (isTableFile(target)) {
        File table = claimTable(target, LockKind::Exclusive);
        rollBack(table); // no journal may outlive its table
        m_claims.push_back(std::move(table));
    } else {
        m_claims.push_back(File::claim(target, File::Mode::Write, LockKind::Exclusive));
    }
    return true;
}

void FileSwap::claimFolders()
{
    // A colleague who holds a file inside, such as a row template, would write on into a folder that has moved.
    std::set<QString> held;
    for (const File& file : m_claims)
        held.insert(file.path());
    const auto isJoined = [&](const QString& path) {
        const QString table = withExtension(path, ".dbf");
        return std::ranges::any_of(m_change.tables, [&](const PlaceInBase& joined) {
            return joined.path().compare(table, Qt::CaseInsensitive) == 0;
        });
    };
    for (const QString& folder : m_folders) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (!held.contains(path) && !isJoined(path))
                claim(path, {});
        }
    }
}

void FileSwap::claimNew(const QString& source, const QString& place)
{
    // Nobody may open a new table before the change is decided: an undone change would take his writes with it.
    if (isTableFile(place))
        m_claims.push_back(File::claim(source, File::Mode::Write, LockKind::Exclusive));
}

void FileSwap::replace(const QString& source, const QString& target, std::optional<File> claim)
{
    replace(inBase(source), inBase(target), std::move(claim));
}

void FileSwap::replace(const PlaceInBase& source, const PlaceInBase& place, std::optional<File> claim)
{
    Q_ASSERT(!m_recordFile);
    // In a shared folder the new file must stay as open to colleagues as the old one was.
    const auto keepPermissions = [&] { QFile::setPermissions(source.path(), modeOf(place.path())); };
    // A later file for the same place takes the earlier one's, whose old file is claimed already.
    if (const auto earlier = std::ranges::find(m_change.moves, place, &SwapMove::target);
        earlier != m_change.moves.end() && !earlier->relocation) {
        if (earlier->source)
            QFile::remove(earlier->source->path());
        earlier->source = source;
        earlier->identity = {};
        claimNew(source.path(), place.path());
        if (earlier->aside)
            keepPermissions();
        return;
    }
    const bool occupied = this->claim(place.path(), std::move(claim));
    claimNew(source.path(), place.path());
    if (occupied)
        keepPermissions();
    // The claim of an old table has finished or undone whatever a cut left of a write of it; only its index cache
    // and the memo file of an unfinished replacement may still lie beside it.
    if (occupied && isTableFile(place.path())) {
        for (const char* extension : {indexExtension, newMemosExtension})
            unlinkFile(withExtension(place.path(), extension));
    } else if (isTableFile(place.path())) {
        discardIndex(place.path());
    }
    m_change.moves.push_back({source, place, occupied ? std::optional(nextAside()) : std::nullopt});
}

void FileSwap::copyIn(const File& source, const QString& target)
{
    const PlaceInBase place = inBase(target);
    const PlaceInBase copy = place.newSibling(
        QString("%1.%2%3%4").arg(fileNameOf(place.path()), m_id, QString::number(++m_copies), unfinishedExtension));
    try {
        copyBytes(source, copy.path());
        m_durable.insert(copy.path());
        replace(copy, place);
    } catch (...) {
        QFile::remove(copy.path());
        throw;
    }
}

struct FileSwap::PendingCopy {
    SwapCopy copy;
    PlaceInBase place;
    std::optional<File> old;  ///< claimed, when the place holds a file
    FileStamp oldStamp;       ///< of the old file
    unsigned permissions = 0; ///< of the old file, which the copy is given
};

void FileSwap::copyIn(std::vector<SwapCopy> copies)
{
    Q_ASSERT(!m_recordFile);
    std::map<QString, PlaceInBase> folders; // each looked at once
    std::vector<PendingCopy> pending;
    std::vector<SwapCopy> later; // for a place that an earlier copy fills
    for (SwapCopy& copy : copies) {
        const QString folder = folderOf(copy.target);
        auto known = folders.find(folder);
        if (known == folders.end())
            known = folders.emplace(folder, PlaceInBase::folderAt(base(), folder)).first;
        const PlaceInBase place = known->second.child(fileNameOf(copy.target));
        if (std::ranges::find(m_change.moves, place, &SwapMove::target) != m_change.moves.end()
            || std::ranges::find(pending, place, &PendingCopy::place) != pending.end()) {
            later.push_back(std::move(copy));
            continue;
        }
        PendingCopy item{std::move(copy), place};
        try {
            // The claim is the look: a file that is not there cannot be opened.
            item.old = File::claim(place.path(), File::Mode::Write, LockKind::Exclusive, [&](File& marked) {
                item.oldStamp = marked.stamp(&item.permissions);
                return item.oldStamp;
            });
        } catch (const FileError& error) {
            if (error.kind() != FileError::Kind::Missing)
                throw;
        }
        pending.push_back(std::move(item));
    }
    settleBeside(pending);
    for (PendingCopy& item : pending)
        writeCopy(item);
    for (const SwapCopy& copy : later)
        copyIn(copy.source, copy.target);
}

void FileSwap::settleBeside(std::vector<PendingCopy>& copies)
{
    // Nobody begins a write of a table that is held exclusively, nor swaps one in where it is claimed: what the
    // listing finds beside a claimed table, or in a place that its claim found free, is all that a cut left.
    ListingsUnderClaims listings;
    for (PendingCopy& item : copies) {
        const QString& path = item.place.path();
        if (!isTableFile(path))
            continue;
        if (item.old && listings.holdsLeftoversOf(path)) {
            // The claim of a table finishes a swap of it that a cut left, and no journal may outlive its table.
            item.old.reset();
            item.old = claimTable(path, LockKind::Exclusive);
            rollBack(*item.old);
            item.oldStamp = item.old->stamp(&item.permissions);
        }
        // An old table's claim has settled its swap and its journal; a free place keeps nothing of a table before.
        const std::vector<const char*> leftovers =
            item.old ? std::vector{indexExtension, newMemosExtension}
                     : std::vector{indexExtension, journalExtension, newTableExtension, newMemosExtension};
        for (const char* extension : leftovers) {
            if (const QString leftover = withExtension(path, extension); listings.lies(leftover))
                unlinkFile(leftover);
        }
    }
}

namespace {

/// Whether the old file holds the source's bytes already, told for small files from one read of each.
bool holdsAlready(const File& old, const FileStamp& oldStamp, const SwapCopy& copy, const FileStamp& from)
{
    constexpr qint64 compared = 1 << 20;
    if (oldStamp.size != from.size || from.size > compared)
        return false;
    const QByteArray bytes = copy.start.size() == from.size ? copy.start : copy.source.read(0, from.size);
    return old.read(0, oldStamp.size) == bytes;
}

} // namespace

void FileSwap::writeCopy(PendingCopy& item)
{
    const File& source = item.copy.source;
    const FileStamp from = item.copy.stamp ? *item.copy.stamp : source.stamp();
    // A file that the package brings again as it is stays: the base ends the same without its move, and without the
    // time of its copy.
    if (item.old && holdsAlready(*item.old, item.oldStamp, item.copy, from)) {
        item.old.reset();
        return;
    }
    const PlaceInBase copy = item.place.newSibling(
        QString("%1.%2%3%4")
            .arg(fileNameOf(item.place.path()), m_id, QString::number(++m_copies), unfinishedExtension));
    FileStamp identity;
    try {
        // Claimed as it is made, so that nobody opens it before the change is decided, even once it is in its place.
        File file = File::createClaimed(copy.path());
        constexpr qint64 blockSize = 1 << 20;
        if (!item.copy.start.isEmpty())
            file.write(0, item.copy.start);
        for (qint64 offset = item.copy.start.size(); offset < from.size; offset += blockSize)
            file.write(offset, source.read(offset, std::min(blockSize, from.size - offset)));
        file.setModified(from.modified);
        // In a shared folder the new file must stay as open to colleagues as the old one was.
        if (item.old)
            file.setPermissions(item.permissions);
        file.sync();
        identity = file.stamp();
        m_claims.push_back(std::move(file));
    } catch (...) {
        unlinkFile(copy.path());
        throw;
    }
    m_durable.insert(copy.path());
    const bool occupied = item.old.has_value();
    if (item.old)
        m_claims.push_back(std::move(*item.old));
    m_change.moves.push_back({copy, item.place, occupied ? std::optional(nextAside()) : std::nullopt, false, identity});
}

void FileSwap::relocate(const QString& source, const QString& target)
{
    Q_ASSERT(!m_recordFile);
    const PlaceInBase from = inBase(source);
    const PlaceInBase place = inBase(target);
    if (!pathExists(from.path()))
        return;
    for (const PlaceInBase& end : {from, place}) {
        if (QFileInfo(end.path()).isDir())
            m_folders << end.path();
        else
            claim(end.path(), {});
    }
    const bool occupied = pathExists(place.path());
    if (isTableFile(place.path()))
        discardIndex(place.path());
    m_change.moves.push_back({from, place, occupied ? std::optional(nextAside()) : std::nullopt, true});
}

void FileSwap::remove(const QString& target, std::optional<File> claim)
{
    Q_ASSERT(!m_recordFile);
    const PlaceInBase place = inBase(target);
    if (!pathExists(place.path())
        || std::ranges::find(m_change.moves, place, &SwapMove::target) != m_change.moves.end())
        return;
    this->claim(place.path(), std::move(claim));
    m_change.moves.push_back({{}, place, nextAside()});
}

void FileSwap::discardAfter(const QString& path)
{
    m_change.discarded.push_back(inBase(path));
}

const QString& FileSwap::begin(const QStringList& joinedTables)
{
    if (m_recordFile)
        return record();
    // The new files must be on the disk before the record can promise them.
    for (const SwapMove& move : m_change.moves) {
        if (!move.relocation && move.source && !m_durable.contains(move.source->path()))
            File(move.source->path(), File::Mode::Read).sync(); // a file that its colleagues may only read, too
    }
    // A copy that copyIn() wrote and holds has its identity from the handle that wrote it.
    for (SwapMove& move : m_change.moves) {
        if (move.identity == FileStamp{})
            move.identity = move.source ? stampOf(move.source->path()) : FileStamp{};
    }
    for (const QString& table : joinedTables)
        m_change.tables.push_back(inBase(table));
    claimFolders();
    const QByteArray bytes = encodeRecord(m_change);
    // Written and locked under a name in the making, and only then given its own: an opener never finds it unlocked,
    // nor takes it between its making and its lock for the record of a change that nobody is making. The record place
    // goes when the last change in it ends, and may go between its making and the claim: then it is made once more.
    const QString unfinished = record() + unfinishedExtension;
    for (int attempt = 0; !m_recordFile; ++attempt) {
        makeFolder(folderOf(record()));
        try {
            m_recordFile = File::claim(unfinished, File::Mode::Truncate, LockKind::Exclusive);
        } catch (const FileError& error) {
            if (error.kind() != FileError::Kind::Missing || attempt > 0)
                throw;
        }
    }
    m_recordFile->write(0, bytes);
    m_recordFile->sync();
    renamePath(unfinished, record());
    syncFolder(folderOf(record()));
    syncFolder(base().path());
    return record();
}

void FileSwap::commit()
{
    begin();
    std::set<QString> folders;
    if (m_aside) {
        // The folder is this change's own, which nothing holds in any letters: it is made without a look.
        if (!QDir().mkdir(m_aside->path()))
            throw FileError(FileError::Kind::Failed, m_aside->path(), "Не удалось создать папку.");
        folders.insert(m_aside->path() + '/');
    }
    for (const SwapMove& move : m_change.moves) {
        if (move.aside)
            renamePath(move.target.path(), move.aside->path());
        if (move.source) {
            renamePath(move.source->path(), move.target.path());
            folders.insert(folderOf(move.source->path()));
        }
        folders.insert(folderOf(move.target.path()));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    // This rename decides: from here on the change stands.
    const QString decided = withExtension(record(), decidedExtension);
    renamePath(record(), decided);
    syncFolder(folderOf(record()));
    m_committed = true;
    m_record = decided;
    cleanUp();
}

void FileSwap::cleanUp() noexcept
{
    m_claims.clear();
    try {
        for (const SwapMove& move : m_change.moves) {
            if (move.aside)
                unlinkFile(move.aside->path());
        }
        QDir().rmdir(withExtension(record(), asideExtension));
        for (const PlaceInBase& path : m_change.discarded) {
            if (QFileInfo(path.path()).isDir())
                QDir(path.path()).removeRecursively();
            else
                unlinkFile(path.path());
        }
        unlinkFile(record());
        syncFolder(folderOf(record()));
        leaveRecordPlace(base());
    } catch (const std::exception&) {
        // The change is made. The next opener removes what is left of it.
    }
    m_recordFile.reset();
}

} // namespace kelmgz
