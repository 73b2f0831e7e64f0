// A dBASE-format table that several workstations share, or a table of the same behaviour in memory.
#pragma once

#include "platform/files/file.h"
#include "platform/files/file_error.h"
#include "platform/tables/row.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kelmgz {

class TableStore;

enum class Access {
    ReadOnly,
    Shared,
    Exclusive, ///< fails with FileError::Kind::InUse while any other handle is open
};

/// Whether rows marked deleted take part.
enum class Deleted { Hidden, Shown };

/// Values of the first key fields, in the key's order. Fewer values than fields make a prefix.
using Key = QList<Value>;
using RowFilter = std::function<bool(const Row&)>;

struct SortField {
    QString name;
    bool descending = false;
};

/// Which rows, in which order.
struct View {
    RowFilter filter;       ///< empty: all
    QList<SortField> order; ///< empty: physical order; equal rows stay in physical order
    Deleted deleted = Deleted::Hidden;
};

/// Holds a record lock or a file lock until it is destroyed.
class TableLock {
public:
    explicit TableLock(std::function<void()> release);
    ~TableLock();
    TableLock(TableLock&& other) noexcept;
    TableLock& operator=(TableLock&& other) noexcept;

private:
    std::function<void()> m_release;
};

/// One open handle. It has no current row: rows are values, addressed by their record numbers. Every read sees what
/// other handles have committed. A write outside a Transaction is a transaction of its own, so put loops of writes
/// inside one. Failures throw FileError or Error.
class Table {
public:
    /// `path` is resolved. `key` lists the fields that find() and seek() go by; a table need not have one.
    static Table open(const QString& path, Access access = Access::Shared, const QStringList& key = {});
    /// Opens the tables at these real paths exclusively, each with its key, with the fewest calls: each is claimed, and
    /// once all are, one listing of each folder proves every one the file at its path and tells what a cut left beside
    /// any, and one look at the record place of the base that they lie in tells whether a change of several files
    /// waits there; then their headers are read. A table with a leftover beside it, in a base where a change waits or
    /// that the listings cannot place goes through open(), which settles it. Throws InUse, letting all go, when one is
    /// open elsewhere; where one cannot be opened for another reason its place stays empty, and open() tells why.
    static std::vector<std::optional<Table>>
    openExclusively(const std::vector<std::pair<QString, QStringList>>& tables);
    /// Tables of one folder, without a key, as open() opens each: one look for a waiting change of their base, once
    /// all of them are held, stands for them all.
    static std::vector<Table> openTogether(const QStringList& paths, Access access = Access::Shared);
    /// Makes an empty table, replacing one that exists unless it is open somewhere, and opens it shared.
    static Table create(const QString& path, const Layout& layout, const QStringList& key = {});
    /// A table without a file; `name` is for messages.
    static Table inMemory(const Layout& layout, const QStringList& key = {}, const QString& name = {});
    /// A read-only table of `count` rows that are not kept anywhere: `fill` makes each from a blank one when it is
    /// read.
    static Table computed(const Layout& layout, int count, std::function<void(RecordNumber, Row&)> fill,
                          const QString& name);

    ~Table();
    Table(Table&& other) noexcept;
    Table& operator=(Table&& other) noexcept;

    /// The real path; empty for a table in memory.
    QString path() const;
    /// The file name in lower case without its extension.
    QString name() const;
    const Layout& layout() const;
    const QStringList& key() const;
    bool isReadOnly() const;
    /// Byte 29 of the header: 0xC9 for code page 1251, 0 for none.
    int codePageMark() const;
    /// The stamp of the file as the opening found it, once it had settled whatever a cut left; all zero for a table in
    /// memory. See tableStampOf().
    FileStamp stampAtOpening() const;
    /// Whether another handle, here or on another workstation, has the table's file open, so that nobody could claim
    /// it for a rewrite: one question to its lock. False for a table in memory.
    bool isOpenElsewhere() const;
    /// Differs from an earlier result when anybody has changed the table since.
    quint64 revision() const;

    /// Rows marked deleted count too.
    int recordCount() const;
    Row read(RecordNumber number) const;
    /// In the order asked for; records near each other in the file, and their memos, come in one read.
    std::vector<Row> read(const std::vector<RecordNumber>& numbers) const;
    Row blankRow() const { return Row(layout()); }

