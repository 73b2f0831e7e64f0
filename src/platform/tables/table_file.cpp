#include "platform/tables/table_file.h"

#include "platform/files/paths.h"
#include "platform/tables/field_format.h"
#include "platform/tables/row_access.h"
#include "platform/tables/side_files.h"

#include <QScopeGuard>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelmgz {
namespace {

constexpr LockRange writeLock{0};
constexpr LockRange latch{2};
/// Held shared by every writer that waits for the exclusive latch, so that readers who keep the latch let it go.
constexpr LockRange writerWaits{3};
constexpr qint64 recordLocks = 16;
constexpr int patienceMilliseconds = 20'000;
/// On a share every read is a round trip: a scan takes the records in reads as large as a plain read of a file.
constexpr int readBlockSize = 1024 * 1024;

/// Reads the blocks of one scan ahead of it, on threads of their own, `inFlight` reads at a time: on a share every read
/// is a round trip, and the next blocks are on their way while the scan works through this one. The scan's latch
/// holds while its readers live, so nobody commits between two blocks.
class ReadAhead {
public:
    static constexpr int inFlight = 2;

    ReadAhead(const std::function<QByteArray(int)>& read, int blocks)
    {
        // Each reader has a slot of its own and reads every `inFlight`-th block into it, once the scan took the last.
        for (int first = 0; first < inFlight && first < blocks; ++first) {
            m_readers.emplace_back([this, read, blocks, first] {
                Slot& slot = m_slots[first];
                for (int number = first; number < blocks; number += inFlight) {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stopped || !slot.filled; });
                    if (m_stopped)
                        return;
                    lock.unlock();
                    QByteArray bytes;
                    std::exception_ptr error;
                    try {
                        bytes = read(number);
                    } catch (...) {
                        error = std::current_exception();
                    }
                    lock.lock();
                    slot = {.filled = true, .bytes = std::move(bytes), .error = error};
                    m_changed.notify_all();
                    if (error)
                        return;
                }
            });
        }
    }

    ~ReadAhead()
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        for (std::thread& reader : m_readers)
            reader.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    /// The next block, or what its read threw.
    QByteArray take()
    {
        Slot& slot = m_slots[m_next++ % inFlight];
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return slot.filled; });
        Slot taken = std::exchange(slot, {});
        m_changed.notify_all();
        if (taken.error)
            std::rethrow_exception(taken.error);
        return taken.bytes;
    }

private:
    struct Slot {
        bool filled = false;
        QByteArray bytes;
        std::exception_ptr error;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<Slot, inFlight> m_slots;
    int m_next = 0;
    bool m_stopped = false;
    std::vector<std::thread> m_readers;
};
/// Reading this much costs no more than opening a cache.
constexpr qint64 smallTableSize = 64 * 1024;

LockRange lockOf(RecordNumber number)
{
    return {recordLocks + number, number == 0 ? std::numeric_limits<int>::max() : 1};
}

/// Whether a time of change carries digits below the microsecond, which only a file system that keeps them gives.
bool isFinerThanAMicrosecond(qint64 nanoseconds)
{
    return nanoseconds % 1000 != 0;
}

/// Takes the exclusive latch of a table's file, saying so while it has to wait.
void latchExclusivelyAsWriter(File& file)
{
    // Another handle of this process may keep the latch of the same file, and would keep this one waiting.
    LatchKeeper::letGoAll();
    if (file.tryLock(latch, LockKind::Exclusive))
        return;
    file.lock(writerWaits, LockKind::Shared, patienceMilliseconds);
    const auto waited = qScopeGuard([&] { file.unlock(writerWaits); });
    file.lock(latch, LockKind::Exclusive, patienceMilliseconds);
}

/// Lets the writers that wait for the latch have it first, for a moment at most.
void letWaitingWritersIn(const File& file)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + LatchKeeper::limit;
    while (file.isLockedElsewhere(writerWaits) && steady_clock::now() < end)
        std::this_thread::sleep_for(milliseconds(1));
}

} // namespace

TableFile::Latch::Latch(TableFile& file, LockKind kind)
    : m_file(file)
    , m_kind(kind)
{
    file.acquire(kind);
}

TableFile::Latch::~Latch()
{
    m_file.release(m_kind);
}

TableFile::Opening TableFile::claimLatched(const QString& path, LockKind kind)
{
    // The latch is taken before the look that proves the file to be the table's, so that the stamp of that look is
    // the latch's first and the file is stamped once.
    const bool alone = kind == LockKind::Exclusive;
    FileStamp stamp;
    File file = claimTable(path, kind, [&](File& marked) {
        if (!alone)
            marked.lock(latch, LockKind::Shared, patienceMilliseconds);
        stamp = marked.stamp();
        return stamp;
    });
    return {std::move(file), stamp, alone};
}

