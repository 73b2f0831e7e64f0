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
    : m_base(BaseFolder::forChange(folder))
    , m_id(QString::number(QRandomGenerator::system()->generate64(), 36))
    , m_record(m_base.recordPlace() + m_id + intentExtension)
{
}

FileSwap::~FileSwap()
{
    if (m_committed)
        return;
    try {
        if (m_recordFile) {
            settleOwnChange(m_base, m_change, m_record);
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
    if (!m_aside)
        m_aside = inBase(asideFolderOf(m_record).chopped(1));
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
        return m_record;
    // The new files must be on the disk before the record can promise them.
    for (const SwapMove& move : m_change.moves) {
        if (!move.relocation && move.source && !m_durable.contains(move.source->path()))
            File(move.source->path(), File::Mode::Read).sync(); // a file that its colleagues may only read, too
    }
    for (SwapMove& move : m_change.moves)
        move.identity = move.source ? stampOf(move.source->path()) : FileStamp{};
    for (const QString& table : joinedTables)
        m_change.tables.push_back(inBase(table));
    claimFolders();
    const QByteArray bytes = encodeRecord(m_change);
    // Written and locked under a name in the making, and only then given its own: an opener never finds it unlocked,
    // nor takes it between its making and its lock for the record of a change that nobody is making. The record place
    // goes when the last change in it ends, and may go between its making and the claim: then it is made once more.
    const QString unfinished = m_record + unfinishedExtension;
    for (int attempt = 0; !m_recordFile; ++attempt) {
        makeFolder(folderOf(m_record));
        try {
            m_recordFile = File::claim(unfinished, File::Mode::Truncate, LockKind::Exclusive);
        } catch (const FileError& error) {
            if (error.kind() != FileError::Kind::Missing || attempt > 0)
                throw;
        }
    }
    m_recordFile->write(0, bytes);
    m_recordFile->sync();
    renamePath(unfinished, m_record);
    syncFolder(folderOf(m_record));
    syncFolder(m_base.path());
    return m_record;
}

void FileSwap::commit()
{
    begin();
    const QString aside = m_aside ? m_aside->path() + '/' : asideFolderOf(m_record);
    if (m_aside)
        makeFolder(aside);
    std::set<QString> folders{aside};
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
    const QString decided = withExtension(m_record, decidedExtension);
    renamePath(m_record, decided);
    syncFolder(folderOf(m_record));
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
        QDir().rmdir(withExtension(m_record, asideExtension));
        for (const PlaceInBase& path : m_change.discarded) {
            if (QFileInfo(path.path()).isDir())
                QDir(path.path()).removeRecursively();
            else
                unlinkFile(path.path());
        }
        unlinkFile(m_record);
        syncFolder(folderOf(m_record));
        leaveRecordPlace(m_base);
    } catch (const std::exception&) {
        // The change is made. The next opener removes what is left of it.
    }
    m_recordFile.reset();
}

} // namespace kelmgz