    /// Visits the rows in physical order. The row is lent for the call: copy it to keep it. To change rows of this
    /// table, select them first, or scan inside a Transaction.
    void scan(const std::function<void(const Row&)>& visit, Deleted deleted = Deleted::Hidden) const;
    /// The first row in physical order that passes.
    std::optional<Row> first(const RowFilter& filter = {}, Deleted deleted = Deleted::Hidden) const;
    /// Whether a row passes, told without taking a copy of it: its memos are not read.
    bool any(const RowFilter& filter = {}, Deleted deleted = Deleted::Hidden) const;
    /// The record numbers of a view. Without a filter and in the order of the key, the table itself is not read.
    std::vector<RecordNumber> select(const View& view = {}) const;
    std::vector<Row> rows(const View& view = {}) const;
    std::vector<Row> rows(const RowFilter& filter) const { return rows(View{.filter = filter}); }

    /// These go through the index and read no other row. The results are in key order, equal keys in physical order.
    std::vector<RecordNumber> seek(const Key& prefix, Deleted deleted = Deleted::Hidden) const;
    std::vector<Row> findAll(const Key& prefix, Deleted deleted = Deleted::Hidden) const;
    std::optional<Row> find(const Key& prefix, Deleted deleted = Deleted::Hidden) const;
    /// What seek() gives for each prefix, with the index read once for all of them.
    std::vector<std::vector<RecordNumber>> seekEach(const std::vector<Key>& prefixes,
                                                    Deleted deleted = Deleted::Hidden) const;
    /// What find() gives for each prefix, with the index and the rows each read once for all of them.
    std::vector<std::optional<Row>> findEach(const std::vector<Key>& prefixes, Deleted deleted = Deleted::Hidden) const;
    /// The different values of the first `fieldCount` key fields among the rows under a prefix, in key order: each
    /// as a row of those fields alone, so that they are read by name and type.
    std::vector<Row> distinctKeys(int fieldCount, const Key& prefix = {}, Deleted deleted = Deleted::Hidden) const;
    Key keyOf(const Row& row) const { return row.values(key()); }

    /// In all three a row of another layout is copied by field name, and the deletion mark is the row's.
    RecordNumber append(const Row& row);
    /// Stores a row that was read from this table in its own place.
    void update(const Row& row) { write(row.recordNumber(), row); }
    void write(RecordNumber number, const Row& row);
    /// Stores an edited row only when the table still holds `original`; else throws FileError::Kind::Changed.
    void updateIfUnchanged(const Row& original, const Row& edited);
    /// Reads, changes and stores a row with no other writer in between.
    void modify(RecordNumber number, const std::function<void(Row&)>& change);
    void markDeleted(RecordNumber number);
    void recall(RecordNumber number);

    /// Nothing when another handle holds the record or the file. While a lock is held, writes of other handles to what
    /// it covers throw FileError::Kind::InUse.
    std::optional<TableLock> tryLockRecord(RecordNumber number);
    std::optional<TableLock> tryLockFile();
    /// Throws FileError::Kind::InUse, as a write of them would, when another handle holds one of the records, in
    /// ascending order, or the file.
    void requireUnlocked(const std::vector<RecordNumber>& numbers) const;

    /// These three rewrite the files and need exclusive access. pack() drops the rows marked deleted and unused memo
    /// blocks, zap() drops all rows, restructure() carries every row over by field name.
    void pack();
    void zap();
    void restructure(const Layout& layout);

private:
    friend class Transaction;
    explicit Table(std::shared_ptr<TableStore> store);
    void rewrite(const Layout& layout, const RowFilter& keep);

    std::shared_ptr<TableStore> m_store;
};

/// What tells whether the table at the real `path` changed since an earlier look: the stamp of its file, all zero when
/// none is there. Nothing while a swap that a cut left half done waits to put another table in its place, or a change
/// of several files that a cut left waits in its base: the next opening settles either. A commit moves the file's time
/// and a swap its identity, but only a settled stamp (isSettled) taken before a read proves that what was read is
/// still what the file holds.
std::optional<FileStamp> tableStampOf(const QString& path);

/// Makes the writes through some handles whole or absent, even when the process is killed. From its start no other
/// handle can write these tables, so a test and the write that depends on it are atomic; other writers wait, so never
/// ask the user inside one. Other handles read the old state until commit(). A transaction inside another one on the
/// same handle becomes part of it.
class JoinedChange;

class Transaction {
public:
    template <std::same_as<Table>... Tables>
    explicit Transaction(Tables&... tables)
        : Transaction(std::vector<Table*>{&tables...})
    {
    }
    explicit Transaction(const std::vector<Table*>& tables);
    /// Discards what was not committed.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Takes in a table that turns out to be needed later.
    void include(Table& table);
    void commit();
    /// Commits these writes and the files of the change as one change: after any cut, both or neither.
    void commit(JoinedChange& change);

private:
    void abandon() noexcept;

    std::vector<std::shared_ptr<TableStore>> m_stores;
};

} // namespace kelmgz