TableFile::TableFile(const QString& path, LockKind openKind)
    : TableFile(claimLatched(path, openKind))
{
}

TableFile::TableFile(File claimed, const FileStamp& stamp)
    : TableFile(Opening{std::move(claimed), stamp, true, true})
{
}

TableFile::TableFile(Opening opening)
    : m_file(std::move(opening.file))
    , m_alone(opening.alone)
    , m_openedStamp(opening.stamp)
{
    m_sharedLatches = 1;
    m_latchTaken = LatchKeeper::Clock::now();
    const auto reading = qScopeGuard([&] { release(LockKind::Shared); });
    // The layout and the state come from one read of the header.
    m_layout = readLayout(m_file, opening.stamp.size, m_start);
    const TableState state{m_start.changeCount(), opening.stamp.size, opening.stamp.modified};
    if (opening.proven)
        adopt(state);
    else
        settle(state);
    if (m_layout.memoFields().empty())
        return;
    // While the table is held nobody replaces its memo file, which is opened for the first memo asked for.
    const bool isDbt = m_start.isDbase3();
    m_memos.emplace([memos = isDbt ? withExtension(path(), ".dbt")
                                   : memoNameOf(path())] { return openBeside(memos, File::Mode::WriteIfAllowed); },
                    isDbt ? MemoFile::Format::Dbt : MemoFile::Format::Fpt);
}

TableFile::~TableFile() = default;

void TableFile::latchForReading(File& file)
{
    file.lock(latch, LockKind::Shared, patienceMilliseconds);
}

void TableFile::latchExclusively(File& file)
{
    latchExclusivelyAsWriter(file);
}

bool TableFile::takeBackKeptLatch()
{
    if (!LatchKeeper::takeBack(m_keptLatch))
        return false;
    // Nobody can have committed while the latch was held, so the state is the one read then. A writer may wait for
    // it, though, and a reader that keeps on reading would keep him waiting until its limit. A look that found nobody
    // waiting stands for a moment, as the taking does: a writer who comes meanwhile waits that moment longer at most.
    const auto now = LatchKeeper::Clock::now();
    if (now - std::max(m_latchTaken, m_latchLooked) < LatchKeeper::unaskedTakeBacks)
        return true;
    if (!m_file.isLockedElsewhere(writerWaits)) {
        m_latchLooked = now;
        return true;
    }
    m_file.unlock(latch);
    letWaitingWritersIn(m_file);
    return false;
}

void TableFile::acquire(LockKind kind)
{
    const bool isFirst = m_sharedLatches + m_exclusiveLatches == 0;
    if (m_alone && kind == LockKind::Shared) {
        ++m_sharedLatches;
        // Only a commit of this handle changes the file, and it brings the state up to date, unless it failed.
        if (m_state == TableState())
            refresh();
        return;
    }
    if (isFirst && kind == LockKind::Shared && takeBackKeptLatch()) {
        ++m_sharedLatches;
        return;
    }
    if (kind == LockKind::Exclusive && (isFirst || m_exclusiveLatches == 0))
        latchExclusivelyAsWriter(m_file);
    else if (isFirst)
        m_file.lock(latch, kind, patienceMilliseconds);
    if (isFirst)
        m_latchTaken = LatchKeeper::Clock::now();
    // A shared latch held all along has let no commit in, so only a writer that died before it can have left a change.
    const bool keptOut = m_sharedLatches > 0;
    ++(kind == LockKind::Shared ? m_sharedLatches : m_exclusiveLatches);
    try {
        bool rolledBack = false;
        if (kind == LockKind::Exclusive && hasJournal(m_file)) {
            rollBack(m_file);
            rolledBack = true;
        }
        if (isFirst || (kind == LockKind::Exclusive && (!keptOut || rolledBack)))
            refresh();
    } catch (...) {
        release(kind);
        throw;
    }
}

void TableFile::release(LockKind kind) noexcept
{
    --(kind == LockKind::Shared ? m_sharedLatches : m_exclusiveLatches);
    if (m_sharedLatches + m_exclusiveLatches == 0)
        m_heldRecords = {};
    if (m_alone) {
        if (kind == LockKind::Exclusive && m_exclusiveLatches == 0)
            m_file.unlock(latch);
        return;
    }
    if (m_sharedLatches + m_exclusiveLatches == 0 && kind == LockKind::Shared)
        LatchKeeper::keep(m_keptLatch, latch, m_latchTaken);
    else if (m_sharedLatches + m_exclusiveLatches == 0)
        m_file.unlock(latch);
    else if (kind == LockKind::Exclusive && m_exclusiveLatches == 0)
        m_file.downgrade(latch);
}

