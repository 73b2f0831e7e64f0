#include "platform/swaps/recovery.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/journal.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <set>

namespace kelmgz {
namespace {

bool exists(const std::optional<PlaceInBase>& place)
{
    return place && pathExists(place->path());
}

/// Whether the move's source is in its place. While the source is where it was, it is not; once it is gone, the
/// place holds it when it has the source's identity, or, in a folder copied since, when the old file waits aside (it
/// goes there first) or the place was free.
bool isMoved(const SwapMove& move)
{
    if (!move.source || pathExists(move.source->path()))
        return false;
    // The identity alone could be that of a file made since in a copy of the folder.
    if (move.identity.identity != 0 && stampOf(move.target.path()) == move.identity)
        return true;
    return move.aside ? pathExists(move.aside->path()) : pathExists(move.target.path());
}

/// Where a cut left one move, told by which of its files are there.
struct MoveState {
    bool oldThere; ///< what stood in the place before can be put back
    bool newThere; ///< what the change puts in the place is there
    bool begun;    ///< a file of the move has been renamed
};

MoveState stateOf(const SwapMove& move)
{
    const bool target = pathExists(move.target.path());
    const bool aside = exists(move.aside);
    if (!move.source) // a removal
        return {target || aside, true, aside};
    const bool moved = isMoved(move);
    // A relocation's own file must be there, at one end or the other, and what the place held before it.
    const bool own = !move.relocation || moved || exists(move.source);
    const bool old = own && (!move.aside || aside || (target && !moved));
    return {old, moved || exists(move.source), aside || moved};
}

/// Undoes the moves, the latest first: a new file goes, a relocated one goes back, and then the old file returns. A cut
/// anywhere in between leaves every move in a state that the record still tells.
void undoMoves(const std::vector<SwapMove>& moves)
{
    std::set<QString> folders;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (isMoved(*move)) {
            if (move->relocation)
                renamePath(move->target.path(), move->source->path());
            else
                unlinkFile(move->target.path());
        }
        if (exists(move->aside) && !pathExists(move->target.path()))
            renamePath(move->aside->path(), move->target.path());
        folders.insert(folderOf(move->target.path()));
        if (move->source)
            folders.insert(folderOf(move->source->path()));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

bool asidesAny(const std::vector<SwapMove>& moves)
{
    return std::ranges::any_of(moves, [](const SwapMove& move) { return move.aside.has_value(); });
}

/// Does what commit() had still to do, in its order.
void redoMoves(const std::vector<SwapMove>& moves, const QString& record)
{
    if (asidesAny(moves))
        makeFolder(asideFolderOf(record));
    std::set<QString> folders{asideFolderOf(record)};
    for (const SwapMove& move : moves) {
        if (isMoved(move))
            continue;
        if (move.aside && !exists(move.aside) && pathExists(move.target.path()))
            renamePath(move.target.path(), move.aside->path());
        if (exists(move.source))
            renamePath(move.source->path(), move.target.path());
        folders.insert(folderOf(move.target.path()));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

/// Opens a table whose transaction joined the change for the rollback of its journal. A colleague may have it open:
/// the rollback runs under the exclusive latch, as that colleague's own reading would run it.
void rollBackJoined(const PlaceInBase& table, const QString& record)
{
    if (!pathExists(withExtension(table.path(), journalExtension)))
        return;
    File file(table.path(), File::Mode::Write);
    try {
        TableFile::latchExclusively(file);
    } catch (const FileError& error) {
        throw FileError(FileError::Kind::InUse, table.path(),
                        "Таблица занята на другой станции, а изменение, прерванное сбоем (" + fileNameOf(record)
                            + "), ещё не отменено. Повторите, когда она освободится.");
    }
    rollBack(file);
}

void removeAll(const std::vector<PlaceInBase>& places)
{
    for (const PlaceInBase& place : places) {
        if (QFileInfo(place.path()).isDir())
            QDir(place.path()).removeRecursively();
        else
            unlinkFile(place.path());
    }
}

/// The files of a folder and of its subfolders, for a claim of them all.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files << entries.next();
    return files;
}

/// Every file that the recovery will rename or remove, held exclusively: nobody may hold a file of an undecided
/// change, as whatever he wrote into it would be lost.
std::vector<File> claimMoved(const SwapRecord& record, const QString& recordPath)
{
    std::set<QString> paths; // each once: a second claim of one's own would find the first
    for (const SwapMove& move : record.moves) {
        for (const std::optional<PlaceInBase>& place : {move.source, std::optional(move.target)}) {
            if (!exists(place))
                continue;
            if (QFileInfo(place->path()).isDir()) {
                for (const QString& file : filesBelow(place->path()))
                    paths.insert(file);
            } else {
                paths.insert(place->path());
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
                            "Файл относится к изменению нескольких файлов, прерванному сбоем (" + fileNameOf(recordPath)
                                + "), и открыт на другой станции. Закройте его на других станциях и повторите.");
        }
    }
    return claims;
}

/// The folders and files that a settling renames, makes or removes entries in, with the right that each needs.
void requireRights(const SwapRecord& record, const QString& path)
{
    std::set<QString> folders{folderOf(path)};
    std::set<QString> files;
    for (const SwapMove& move : record.moves) {
        for (const std::optional<PlaceInBase>& place : {move.source, std::optional(move.target), move.aside}) {
            if (place)
                folders.insert(folderOf(place->path()));
        }
    }
    for (const PlaceInBase& table : record.tables) {
        folders.insert(folderOf(table.path()));
        if (pathExists(withExtension(table.path(), journalExtension)))
            files.insert(table.path());
    }
    for (const PlaceInBase& place : record.discarded)
        folders.insert(folderOf(place.path()));
    const auto refuse = [&](const QString& what) {
        throw FileError(FileError::Kind::ReadOnly, path,
                        "В базе осталось изменение нескольких файлов, прерванное сбоем, и эта станция не может его ни "
                        "завершить, ни отменить: у неё нет права на запись в "
                            + what
                            + ".\nБаза данных не открыта. Откройте её на станции, у которой есть право на запись в "
                              "папку базы, или дайте это право этой станции.");
    };
    for (const QString& folder : folders) {
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isWritable())
            refuse("папку " + folder);
    }
    for (const QString& file : files) {
        if (!QFileInfo(file).isWritable())
            refuse("файл " + file);
    }
}

/// The message of a record that can go neither way: what is missing, and what the user can do about it.
[[noreturn]] void refuseTorn(const QString& path, const QStringList& missingOld, const QStringList& missingNew)
{
    QString message = "Изменение нескольких файлов базы, прерванное сбоем, нельзя ни завершить, ни отменить: нет "
                      "файлов, нужных для каждого из этих путей.\nДля отмены нет прежних файлов: "
                      + missingOld.join(", ") + '.';
    if (!missingNew.isEmpty())
        message += "\nДля завершения нет новых файлов: " + missingNew.join(", ") + '.';
    message +=
        "\nБаза данных не открыта, в ней ничего не изменено. Верните недостающие файлы на их места (например, из "
        "резервной копии) и откройте базу снова, или восстановите базу из резервной копии. Запись об "
        "изменении: "
        + path + '.';
    throw FileError::told(FileError::Kind::Damaged, path, message);
}

/// Rolls an undecided record back, or forward where the old files are partly gone and all the new ones are there;
/// refuses, naming the missing files, where neither way is whole. The record goes last.
QString recoverUndecided(const SwapRecord& record, const QString& path, bool claim)
{
    bool oldWhole = true, newWhole = true, begun = false;
    QStringList missingOld, missingNew;
    for (const SwapMove& move : record.moves) {
        const MoveState state = stateOf(move);
        oldWhole = oldWhole && state.oldThere;
        newWhole = newWhole && state.newThere;
        begun = begun || state.begun;
        // Each named by its place in the base, and where its copy should have been.
        if (!state.oldThere)
            missingOld << move.target.path() + " (" + (move.aside ? move.aside : move.source)->path() + ')';
        if (!state.newThere)
            missingNew << move.target.path() + " (" + move.source->path() + ')';
    }
    // The writes of the joined tables are whole once a move has begun; a journal gone means that they were undone.
    const bool joinedWritten = begun && std::ranges::all_of(record.tables, [](const PlaceInBase& table) {
                                   return pathExists(withExtension(table.path(), journalExtension));
                               });
    const bool forward = !oldWhole && newWhole && (record.tables.empty() || joinedWritten);
    if (!oldWhole && !forward)
        refuseTorn(path, missingOld, missingNew);
    const std::vector<File> claims = claim ? claimMoved(record, path) : std::vector<File>{};
    if (forward) {
        redoMoves(record.moves, path);
        const QString decided = withExtension(path, decidedExtension);
        renamePath(path, decided);
        syncFolder(folderOf(path));
        for (const PlaceInBase& table : record.tables)
            rollBackJoined(table, decided); // the mark is gone: the journal goes, the write stays
        return decided;
    }
    undoMoves(record.moves);
    for (const PlaceInBase& table : record.tables)
        rollBackJoined(table, path);
    return path;
}

/// Removes what a decided change left aside.
void finishDecided(const SwapRecord& record, const QString& path)
{
    for (const SwapMove& move : record.moves) {
        if (move.aside)
            unlinkFile(move.aside->path());
    }
    for (const PlaceInBase& table : record.tables)
        rollBackJoined(table, path);
}

/// The sources of undone moves that are still there: new files that no record promises any more.
void removeSources(const std::vector<SwapMove>& moves)
{
    for (const SwapMove& move : moves) {
        if (move.source && !move.relocation)
            unlinkFile(move.source->path());
    }
}

/// Finishes or undoes the change of a record that nobody is finishing, then removes the record and what it left.
/// `claim` when the files are not held yet.
void settle(const SwapRecord& record, const QString& path, bool claim)
{
    const bool undecided = isUndecided(path);
    const QString left = undecided ? recoverUndecided(record, path, claim) : path;
    const bool undone = undecided && left == path;
    if (!undone)
        finishDecided(record, left);
    QDir().rmdir(asideFolderOf(left));
    unlinkFile(left);
    syncFolder(folderOf(left));
    if (const QString place = folderOf(left); place.chopped(1).endsWith(recordPlaceName, Qt::CaseInsensitive))
        QDir().rmdir(place); // when it was the last record there
    // What no record promises any more.
    if (undone)
        removeSources(record.moves);
    removeAll(record.discarded);
}

/// Settles each of the records that nobody holds; a record whose owner is at work is locked by it. `visit` gets the
/// path and the held record, and says whether to go on.
template <typename Visit>
bool forEachOrphan(const QStringList& records, Visit visit)
{
    bool found = false;
    for (const QString& path : records) {
        if (QFileInfo(path).isSymLink())
            refuseRecord(path, "Запись об изменении нескольких файлов — ссылка.");
        std::optional<File> held;
        try {
            held = File::claim(path, File::Mode::Write, LockKind::Exclusive);
        } catch (const FileError& error) {
            if (error.kind() == FileError::Kind::ReadOnly)
                throw FileError(FileError::Kind::ReadOnly, path,
                                "В базе осталось изменение нескольких файлов, прерванное сбоем, и эта станция не может "
                                "его ни завершить, ни отменить: у неё нет права на запись в этот файл.\nБаза данных не "
                                "открыта. Откройте её на станции, у которой есть право на запись в папку базы, или "
                                "дайте это право этой станции.");
            continue; // under way, or decided and settled meanwhile
        }
        found = true;
        if (!visit(path, *held))
            return true;
    }
    return found;
}

/// Settles every record in the list that nobody holds.
bool settleAll(const BaseFolder& base, const QStringList& records)
{
    return forEachOrphan(records, [&](const QString& path, File& held) {
        const std::optional<SwapRecord> record = decodeRecord(base, path, held.read(0, held.size()));
        if (record) {
            requireRights(*record, path);
            settle(*record, path, true);
        } else {
            // Never completed: nothing has been moved.
            QDir().rmdir(asideFolderOf(path));
            unlinkFile(path);
            syncFolder(folderOf(path));
        }
        return true;
    });
}

bool anyOrphan(const QStringList& records)
{
    try {
        return forEachOrphan(records, [](const QString&, File&) { return false; });
    } catch (const FileError& error) {
        if (error.kind() != FileError::Kind::ReadOnly)
            throw;
        return true; // one that this workstation cannot settle waits all the same
    }
}

} // namespace

bool recoverFileSwaps(const QString& folder)
{
    const std::optional<BaseFolder> base = BaseFolder::at(folder);
    if (!base)
        return false;
    const bool own = settleAll(*base, base->records());
    return settleAll(*base, base->formerRecords()) || own;
}

bool hasOrphanedSwaps(const QString& folder)
{
    const std::optional<BaseFolder> base = BaseFolder::at(folder);
    return base && (anyOrphan(base->records()) || anyOrphan(base->formerRecords()));
}

void settleBeforeOpening(const QString& table)
{
    if (const std::optional<BaseFolder> base = BaseFolder::containing(folderOf(table)))
        settleAll(*base, base->records());
}

namespace {

/// The records of a base's changes that were under way at the last look, each kept open to ask after its owner's lock,
/// with the stamp of their record place before that look. While the place shows the same stamp it holds the same
/// records, and one question to each lock tells whether its owner is still at work: a colleague's change costs every
/// opening two calls instead of a listing and a claim of each record. A record is only read through such a handle,
/// never locked, so that its owner still renames and removes it at will.
struct ChangesUnderWay {
    struct Seen {
        QString place;
        FileStamp stamp;
        std::vector<File> records;
    };

