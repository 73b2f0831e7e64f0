#include "platform/tables/file_swap.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/checksum.h"
#include "platform/tables/journal.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_files.h"

#include <QDir>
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
                             relative(move.aside)}
                     .join('\t');
    }
    for (const QString& table : record.tables)
        lines << "table\t" + relative(table);
    for (const QString& path : record.discarded)
        lines << "discard\t" + relative(path);
    return sealed(lines.join('\n').toUtf8());
}

/// Nothing for a record that was never completed: then no file has been moved yet.
std::optional<Record> decode(const QString& folder, const QByteArray& bytes)
{
    const auto content = unsealed(bytes);
    if (!content)
        return {};
    const QDir base(folder);
    const auto real = [&](const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(base.filePath(path)); };
    Record record;
    for (const QString& line : QString::fromUtf8(content->toByteArray()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split('\t');
        if ((parts.first() == "move" || parts.first() == "relocate") && parts.size() == 4)
            record.moves.push_back({real(parts[1]), real(parts[2]), real(parts[3]), parts.first() == "relocate"});
        else if (parts.first() == "table" && parts.size() == 2)
            record.tables << real(parts[1]);
        else if (parts.first() == "discard" && parts.size() == 2)
            record.discarded << real(parts[1]);
    }
    return record;
}

/// Puts every old file back in its place and takes the new ones away, the latest move first.
void undoMoves(const std::vector<SwapMove>& moves)
{
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (move->relocation) {
            if (!pathExists(move->source) && pathExists(move->target))
                renamePath(move->target, move->source);
            if (!move->aside.isEmpty() && pathExists(move->aside))
                renamePath(move->aside, move->target);
        } else if (!move->aside.isEmpty()) {
            if (pathExists(move->aside)) {
                unlinkFile(move->target);
                renamePath(move->aside, move->target);
            }
        } else if (!move->source.isEmpty() && !pathExists(move->source)) {
            unlinkFile(move->target);
        }
    }
    std::set<QString> folders;
    for (const SwapMove& move : moves) {
        if (!move.source.isEmpty() && !move.relocation)
            unlinkFile(move.source);
        folders.insert(folderOf(move.target));
        if (move.relocation)
            folders.insert(folderOf(move.source));
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

/// Undoes the uncommitted writes of the tables, as their next opener would.
void rollBackJournals(const QStringList& tables)
{
    for (const QString& table : tables) {
        if (!pathExists(withExtension(table, journalExtension)))
            continue;
        try {
            File file = claimTable(table, LockKind::Exclusive);
            rollBack(file);
        } catch (const FileError& error) {
            // Whoever has it open has rolled it back when opening it.
            if (error.kind() != FileError::Kind::InUse)
                throw;
        }
    }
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

QString asideFolderOf(const QString& record)
{
    return withExtension(record, asideExtension) + '/';
}

} // namespace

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
            undoMoves(m_moves);
            rollBackJournals(m_tables);
        } else {
            for (const SwapMove& move : m_moves) {
                if (!move.source.isEmpty() && !move.relocation)
                    unlinkFile(move.source);
            }
        }
        m_claims.clear();
        if (!m_record.isEmpty()) {
            QDir().rmdir(asideFolderOf(m_record));
            unlinkFile(m_record);
            syncFolder(m_folder);
        }
    } catch (const std::exception&) {
        // The record stays, and whoever opens the base next undoes the change.
    }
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
        if (!earlier->aside.isEmpty())
            QFile::setPermissions(source, QFile::permissions(place));
        return;
    }
    this->claim(place, std::move(claim));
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
    }
    for (const QString& table : joinedTables)
        m_tables << resolvePath(table);
    const QByteArray bytes = encode(m_folder, {m_moves, m_tables, m_discarded});
    // Locked from its first byte: an opener that finds it locked leaves it to its owner.
    m_recordFile = File::claim(record, File::Mode::Truncate, LockKind::Exclusive);
    m_record = record;
    m_recordFile->write(0, bytes);
    m_recordFile->sync();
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
    bool recovered = false;
    const QString real = resolveFolder(folder);
    for (const char* extension : {intentExtension, decidedExtension}) {
        for (const QString& path : filesIn(real, QString("*") + extension)) {
            std::optional<File> held;
            try {
                held = File::claim(path, File::Mode::Write, LockKind::Exclusive);
            } catch (const FileError&) {
                continue; // under way, decided meanwhile, or not ours to change
            }
            const std::optional<Record> record = decode(real, held->read(0, held->size()));
            if (record && path.endsWith(intentExtension)) {
                undoMoves(record->moves);
                rollBackJournals(record->tables);
            } else if (record) {
                for (const SwapMove& move : record->moves) {
                    if (!move.aside.isEmpty())
                        unlinkFile(move.aside);
                }
            }
            if (record)
                removeAll(record->discarded);
            QDir().rmdir(withExtension(path, asideExtension));
            unlinkFile(path);
            syncFolder(real);
            recovered = true;
        }
    }
    return recovered;
}

} // namespace kelmgz
