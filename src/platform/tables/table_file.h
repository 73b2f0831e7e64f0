// The committed state of a table on disk, and the locks that workstations share it by. Internal to the table engine.
//
// The write lock lets one handle at a time change the table; it is held for a whole transaction. The latch keeps
// readers from seeing half a write; it is held shared for one read, and kept a moment for the next, and exclusively
// while a commit is written.
#pragma once

#include "platform/tables/changed_rows.h"
#include "platform/tables/index_file.h"
#include "platform/tables/journal.h"
#include "platform/tables/latch_keeper.h"
#include "platform/tables/memo_file.h"
#include "platform/tables/table_header.h"

#include <map>

namespace kelmgz {

class JoinedChange;

/// Gets each row in turn, lent; returns whether to go on.
using RowVisitor = std::function<bool(const Row&)>;

class TableFile {
public:
    /// Holds the latch and brings the file's state up to date. Latches of one file nest.
    class Latch {
    public:
        Latch(TableFile& file, LockKind kind);
        ~Latch();
        Latch(const Latch&) = delete;
        Latch& operator=(const Latch&) = delete;

    private:
        TableFile& m_file;
        LockKind m_kind;
    };

    TableFile(const QString& path, LockKind openKind);
    /// The file of a table that the caller has claimed exclusively and proved to be the one at its path, with neither
    /// a swap nor a journal that a cut left beside it: its opening reads the header alone. `stamp` is the handle's.
    TableFile(File claimed, const FileStamp& stamp);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    /// Takes the shared latch on a bare handle of a table's file, until it is closed.
    static void latchForReading(File& file);
    /// Takes the exclusive latch on a bare handle, as a writer does; throws InUse when readers keep it too long.
    static void latchExclusively(File& file);

    const QString& path() const { return m_file.path(); }
    const Layout& layout() const { return m_layout; }
    bool isWritable() const { return m_file.isWritable(); }
    /// Whether another handle, of this process or another, has the file open: one question to its lock.
    bool isOpenElsewhere() const { return m_file.isClaimedElsewhere(); }
    int codePageMark() const { return m_start.codePageMark(); }
    /// The stamp of the file that the opening proved to be the table's, taken under its latch.
    const FileStamp& openedStamp() const { return m_openedStamp; }

    // These need a Latch.
    int recordCount() const { return static_cast<int>(m_start.recordCount()); }
    const TableState& state() const { return m_state; }
    /// Visits `count` records from `first`; returns false when the visitor stopped.
    bool visit(RecordNumber first, int count, const RowVisitor& visitor) const;
    QByteArray entries(const KeyFormat& format, const QByteArray& prefix);

    void lockForWriting();
    void unlockForWriting() noexcept;
    /// Record 0 stands for the whole file.
    bool tryLockRecord(RecordNumber number);
    void unlockRecord(RecordNumber number) noexcept;
    /// Throws InUse when another handle has locked the record or the file.
    void requireUnlocked(RecordNumber number) const;
    /// The same for each of the records, in ascending order.
    void requireUnlocked(const std::vector<RecordNumber>& numbers) const;

    /// The changes of one table in a transaction. `format` is null for a table without a key.
    struct Changes {
        TableFile* file;
        const ChangedRows* rows;
        const KeyFormat* format;
        /// The shared latch that the transaction holds, if it does: let go once the commit's exclusive one stands in
        /// for it, so that the commit ends with one call for the latch.
        std::unique_ptr<Latch>* heldLatch = nullptr;
    };
    /// Writes all the changes or none. The files are locked for writing.
    /// With a swap, the writes commit together with its files: its record is their commit mark.
    static void commit(const std::vector<Changes>& changes, JoinedChange* swap = nullptr);

private:
    struct PreparedWrite;
    /// A table's file claimed with its shared latch taken, and its stamp under the latch.
    struct Opening {
        File file;
        FileStamp stamp;
        bool alone = false;
        bool proven = false; ///< nothing that a cut left lies beside it
    };

    static Opening claimLatched(const QString& path, LockKind kind);
    explicit TableFile(Opening opening);

    void acquire(LockKind kind);
    /// Whether the latch kept since the last read is this handle's again.
    bool takeBackKeptLatch();
    void release(LockKind kind) noexcept;
    void refresh();
    /// Takes `state`, read under the latch, as the table's, after rolling back what a writer that died left.
    void settle(TableState state);
    /// Takes the state as this handle's, once no journal is left.
    void adopt(TableState state);
    void recover();
    TableState readState();
    qint64 offsetOf(RecordNumber number) const;
    /// The first block of a visit, from the block that an earlier visit under the same latch read, where it holds these
    /// records: a search that scanned a small table, or a filter, and then reads the rows it found reads them once.
    QByteArray firstRecords(RecordNumber first, int count) const;
    /// Tells the memo file which memos a block of records read for a visit points at.
    void expectMemosOf(const char* records, int count) const;
    QByteArray buildEntries(const KeyFormat& format) const;
    bool openIndex(const KeyFormat& format);

    /// Journals the bytes that the changes overwrite, and keeps what the writing needs of the old records.
    PreparedWrite prepare(const Changes& changes, const QString& commitMark);
    QByteArray recordWithMemos(const Row& row, const QByteArray* oldMemos);
    void apply(const Changes& changes, PreparedWrite& write);
    /// Removes the journal of a committed write, unless the commit did, and takes the table's new state.
    void finish(const PreparedWrite& write, bool journalRemoved) noexcept;

    File m_file;
    /// Claimed exclusively: every other writer would have to claim the file too, so its reads need no latch. A commit
    /// still takes it, against readers of bare handles.
    bool m_alone = false;
    FileStamp m_openedStamp;
    Layout m_layout;
    std::optional<MemoFile> m_memos;
    HeaderStart m_start;
    TableState m_state;
    int m_sharedLatches = 0;
    int m_exclusiveLatches = 0;
    /// The shared latch stays a moment after its read, for the next one.
    LatchKeeper::Place m_keptLatch{m_file};
    LatchKeeper::Clock::time_point m_latchTaken;
    /// When a take-back of the kept latch last found no writer waiting for it.
    LatchKeeper::Clock::time_point m_latchLooked;
    std::multiset<RecordNumber> m_lockedRecords;

    /// The first block of the last visit, for as long as the latch that it was read under is held: nobody commits
    /// meanwhile. It goes with the latch, with a change of state and with a commit of this handle.
    struct HeldRecords {
        qint64 offset = 0;
        QByteArray bytes;
    };
    mutable HeldRecords m_heldRecords;

    std::optional<IndexFile> m_index;
    /// All entries, once they have been read whole. They also stand in for the cache of a small table, or of one in a
    /// folder that cannot be written.
    QByteArray m_entriesInMemory;
    TableState m_stateInMemory;
};

} // namespace kelmgz
