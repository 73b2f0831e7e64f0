#include "platform/tables/file_swap.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/checksum.h"
#include "platform/tables/journal.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_file.h"
#include "platform/tables/table_files.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>

#include <set>

namespace kelmgz {
namespace {

/// What a record holds, with real paths.
struct Record {
    std::vector<SwapMove> moves;
    QStringList tables;
    QStringList discarded;
};

QByteArray encode(const QString& folder, const Record& record)
{
    const QDir base(folder);
    const auto relative = [&](const QString& path) { return path.isEmpty() ? path : base.relativeFilePath(path); };
    QStringList lines;
    for (const SwapMove& move : record.moves) {
        lines << QStringList{move.relocation ? "relocate" : "move", relative(move.source), relative(move.target),
                             relative(move.aside),
                             QString("%1 %2 %3")
                                 .arg(move.identity.identity)
                                 .arg(move.identity.size)
                                 .arg(move.identity.modified)}
                     .join('\t');
    }
    for (const QString& table : record.tables)
        lines << "table\t" + relative(table);
    for (const QString& path : record.discarded)
        lines << "discard\t" + relative(path);
    return sealed(lines.join('\n').toUtf8());
}

/// The identity, size and time of a file as a record holds them; all zero for a record that holds none.
FileStamp stampIn(const QString& text)
{
    const QStringList parts = text.split(' ');
    if (parts.size() != 3)
        return {};
    return {parts[0].toLongLong(), parts[1].toLongLong(), parts[2].toLongLong()};
}

[[noreturn]] void refuse(const QString& record, const QString& why)
{
    throw FileError(FileError::Kind::Damaged, record,
                    why
                        + "\nИзменение не выполнено и не отменено. Удалите этот файл, если база не изменялась, или "
                          "восстановите базу из копии.");
}

/// The path inside the folder that a record names: relative, without "." or "..", and passing no link.
QString placeInside(const QString& folder, const QString& record, const QString& path)
{
    const QStringList parts = path.split('/');
    const bool plain =
        !path.contains('\\') && !path.contains(':') && std::ranges::none_of(parts, [](const QString& part) {
            return part.isEmpty() || part == "." || part == "..";
        });
    if (!plain)
        refuse(record, "Запись об изменении нескольких файлов называет файл вне папки базы: " + path + '.');
    QString place = folder;
    for (const QString& part : parts) {
        place += part;
        if (QFileInfo(place).isSymLink())
            refuse(record, "Запись об изменении нескольких файлов ведёт по ссылке за пределы базы: " + place + '.');
        place += '/';
    }
    return place.chopped(1);
}

/// Nothing for a record that was never completed: then no file has been moved yet. Refuses a record that names
/// anything but files and folders inside the folder.
std::optional<Record> decode(const QString& folder, const QString& path, const QByteArray& bytes)
{
    const auto content = unsealed(bytes);
    if (!content)
        return {};
    const auto real = [&](const QString& name) { return name.isEmpty() ? name : placeInside(folder, path, name); };
    Record record;
    for (const QString& line : QString::fromUtf8(content->toByteArray()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split('\t');
        if ((parts.first() == "move" || parts.first() == "relocate") && (parts.size() == 4 || parts.size() == 5))
            record.moves.push_back(
                {real(parts[1]), real(parts[2]), real(parts[3]), parts.first() == "relocate", stampIn(parts.value(4))});
        else if (parts.first() == "table" && parts.size() == 2)
            record.tables << real(parts[1]);
        else if (parts.first() == "discard" && parts.size() == 2)
            record.discarded << real(parts[1]);
        else
            refuse(path, "Запись об изменении нескольких файлов не читается: " + line.left(80) + '.');
    }
    return record;
}

QString asideFolderOf(const QString& record)
{
    return withExtension(record, asideExtension) + '/';
}

/// Whether the move's source is in its place. While the source is where it was, it is not; once it is gone, the
/// place holds it when it has the source's identity, or, in a folder copied since, when the old file waits aside (it
/// goes there first) or the place was free.
bool isMoved(const SwapMove& move)
{
    if (move.source.isEmpty() || pathExists(move.source))
        return false;
    // The identity alone could be that of a file made since in a copy of the folder.
    if (move.identity.identity != 0 && stampOf(move.target) == move.identity)
        return true;
    return move.aside.isEmpty() ? pathExists(move.target) : pathExists(move.aside);
}

/// Where a cut left one move, told by which of its files are there.
struct MoveState {
    bool oldThere; ///< what stood in the place before can be put back
    bool newThere; ///< what the change puts in the place is there
    bool begun;    ///< a file of the move has been renamed
};

MoveState stateOf(const SwapMove& move)
{
    const bool target = pathExists(move.target);
    const bool aside = !move.aside.isEmpty() && pathExists(move.aside);
    if (move.source.isEmpty()) // a removal
        return {target || aside, true, aside};
    const bool moved = isMoved(move);
    // A relocation's own file must be there, at one end or the other, and what the place held before it.
    const bool own = !move.relocation || moved || pathExists(move.source);
    const bool old = own && (move.aside.isEmpty() || aside || (target && !moved));
    return {old, moved || pathExists(move.source), aside || moved};
}

/// Undoes the moves, the latest first: a new file goes, a relocated one goes back, and then the old file returns. A cut
/// anywhere in between leaves every move in a state that the record still tells.
void undoMoves(const std::vector<SwapMove>& moves)
{
    std::set<QString> folders;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (isMoved(*move)) {
            if (move->relocation)
                renamePath(move->target, move->source);
            else
                unlinkFile(move->target);
        }
        if (!move->aside.isEmpty() && pathExists(move->aside) && !pathExists(move->target))
            renamePath(move->aside, move->target);
        folders.insert(folderOf(move->target));
        if (!move->source.isEmpty())
            folders.insert(folderOf(move->source));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

/// Does what commit() had still to do, in its order.
void redoMoves(const std::vector<SwapMove>& moves, const QString& record)
{
    if (std::ranges::any_of(moves, [](const SwapMove& move) { return !move.aside.isEmpty(); }))
        makeFolder(asideFolderOf(record));
    std::set<QString> folders{asideFolderOf(record)};
    for (const SwapMove& move : moves) {
        if (isMoved(move))
            continue;
        if (!move.aside.isEmpty() && !pathExists(move.aside) && pathExists(move.target))
            renamePath(move.target, move.aside);
        if (!move.source.isEmpty() && pathExists(move.source))
            renamePath(move.source, move.target);
        folders.insert(folderOf(move.target));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

/// Opens a table whose transaction joined the change for the rollback of its journal. A colleague may have it open:
/// the rollback runs under the exclusive latch, as that colleague's own reading would run it.
void rollBackJoined(const QString& table, const QString& record)
{
    if (!pathExists(withExtension(table, journalExtension)))
        return;
    File file(table, File::Mode::Write);
    try {
        TableFile::latchExclusively(file);
    } catch (const FileError& error) {
        throw FileError(FileError::Kind::InUse, table,
                        "Таблица занята на другой станции, а изменение, прерванное сбоем (" + fileNameOf(record)
                            + "), ещё не отменено. Повторите, когда она освободится.");
    }
    rollBack(file);
}

void removeAll(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            unlinkFile(path);
    }
}

/// Every file that the recovery will rename or remove, held exclusively: nobody may hold a file of an undecided
/// change, as whatever he wrote into it would be lost.
std::vector<File> claimMoved(const Record& record, const QString& recordPath)
{
    std::set<QString> paths; // each once: a second claim of one's own would find the first
    for (const SwapMove& move : record.moves) {
        for (const QString& path : {move.source, move.target}) {
            if (path.isEmpty() || !pathExists(path))
                continue;
            if (QFileInfo(path).isDir()) {
                QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
                while (files.hasNext())
                    paths.insert(files.next());
            } else {
                paths.insert(path);
            }
        }
    }
    std::vector<File> claims;
    for (const QString& path : paths) {
        try {
            claims.push_back(File::claim(path, File::Mode::Write, LockKind::Exclusive));
        } catch (const FileError& error) {
            if (error.kind() != FileError::Kind::InUse)
                throw;
            throw FileError(FileError::Kind::InUse, path,
                            "Изменение нескольких файлов, прерванное сбоем (" + fileNameOf(recordPath)
                                + "), нельзя ни завершить, ни отменить, пока этот файл открыт. Закройте его на "
                                  "других станциях и повторите.");
        }
    }
    return claims;
}

/// Rolls an undecided record back, or forward where the old files are partly gone and all the new ones are there;
/// refuses, naming the missing files, where neither way is whole. The record goes last.
QString recoverUndecided(const Record& record, const QString& path, bool claim)
{
    bool oldWhole = true, newWhole = true, begun = false;
    QStringList missingOld, missingNew;
    for (const SwapMove& move : record.moves) {
        const MoveState state = stateOf(move);
        oldWhole = oldWhole && state.oldThere;
        newWhole = newWhole && state.newThere;
        begun = begun || state.begun;
        if (!state.oldThere)
            missingOld << (move.aside.isEmpty() ? move.source : move.aside);
        if (!state.newThere)
            missingNew << move.source;
    }
    // The writes of the joined tables are whole once a move has begun; a journal gone means that they were undone.
    const bool joinedWritten = begun && std::ranges::all_of(record.tables, [](const QString& table) {
                                   return pathExists(withExtension(table, journalExtension));
                               });
    const bool forward = !oldWhole && newWhole && (record.tables.isEmpty() || joinedWritten);
    if (!oldWhole && !forward) {
        refuse(path, "Изменение нескольких файлов прервано сбоем, и ни прежних, ни новых файлов нет целиком. "
                     "Нет прежних: "
                         + missingOld.join(", ") + (missingNew.isEmpty() ? "" : ". Нет новых: " + missingNew.join(", "))
                         + '.');
    }
    const std::vector<File> claims = claim ? claimMoved(record, path) : std::vector<File>{};
    if (forward) {
        redoMoves(record.moves, path);
        const QString decided = withExtension(path, decidedExtension);
        renamePath(path, decided);
        syncFolder(folderOf(path));
        for (const QString& table : record.tables)
            rollBackJoined(table, decided); // the mark is gone: the journal goes, the write stays
        return decided;
    }
    undoMoves(record.moves);
    for (const QString& table : record.tables)
        rollBackJoined(table, path);
    return path;
}

/// Removes what a decided change left aside.
void finishDecided(const Record& record, const QString& path)
{
    for (const SwapMove& move : record.moves) {
        if (!move.aside.isEmpty())
            unlinkFile(move.aside);
    }
    for (const QString& table : record.tables)
        rollBackJoined(table, path);
}

/// The sources of undone moves that are still there: new files that no record promises any more.
void removeSources(const std::vector<SwapMove>& moves)
{
    for (const SwapMove& move : moves) {
        if (!move.source.isEmpty() && !move.relocation)
            unlinkFile(move.source);
    }
}

/// Finishes or undoes the change of a record that nobody is finishing, then removes the record and what it left.
/// `claim` when the files are not held yet.
void settle(const Record& record, const QString& path, bool claim)
{
    const bool undecided = path.endsWith(intentExtension);
    const QString left = undecided ? recoverUndecided(record, path, claim) : path;
    const bool undone = undecided && left == path;
    if (!undone)
        finishDecided(record, left);
    QDir().rmdir(asideFolderOf(left));
    unlinkFile(left);
    syncFolder(folderOf(left));
    // What no record promises any more.
    if (undone)
        removeSources(record.moves);
    removeAll(record.discarded);
}

/// The records of changes that nobody is making, each held while it is settled; a record whose owner is at work is
/// locked by it.
template <typename Visit>
bool forEachOrphan(const QString& folder, Visit visit)
{
    bool found = false;
    for (const char* extension : {intentExtension, decidedExtension}) {
        for (const QString& path : filesIn(folder, QString("*") + extension)) {
            if (QFileInfo(path).isSymLink())
                refuse(path, "Запись об изменении нескольких файлов — ссылка.");
            std::optional<File> held;
            try {
                held = File::claim(path, File::Mode::Write, LockKind::Exclusive);
            } catch (const FileError& error) {
                if (error.kind() == FileError::Kind::ReadOnly)
                    throw FileError(FileError::Kind::ReadOnly, path,
                                    "В базе осталось изменение нескольких файлов, прерванное сбоем; эта станция не "
                                    "может его завершить или отменить: база открыта только для чтения.");
                continue; // under way, or decided and settled meanwhile
            }
            found = true;
            if (!visit(path, *held))
                return true;
        }
    }
    return found;
}

} // namespace

QString baseFolderOf(const QString& folder)
{
    const QString own = resolveFolder(folder);
    QStringList levels{own};
    while (levels.size() < 4 && levels.last().size() > 1)
        levels << folderOf(levels.last().chopped(1));
    for (const QString& level : levels) {
        if (pathExists(level + "gz_data.dbc") || pathExists(level + "GZ_DATA.DBC"))
            return level;
    }
    // A change may have the container itself aside: then its record tells where the base is. Only the nearest two
    // folders are looked through, as a table outside any base would otherwise list folders far above it each time.
    for (const QString& level : levels.mid(0, 2)) {
        if (!filesIn(level, "*.km?").isEmpty())
            return level;
    }
    return own;
}

bool hasOrphanedSwaps(const QString& folder)
{
    if (filesIn(folder, "*.km?").isEmpty())
        return false;
    try {
        return forEachOrphan(resolveFolder(folder), [](const QString&, File&) { return false; });
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::ReadOnly)
            throw;
        return false; // nothing can be settled in a folder that may only be read
    }
}

FileSwap::FileSwap(const QString& folder)
    : m_folder(resolveFolder(folder))
    , m_id(QString::number(QRandomGenerator::system()->generate64(), 36))
{
}

FileSwap::~FileSwap()
{
    if (m_committed)
        return;
    try {
        if (!m_record.isEmpty()) {
            settle({m_moves, m_tables, m_discarded}, m_record, false);
        } else {
            for (const SwapMove& move : m_moves) {
                if (!move.source.isEmpty() && !move.relocation)
                    unlinkFile(move.source);
            }
        }
    } catch (const std::exception&) {
        // The record stays, and whoever opens the base next undoes the change.
    }
    m_claims.clear();
}

void FileSwap::claim(const QString& target, std::optional<File> claim)
{
    if (claim) {
        m_claims.push_back(std::move(*claim));
    } else if (pathExists(target) && isTableFile(target)) {
        File table = claimTable(target, LockKind::Exclusive);
        rollBack(table); // no journal may outlive its table
        m_claims.push_back(std::move(table));
    } else if (pathExists(target)) {
        m_claims.push_back(File::claim(target, File::Mode::Write, LockKind::Exclusive));
    }
}

void FileSwap::claimNew(const QString& source, const QString& place)
{
    // Nobody may open a new table before the change is decided: an undone change would take his writes with it.
    if (isTableFile(place))
        m_claims.push_back(File::claim(resolvePath(source), File::Mode::Write, LockKind::Exclusive));
}

void FileSwap::replace(const QString& source, const QString& target, std::optional<File> claim)
{
    Q_ASSERT(m_record.isEmpty());
    const QString place = resolvePath(target);
    // A later file for the same place takes the earlier one's, whose old file is claimed already.
    if (const auto earlier = std::ranges::find(m_moves, place, &SwapMove::target);
        earlier != m_moves.end() && !earlier->relocation) {
        if (!earlier->source.isEmpty())
            QFile::remove(earlier->source);
        earlier->source = resolvePath(source);
        claimNew(source, place);
        if (!earlier->aside.isEmpty())
            QFile::setPermissions(source, QFile::permissions(place));
        return;
    }
    this->claim(place, std::move(claim));
    claimNew(source, place);
    const bool occupied = pathExists(place);
    // In a shared folder the new file must stay as open to colleagues as the old one was.
    if (occupied)
        QFile::setPermissions(source, QFile::permissions(place));
    if (isTableFile(place))
        discardIndex(place);
    m_moves.push_back({resolvePath(source), place, occupied ? QString::number(m_moves.size()) : QString()});
}

void FileSwap::copyIn(const File& source, const QString& target)
{
    const QString place = resolvePath(target);
    const QString copy = QString("%1.%2%3%4").arg(place, m_id, QString::number(++m_copies), unfinishedExtension);
    try {
        copyBytes(source, copy);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    try {
        replace(copy, place);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
}

void FileSwap::relocate(const QString& source, const QString& target)
{
    Q_ASSERT(m_record.isEmpty());
    const QString from = resolvePath(source);
    const QString place = resolvePath(target);
    if (!pathExists(from))
        return;
    if (QFileInfo(from).isFile())
        claim(from, {});
    claim(place, {});
    const bool occupied = pathExists(place);
    if (isTableFile(place))
        discardIndex(place);
    m_moves.push_back({from, place, occupied ? QString::number(m_moves.size()) : QString(), true});
}

void FileSwap::remove(const QString& target, std::optional<File> claim)
{
    Q_ASSERT(m_record.isEmpty());
    const QString place = resolvePath(target);
    if (!pathExists(place) || std::ranges::find(m_moves, place, &SwapMove::target) != m_moves.end())
        return;
    this->claim(place, std::move(claim));
    m_moves.push_back({{}, place, QString::number(m_moves.size())});
}

void FileSwap::discardAfter(const QString& path)
{
    m_discarded << resolvePath(path);
}

const QString& FileSwap::begin(const QStringList& joinedTables)
{
    if (!m_record.isEmpty())
        return m_record;
    // The new files must be on the disk before the record can promise them.
    for (const SwapMove& move : m_moves) {
        if (!move.relocation && !move.source.isEmpty())
            File(move.source, File::Mode::Read).sync(); // a file that its colleagues may only read, too
    }
    const QString record = m_folder + m_id + intentExtension;
    const QString aside = asideFolderOf(record);
    for (SwapMove& move : m_moves) {
        if (!move.aside.isEmpty() && !move.aside.startsWith(aside))
            move.aside.prepend(aside);
        move.identity = move.source.isEmpty() ? FileStamp{} : stampOf(move.source);
    }
    for (const QString& table : joinedTables)
        m_tables << resolvePath(table);
    const QByteArray bytes = encode(m_folder, {m_moves, m_tables, m_discarded});
    // Written and locked under a name in the making, and only then given its own: an opener never finds it unlocked,
    // nor takes it between its making and its lock for the record of a change that nobody is making.
    const QString unfinished = record + unfinishedExtension;
    m_recordFile = File::claim(unfinished, File::Mode::Truncate, LockKind::Exclusive);
    m_recordFile->write(0, bytes);
    m_recordFile->sync();
    renamePath(unfinished, record);
    m_record = record;
    syncFolder(m_folder);
    return m_record;
}

void FileSwap::commit()
{
    begin();
    if (std::ranges::any_of(m_moves, [](const SwapMove& move) { return !move.aside.isEmpty(); }))
        makeFolder(asideFolderOf(m_record));
    std::set<QString> folders{asideFolderOf(m_record)};
    for (const SwapMove& move : m_moves) {
        if (!move.aside.isEmpty())
            renamePath(move.target, move.aside);
        if (!move.source.isEmpty()) {
            renamePath(move.source, move.target);
            folders.insert(folderOf(move.source));
        }
        folders.insert(folderOf(move.target));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    // This rename decides: from here on the change stands.
    const QString decided = withExtension(m_record, decidedExtension);
    renamePath(m_record, decided);
    syncFolder(m_folder);
    m_committed = true;
    m_record = decided;
    cleanUp();
}

void FileSwap::cleanUp() noexcept
{
    m_claims.clear();
    try {
        for (const SwapMove& move : m_moves) {
            if (!move.aside.isEmpty())
                unlinkFile(move.aside);
        }
        QDir().rmdir(withExtension(m_record, asideExtension));
        removeAll(m_discarded);
        unlinkFile(m_record);
        syncFolder(m_folder);
    } catch (const std::exception&) {
        // The change is made. The next opener removes what is left of it.
    }
    m_recordFile.reset();
}

bool recoverFileSwaps(const QString& folder)
{
    const QString real = resolveFolder(folder);
    return forEachOrphan(real, [&](const QString& path, File& held) {
        const std::optional<Record> record = decode(real, path, held.read(0, held.size()));
        if (record) {
            settle(*record, path, true);
        } else {
            // Never completed: nothing has been moved.
            QDir().rmdir(asideFolderOf(path));
            unlinkFile(path);
            syncFolder(real);
        }
        return true;
    });
}

} // namespace kelmgz