    std::mutex mutex;
    std::map<QString, Seen> byBase;

    static ChangesUnderWay& all()
    {
        static ChangesUnderWay known;
        return known;
    }

    /// Whether the base's record place still holds only the changes seen under way, and each is still under way.
    bool stillUnderWay(const BaseFolder& base)
    {
        const std::lock_guard guard(mutex);
        const auto seen = byBase.find(base.path());
        if (seen == byBase.end())
            return false;
        const bool same = seen->second.place == base.knownRecordPlace()
                          && ownStampOf(seen->second.place) == seen->second.stamp
                          && std::ranges::all_of(seen->second.records, &File::isClaimedElsewhere);
        if (!same)
            byBase.erase(seen);
        return same;
    }

    void keep(const BaseFolder& base, const QString& place, const FileStamp& stamp, const QStringList& records)
    {
        Seen seen{place, stamp, {}};
        try {
            for (const QString& record : records)
                seen.records.emplace_back(record, File::Mode::Read);
        } catch (const FileError&) {
            return; // finished meanwhile: the next opening looks again
        }
        const std::lock_guard guard(mutex);
        byBase.insert_or_assign(base.path(), std::move(seen));
    }
};

} // namespace

bool hasWaitingChange(const QString& table)
{
    const std::optional<BaseFolder> base = BaseFolder::knownContaining(folderOf(table));
    if (!base || ChangesUnderWay::all().stillUnderWay(*base))
        return false;
    const QString place = base->knownRecordPlace();
    // Before the look, so that a record made after it changes the stamp. Where nothing is at the place under the
    // program's own spelling, the stamp is the look: a change that makes the place after it began after the table
    // was held, and cannot hold it.
    const std::optional<FileStamp> stamp = ownStampOf(place);
    if (!stamp && place == base->path() + recordPlaceName)
        return false;
    const QStringList records = base->recordsAtKnownPlace();
    if (records.isEmpty())
        return false;
    // A record proves nothing of a folder that has since stopped being a base.
    if (anyOrphan(records))
        return base->isBaseBy(records);
    if (stamp && stamp->identity != 0
        && std::ranges::all_of(records, [&](const QString& record) { return folderOf(record) == place + '/'; }))
        ChangesUnderWay::all().keep(*base, place, *stamp, records);
    return false;
}

void settleOwnChange(const BaseFolder&, const SwapRecord& record, const QString& path)
{
    settle(record, path, false);
}

void leaveRecordPlace(const BaseFolder& base)
{
    if (QDir().rmdir(base.recordPlace())) // only while it is empty
        syncFolder(base.path());
}

} // namespace kelmgz
