// How a table's handle commits its changes: the journal of every changed table made whole and durable before the
// first byte of any of them is written, the rows written from where the transaction keeps them, and the index cache
// and the state brought up to date after.
#include "platform/tables/table_file.h"

#include "platform/files/paths.h"
#include "platform/tables/field_format.h"
#include "platform/tables/joined_change.h"
#include "platform/tables/row_access.h"

#include <chrono>
#include <list>
#include <map>
#include <set>

namespace kelmgz {
namespace {

qint64 nanosecondsNow()
{
    return std::chrono::nanoseconds(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

struct TableFile::PreparedWrite {
    /// What the writing needs of a changed record that exists: its key entry, when the table's cache is kept up to
    /// date, and the pointers of its memos, which an unchanged memo keeps.
    struct Old {
        QByteArray entry;
        QByteArray memoPointers;
    };

    int newCount = 0;
    HeaderStart header; ///< as the write leaves it
    bool indexed = false;
    std::map<RecordNumber, Old> old;
    QByteArray changedEntries;
};

QByteArray TableFile::recordWithMemos(const Row& row, const QByteArray* oldPointers)
{
    QByteArray record = RowAccess::record(row);
    qsizetype at = 0;
    for (const int index : m_layout.memoFields()) {
        const Field& field = m_layout.field(index);
        const QByteArray memo = row.bytes(index);
        const QByteArrayView oldPointer =
            oldPointers ? QByteArrayView(*oldPointers).sliced(at, field.width) : QByteArrayView();
        at += field.width;
        const bool unchanged = oldPointers && !memo.isEmpty() && m_memos->read(memoBlockIn(oldPointer)) == memo;
        record.replace(m_layout.place(index).offset, field.width,
                       unchanged ? oldPointer.toByteArray()
                                 : memoPointer(field, memo.isEmpty() ? 0 : m_memos->append(memo)));
    }
    return record;
}

TableFile::PreparedWrite TableFile::prepare(const Changes& changes, const QString& commitMark)
{
    if (m_memos)
        m_memos->open();
    PreparedWrite write;
    write.indexed = changes.format && openIndex(*changes.format);
    if (!write.indexed)
        m_index.reset();
    write.newCount = std::max(recordCount(), changes.rows->last());

    JournalWriter journal(m_file, commitMark);
    journal.add(0, m_start.bytes());
    const auto keep = [&](const Row& old) {
        journal.add(offsetOf(old.recordNumber()), RowAccess::record(old));
        PreparedWrite::Old& kept = write.old[old.recordNumber()];
        if (write.indexed)
            kept.entry = changes.format->entry(old);
        for (const int index : m_layout.memoFields())
            kept.memoPointers.append(RowAccess::raw(old, index));
        return true;
    };
    // The records are read in runs of neighbours, as they lie in the file, and from the file: what the journal keeps
    // of them is what a rollback writes back.
    m_heldRecords = {};
    const std::vector<RecordNumber> numbers = changes.rows->numbers();
    for (std::size_t at = 0; at < numbers.size() && numbers[at] <= recordCount();) {
        std::size_t end = at + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1 && numbers[end] <= recordCount())
            ++end;
        visit(numbers[at], static_cast<int>(end - at), keep);
        at = end;
    }
    if (const qint64 end = offsetOf(recordCount() + 1); write.newCount > recordCount())
        journal.add(end, m_file.read(end, std::min<qint64>(1, m_state.size - end)));
    journal.seal(); // the commit syncs the folders of all its journals before any table is written
    return write;
}

void TableFile::apply(const Changes& changes, PreparedWrite& write)
{
    if (m_memos)
        m_memos->discard();
    // The header goes first: its change count is what makes readers look for a journal.
    write.header = m_start.afterWrite(write.newCount);
    m_file.write(0, write.header.bytes());
    Patch run;
    const auto writeRun = [&] {
        if (!run.bytes.isEmpty())
            m_file.write(run.offset, run.bytes);
        run = {};
    };
    changes.rows->visit([&](const Row& row) {
        const auto old = write.old.find(row.recordNumber());
        const PreparedWrite::Old* kept = old == write.old.end() ? nullptr : &old->second;
        if (write.indexed && (!kept || kept->entry != changes.format->entry(row)))
            changes.format->appendEntry(write.changedEntries, row);
        const qint64 offset = offsetOf(row.recordNumber());
        if (offset != run.offset + run.bytes.size() || run.bytes.size() >= 1 << 20) {
            writeRun();
            run.offset = offset;
        }
        run.bytes += recordWithMemos(row, kept ? &kept->memoPointers : nullptr);
    });
    writeRun();
    if (write.newCount > recordCount())
        m_file.write(offsetOf(write.newCount + 1), QByteArray(1, endOfTable));
    if (m_memos)
        m_memos->flush();
    m_file.setModified(nanosecondsNow()); // finer than the clock that the system stamps files with
    m_file.sync();
}

void TableFile::finish(const PreparedWrite& write, bool journalRemoved) noexcept
{
    m_heldRecords = {};
    try {
        if (!journalRemoved)
            removeJournal(m_file);
        // The latch is still held and the journal gone: the header is the one just written, and only the file's
        // size and time are to be learnt.
        m_start = write.header;
        const FileStamp stamp = m_file.stamp();
        adopt({m_start.changeCount(), stamp.size, stamp.modified});
        if (m_index)
            m_index->update(write.changedEntries, m_state);
    } catch (const std::exception&) {
        // The write is committed. A journal without its mark is dropped, and a stale cache rebuilt, by the next reader.
        m_index.reset();
    }
}

void TableFile::commit(const std::vector<Changes>& changes, JoinedChange* swap)
{
    std::list<Latch> latches;
    QStringList paths;
    for (const Changes& table : changes) {
        latches.emplace_back(*table.file, LockKind::Exclusive);
        if (table.heldLatch)
            table.heldLatch->reset();
        paths << table.file->path();
    }
    // A record that another handle has locked refuses the whole change, before anything of it is written.
    for (const Changes& table : changes)
        table.file->requireUnlocked(table.rows->numbers());
    const QString mark = swap ? swap->begin(paths) : changes.size() > 1 ? commitMarkPath(paths) : QString();
    // Every journal is complete before the first byte of any table is written, and the rows come to the tables one
    // at a time from where the transaction keeps them: a change needs no memory for all its bytes at once.
    std::vector<PreparedWrite> writes;
    FolderSyncs syncs;
    try {
        for (const Changes& table : changes)
            writes.push_back(table.file->prepare(table, mark));
        std::set<QString> folders;
        for (const QString& path : std::as_const(paths))
            folders.insert(folderOf(path));
        // The mark and the journals become durable by one sync of their folders. Until then no byte of a table is
        // written, so that a cut that leaves any of them behind leaves the tables as they were.
        if (!mark.isEmpty() && !swap) {
            writeCommitMark(mark, paths);
            folders.insert(folderOf(mark));
        }
        for (const QString& folder : folders)
            syncs.sync(folder);
        for (std::size_t i = 0; i < changes.size(); ++i)
            changes[i].file->apply(changes[i], writes[i]);
        if (swap)
            swap->commit();
        else if (mark.isEmpty())
            removeJournal(changes.front().file->m_file); // and so the change is committed
        else
            unlinkFile(mark);
    } catch (...) {
        for (const Changes& table : changes) {
            table.file->m_state = {};
            table.file->m_heldRecords = {};
            try {
                rollBack(table.file->m_file);
            } catch (const FileError&) {
                // The journal stays, and whoever reads the table next rolls back.
            }
        }
        throw;
    }
    // The removal of the journal or of the mark is what committed the change: it is made durable where it was made.
    syncs.sync(mark.isEmpty() || swap ? folderOf(paths.first()) : folderOf(mark));
    for (std::size_t i = 0; i < changes.size(); ++i)
        changes[i].file->finish(writes[i], mark.isEmpty() && !swap);
}

} // namespace kelmgz