TableState TableFile::readState()
{
    // Every write moves a file's time of change, and a commit of ours sets it to the nanosecond. Where the file system
    // keeps the time that finely, the same size and time mean the same header, and the header's read, a round trip on
    // a share, is spared. A coarse time, as on some shares, may be the same for two commits, so there the header tells.
    const FileStamp stamp = m_file.stamp();
    if (stamp.size == m_state.size && stamp.modified == m_state.modified && isFinerThanAMicrosecond(stamp.modified))
        return m_state;
    m_start = HeaderStart(m_file.read(0, HeaderStart::size));
    return {m_start.changeCount(), stamp.size, stamp.modified};
}

void TableFile::refresh()
{
    if (const TableState state = readState(); state != m_state)
        settle(state);
}

void TableFile::settle(TableState state)
{
    m_heldRecords = {};
    // A live writer holds the latch for as long as its journal exists, so this one's writer is dead.
    while (hasJournal(m_file)) {
        recover();
        state = readState();
    }
    adopt(state);
}

void TableFile::adopt(TableState state)
{
    if (m_start.recordSize() != m_layout.recordSize() || m_start.recordCount() >= std::numeric_limits<int>::max()
        || state.size < offsetOf(recordCount() + 1))
        throw FileError(FileError::Kind::Damaged, path(), "В файле меньше записей, чем указано в его заголовке.");
    m_state = state;
}

void TableFile::recover()
{
    if (!m_file.isWritable())
        throw FileError(FileError::Kind::Damaged, path(),
                        "Запись была прервана; нужен доступ на запись, чтобы её отменить.");
    // Let go first: two readers that both waited to upgrade would wait for each other.
    m_file.unlock(latch);
    latchExclusivelyAsWriter(m_file);
    rollBack(m_file);
    if (m_alone && m_exclusiveLatches == 0)
        m_file.unlock(latch);
    else
        m_file.downgrade(latch);
}

qint64 TableFile::offsetOf(RecordNumber number) const
{
    return m_start.headerSize() + qint64(number - 1) * m_layout.recordSize();
}

void TableFile::expectMemosOf(const char* records, int count) const
{
    if (!m_memos || m_start.isDbase3())
        return;
    std::vector<quint32> blocks;
    for (int index = 0; index < count; ++index) {
        const char* record = records + qsizetype(index) * m_layout.recordSize();
        for (const int field : m_layout.memoFields()) {
            const QByteArrayView pointer(record + m_layout.place(field).offset, m_layout.field(field).width);
            if (const quint32 memo = memoBlockIn(pointer); memo != 0)
                blocks.push_back(memo);
        }
    }
    m_memos->expectNeighbours(std::move(blocks));
}

bool TableFile::visit(RecordNumber first, int count, const RowVisitor& visitor) const
{
    // The memos of a block of records come together too, once the visitor asks for one of them.
    const auto forgetMemos = qScopeGuard([&] {
        if (m_memos)
            m_memos->forgetNeighbours();
    });
    const int size = m_layout.recordSize();
    const int perBlock = std::min(count, std::max(1, readBlockSize / size));
    const auto readBlock = [this, first, count, perBlock, size](int done) {
        QByteArray block(qsizetype(std::min(perBlock, count - done)) * size, Qt::Uninitialized);
        m_file.read(offsetOf(first + done), block.data(), block.size());
        return block;
    };
    // A visit that stops within its first block reads nothing more; one that goes on has the next blocks read ahead.
    std::optional<ReadAhead> ahead;
    Row row(m_layout);
    for (int done = 0; done < count; done += perBlock) {
        if (done == perBlock) {
            ahead.emplace([&readBlock, perBlock](int number) { return readBlock((number + 1) * perBlock); },
                          (count - perBlock + perBlock - 1) / perBlock);
        }
        const QByteArray block = ahead ? ahead->take() : firstRecords(first, std::min(perBlock, count));
        const int inBlock = static_cast<int>(block.size() / size);
        expectMemosOf(block.constData(), inBlock);
        for (int index = 0; index < inBlock; ++index) {
            const char* record = block.constData() + qsizetype(index) * size;
            const RecordNumber number = first + done + index;
            if (*record != ' ' && *record != '*')
                throw FileError(FileError::Kind::Damaged, path(), QString("Запись %1.").arg(number));
            RowAccess::lend(row, record, number, m_memos ? &*m_memos : nullptr);
            if (!visitor(row))
                return false;
        }
    }
    return true;
}

