// What one handle sees of a table: its file with the handle's uncommitted rows laid over it. A table in memory is
// those rows alone. Internal to the table engine.
#pragma once

#include "platform/tables/table_file.h"

namespace kelmgz {

class TableStore {
public:
    TableStore(const QString& path, Access access, QStringList key);
    /// A table opened exclusively whose file the caller has opened and proved.
    TableStore(std::unique_ptr<TableFile> file, QStringList key);
    TableStore(const Layout& layout, QStringList key, QString name);
    /// Tables of one folder, each held before one look for a waiting change of their base, which stands for them all.
    /// Where a table cannot be held, lies elsewhere or a change waits, each is opened by itself.
    static std::vector<std::shared_ptr<TableStore>> openTogether(const QStringList& paths, Access access);

    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }
    const Layout& layout() const { return m_layout; }
    const QStringList& key() const { return m_key; }
    Access access() const { return m_access; }
    /// Null for a table in memory.
    TableFile* file();
    /// Throws Error when the table has no key, or lacks one of its fields.
    const KeyFormat& keyFormat() const;
    bool hasUsableKey() const { return m_format.has_value(); }

    /// Everything read while this lives belongs to one state of the table.
    [[nodiscard]] std::unique_ptr<TableFile::Latch> snapshot();
    quint64 revision();
    int recordCount();
    void visitAll(const RowVisitor& visitor);
    std::vector<Row> read(const std::vector<RecordNumber>& numbers);
    QByteArray entries(const QByteArray& prefix);

    void requireWritable() const;
    /// Levels of a transaction; they nest.
    void begin();
    void abandon() noexcept;
    /// Ends the innermost level of each store; those that leave their outermost are written, all or none.
    static void commit(const std::vector<std::shared_ptr<TableStore>>& stores, JoinedChange* swap = nullptr);
    /// Inside a transaction. `number` is an existing record or the next new one.
    void put(RecordNumber number, const Row& row);

    /// After the files were rewritten.
    void reopen();
    /// The next use opens the file again.
    void closeFile() { m_file.reset(); }
    void unlockRecord(RecordNumber number) noexcept;
    /// Replaces everything in a table in memory.
    void reset(const Layout& layout, std::vector<Row> rows);
    /// Makes a table in memory a read-only one whose rows are made on demand.
    void compute(int count, std::function<void(RecordNumber, Row&)> fill);
    bool isComputed() const { return static_cast<bool>(m_fill); }
    bool inTransaction() const { return !m_levels.empty(); }

private:
    struct Unopened {};
    TableStore(Unopened, const QString& path, Access access, QStringList key);
    /// Opens the file and holds it, without the look for a waiting change.
    void hold();
    /// Takes the held file's layout and rights.
    void adoptFile();

    struct Undo {
        RecordNumber number;
        std::optional<Row> previous;
    };

    void adopt(const Layout& layout);
    int committedCount();
    /// A row that is not in the file.
    Row ownRow(RecordNumber number) const;
    void overlay(RecordNumber number, std::optional<Row> row);
    void endLevel() noexcept;

    QString m_path;
    QString m_name;
    Access m_access = Access::Exclusive;
    QStringList m_key;
    Layout m_layout;
    std::optional<KeyFormat> m_format;
    std::unique_ptr<TableFile> m_file;

    std::function<void(RecordNumber, Row&)> m_fill;
    int m_computedCount = 0;

    ChangedRows m_rows;
    EntryOverrides m_rowEntries;
    std::vector<Undo> m_undo;
    std::vector<std::size_t> m_levels; ///< where in m_undo each level begins
    quint64 m_ownChanges = 0;
    /// Held by a transaction on a file: nobody else can change it, so there is no need to look again.
    std::optional<int> m_lockedCount;
    /// The shared latch that a transaction on a file takes after its write lock and holds to its end. No other handle
    /// can commit meanwhile, so the transaction's reads and its commit need no look of their own, and readers are not
    /// held up by it.
    std::unique_ptr<TableFile::Latch> m_transactionLatch;
};

} // namespace kelmgz