QByteArray TableFile::firstRecords(RecordNumber first, int count) const
{
    const qint64 offset = offsetOf(first);
    const qint64 size = qint64(count) * m_layout.recordSize();
    const HeldRecords& held = m_heldRecords;
    if (offset >= held.offset && offset + size <= held.offset + held.bytes.size())
        return held.bytes.mid(offset - held.offset, size);
    QByteArray block(size, Qt::Uninitialized);
    m_file.read(offset, block.data(), block.size());
    if (m_sharedLatches + m_exclusiveLatches > 0)
        m_heldRecords = {offset, block};
    return block;
}

QByteArray TableFile::buildEntries(const KeyFormat& format) const
{
    QByteArray entries;
    entries.reserve(qsizetype(recordCount()) * format.entrySize());
    visit(1, recordCount(), [&](const Row& row) {
        format.appendEntry(entries, row);
        return true;
    });
    return format.sorted(entries);
}

bool TableFile::openIndex(const KeyFormat& format)
{
    if (m_index && m_index->state() == m_state)
        return true;
    m_index.reset();
    try {
        if (m_state.size > smallTableSize)
            m_index.emplace(withExtension(path(), indexExtension), format, m_state, recordCount());
    } catch (const FileError&) {
        // Missing, stale or garbled: the next keyed read builds it anew.
    }
    return m_index.has_value();
}

QByteArray TableFile::entries(const KeyFormat& format, const QByteArray& prefix)
{
    if (m_stateInMemory == m_state && prefix.isEmpty())
        return m_entriesInMemory;
    if (m_stateInMemory == m_state)
        return entriesWithPrefix(m_entriesInMemory, format.entrySize(), prefix).toByteArray();
    try {
        if (openIndex(format)) {
            QByteArray found = m_index->entries(prefix);
            if (prefix.isEmpty()) {
                m_entriesInMemory = found;
                m_stateInMemory = m_state;
            }
            return found;
        }
    } catch (const FileError&) {
        m_index.reset();
    }
    m_entriesInMemory = buildEntries(format);
    m_stateInMemory = m_state;
    try {
        if (m_state.size > smallTableSize)
            IndexFile::write(withExtension(path(), indexExtension), format, m_state, m_entriesInMemory);
    } catch (const FileError&) {
        // The folder cannot be written; the entries in memory serve.
    }
    return entries(format, prefix);
}

void TableFile::lockForWriting()
{
    m_file.lock(writeLock, LockKind::Exclusive, patienceMilliseconds);
}

void TableFile::unlockForWriting() noexcept
{
    m_file.unlock(writeLock);
}

bool TableFile::tryLockRecord(RecordNumber number)
{
    if (!m_file.isWritable() || !m_file.tryLock(lockOf(number), LockKind::Exclusive))
        return false;
    m_lockedRecords.insert(number);
    return true;
}

void TableFile::unlockRecord(RecordNumber number) noexcept
{
    const auto held = m_lockedRecords.find(number);
    if (held == m_lockedRecords.end())
        return;
    m_lockedRecords.erase(held);
    if (m_lockedRecords.contains(number) || m_lockedRecords.contains(0))
        return;
    if (number != 0) {
        m_file.unlock(lockOf(number));
        return;
    }
    // The file lock covers the record locks of this handle; those stay.
    qint64 from = recordLocks;
    for (const RecordNumber kept : m_lockedRecords) {
        if (lockOf(kept).start > from)
            m_file.unlock({from, lockOf(kept).start - from});
        from = lockOf(kept).start + 1;
    }
    m_file.unlock({from, lockOf(0).length});
}

void TableFile::requireUnlocked(RecordNumber number) const
{
    if (m_file.isLockedElsewhere(lockOf(number)))
        throw FileError(FileError::Kind::InUse, path(), QString("Запись %1 заблокирована.").arg(number));
}

void TableFile::requireUnlocked(const std::vector<RecordNumber>& numbers) const
{
    // On a share each question is a round trip: a run of neighbouring records is asked about at once, and only a run
    // that another lock touches record by record, to tell whether the lock is on a record written.
    for (std::size_t at = 0; at < numbers.size();) {
        std::size_t end = at + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
            ++end;
        const LockRange run{lockOf(numbers[at]).start, qint64(end - at)};
        if (m_file.isLockedElsewhere(run)) {
            for (std::size_t index = at; index < end; ++index)
                requireUnlocked(numbers[index]);
        }
        at = end;
    }
}

} // namespace kelmgz
