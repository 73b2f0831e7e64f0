#include "platform/tables/table_store.h"

#include "platform/files/paths.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/joined_change.h"
#include "platform/tables/row_access.h"

namespace kelmgz {
namespace {

/// Records at most this far apart are read together. On a share a round trip of 1 ms costs about as long as 128 KB take
/// to arrive over the office's network, so a gap narrower than that is cheaper to read through than to go round.
constexpr int nearbyBytes = 128 * 1024;

} // namespace

TableStore::TableStore(const QString& path, Access access, QStringList key)
    : TableStore(Unopened{}, path, access, std::move(key))
{
    reopen();
}

TableStore::TableStore(Unopened, const QString& path, Access access, QStringList key)
    : m_path(plainPath(path))
    , m_name(withExtension(fileNameOf(m_path), "").toLower())
    , m_access(access)
    , m_key(std::move(key))
    , m_rows(true)
{
}

TableStore::TableStore(std::unique_ptr<TableFile> file, QStringList key)
    : m_path(file->path())
    , m_name(withExtension(fileNameOf(m_path), "").toLower())
    , m_key(std::move(key))
    , m_file(std::move(file))
    , m_rows(true)
{
    adopt(m_file->layout());
}

TableStore::TableStore(const Layout& layout, QStringList key, QString name)
    : m_name(std::move(name))
    , m_key(std::move(key))
{
    adopt(layout);
}

void TableStore::hold()
{
    m_file.reset();
    const LockKind kind = m_access == Access::Exclusive ? LockKind::Exclusive : LockKind::Shared;
    m_file = openResolving(m_path, [&](const QString& path) { return std::make_unique<TableFile>(path, kind); });
}

void TableStore::reopen()
{
    // A change of several files that a cut left undecided may have this table new, old or aside, and whatever is
    // written into a file of it would be lost with its undoing: whoever opens a table of the base finishes or undoes
    // such a change first, as the opening of the base does, and a table of a change that cannot be settled is not
    // opened at all. The table is held before the look, so that no change can begin and be cut between the two. The
    // look is one, at the base's record place, however many files the base holds.
    try {
        hold();
    } catch (const FileError&) {
        // Missing, or with a journal of the change that cannot be rolled back: the change tells why.
        if (!hasWaitingChange(m_path))
            throw;
    }
    if (hasWaitingChange(m_path)) {
        m_file.reset();
        settleBeforeOpening(m_path);
        hold();
    }
    adoptFile();
}

void TableStore::adoptFile()
{
    if (!m_file->isWritable())
        m_access = Access::ReadOnly;
    adopt(m_file->layout());
}

std::vector<std::shared_ptr<TableStore>> TableStore::openTogether(const QStringList& paths, Access access)
{
    std::vector<std::shared_ptr<TableStore>> stores;
    // As reopen() does for one: every table is held before the look, so that no change can begin and be cut between
    // the holding of any of them and the look, which is at their base's record place and alike for them all.
    const bool oneFolder = std::ranges::all_of(
        paths, [&](const QString& path) { return folderOf(plainPath(path)) == folderOf(plainPath(paths.front())); });
    try {
        for (const QString& path : oneFolder ? paths : QStringList()) {
            stores.push_back(std::shared_ptr<TableStore>(new TableStore(Unopened{}, path, access, {})));
            stores.back()->hold();
        }
    } catch (const FileError&) {
        stores.clear(); // its own opening tells why, or finds the change that is to blame
    }
    if (!stores.empty() && !hasWaitingChange(stores.front()->m_path)) {
        for (const auto& store : stores)
            store->adoptFile();
        return stores;
    }
    stores.clear();
    for (const QString& path : paths)
        stores.push_back(std::make_shared<TableStore>(path, access, QStringList()));
    return stores;
}

void TableStore::adopt(const Layout& layout)
{
    m_layout = layout;
    m_format.reset();
    QList<SortField> fields;
    for (QString& name : m_key) {
        name = name.toLower();
        fields << SortField{name};
    }
    // A table that lacks a key field still opens, so that its structure can be shown and repaired.
    if (!m_key.isEmpty() && std::ranges::all_of(m_key, [&](const QString& name) { return layout.has(name); }))
        m_format.emplace(layout, fields);
}

void TableStore::reset(const Layout& layout, std::vector<Row> rows)
{
    m_rows.clear();
    m_rowEntries = {};
    ++m_ownChanges;
    adopt(layout);
    for (Row& row : rows) {
        const RecordNumber number = static_cast<int>(m_rows.size()) + 1;
        RowAccess::setNumber(row, number);
        overlay(number, std::move(row));
    }
}

void TableStore::compute(int count, std::function<void(RecordNumber, Row&)> fill)
{
    m_computedCount = count;
    m_fill = std::move(fill);
    m_access = Access::ReadOnly;
}

Row TableStore::ownRow(RecordNumber number) const
{
    if (auto kept = m_rows.find(number))
        return std::move(*kept);
    if (number < 1 || number > m_computedCount)
        throw Error(QString("В таблице %1 нет записи %2.").arg(m_name).arg(number));
    Row row(m_layout);
    m_fill(number, row);
    RowAccess::setNumber(row, number);
    return row;
}

TableFile* TableStore::file()
{
    if (!m_file && !m_path.isEmpty())
        reopen();
    return m_file.get();
}

const KeyFormat& TableStore::keyFormat() const
{
    if (!m_format)
        throw Error(
            QString("В таблице %1 нет полей ключа %2.").arg(m_path.isEmpty() ? m_name : m_path, m_key.join('+')));
    return *m_format;
}

std::unique_ptr<TableFile::Latch> TableStore::snapshot()
{
    return file() ? std::make_unique<TableFile::Latch>(*m_file, LockKind::Shared) : nullptr;
}

quint64 TableStore::revision()
{
    const auto latch = snapshot();
    const TableState state = m_file ? m_file->state() : TableState();
    return qHashMulti(0, state.changeCount, state.size, state.modified, m_ownChanges);
}

int TableStore::committedCount()
{
    if (m_lockedCount)
        return *m_lockedCount;
    const auto latch = snapshot();
    return m_file ? m_file->recordCount() : 0;
}

int TableStore::recordCount()
{
    return std::max(committedCount(), m_rows.empty() ? m_computedCount : m_rows.last());
}

void TableStore::visitAll(const RowVisitor& visitor)
{
    const auto latch = snapshot();
    const int committed = committedCount();
    const int count = recordCount();
    // The visitor gets copies of our own rows, because it may write them.
    const auto visitCommitted = [&](const Row& row) {
        const auto changed = m_rows.find(row.recordNumber());
        return changed ? visitor(*changed) : visitor(row);
    };
    if (m_file && !m_file->visit(1, committed, visitCommitted))
        return;
    for (RecordNumber number = committed + 1; number <= count; ++number) {
        if (!visitor(ownRow(number)))
            return;
    }
}

std::vector<Row> TableStore::read(const std::vector<RecordNumber>& numbers)
{
    const auto latch = snapshot();
    const int committed = committedCount();
    const auto isInFile = [&](RecordNumber number) {
        return number >= 1 && number <= committed && !m_rows.contains(number);
    };
    const int nearbyRecords = std::max(1, nearbyBytes / m_layout.recordSize());
    std::vector<Row> rows;
    rows.reserve(numbers.size());
    while (rows.size() < numbers.size()) {
        const std::size_t at = rows.size();
        if (!isInFile(numbers[at])) {
            rows.push_back(ownRow(numbers[at]));
            continue;
        }
        // Records near each other come in one read, which costs less on a share than a round trip for each.
        std::size_t last = at;
        while (last + 1 < numbers.size() && isInFile(numbers[last + 1]) && numbers[last + 1] > numbers[last]
               && numbers[last + 1] - numbers[last] <= nearbyRecords)
            ++last;
        m_file->visit(numbers[at], numbers[last] - numbers[at] + 1, [&](const Row& row) {
            if (rows.size() <= last && row.recordNumber() == numbers[rows.size()])
                rows.push_back(row);
            return true;
        });
    }
    return rows;
}

QByteArray TableStore::entries(const QByteArray& prefix)
{
    const auto latch = snapshot();
    return m_rowEntries.appliedTo(m_file ? m_file->entries(keyFormat(), prefix) : QByteArray(), prefix);
}

void TableStore::requireWritable() const
{
    if (m_access == Access::ReadOnly)
        throw FileError(FileError::Kind::ReadOnly, m_path, "Таблица открыта только для чтения.");
}

void TableStore::unlockRecord(RecordNumber number) noexcept
{
    if (m_file)
        m_file->unlockRecord(number);
}

void TableStore::begin()
{
    requireWritable();
    if (m_levels.empty() && file()) {
        m_file->lockForWriting();
        try {
            m_transactionLatch = snapshot();
            m_lockedCount = m_file->recordCount();
        } catch (...) {
            m_file->unlockForWriting();
            throw;
        }
    }
    m_levels.push_back(m_undo.size());
}

void TableStore::overlay(RecordNumber number, std::optional<Row> row)
{
    if (row) {
        if (m_format)
            m_rowEntries.put(m_format->entry(*row));
        m_rows.put(number, std::move(*row));
    } else {
        m_rowEntries.remove(number);
        m_rows.erase(number);
    }
    ++m_ownChanges;
}

void TableStore::put(RecordNumber number, const Row& row)
{
    Row stored = row.layout() == m_layout ? row : Row(m_layout).copyFrom(row);
    stored.setDeleted(row.isDeleted());
    RowAccess::setNumber(stored, number);
    RowAccess::setLayout(stored, m_layout);
    m_undo.push_back({number, m_rows.find(number)});
    overlay(number, std::move(stored));
}

void TableStore::abandon() noexcept
{
    for (; m_undo.size() > m_levels.back(); m_undo.pop_back())
        overlay(m_undo.back().number, std::move(m_undo.back().previous));
    endLevel();
}

void TableStore::endLevel() noexcept
{
    m_levels.pop_back();
    if (!m_levels.empty())
        return;
    m_undo.clear();
    if (m_file) {
        m_rows.clear();
        m_rowEntries = {};
        m_lockedCount.reset();
        m_transactionLatch.reset();
        m_file->unlockForWriting();
    }
}

void TableStore::commit(const std::vector<std::shared_ptr<TableStore>>& stores, JoinedChange* swap)
{
    std::vector<TableFile::Changes> changes;
    for (const auto& store : stores) {
        if (store->m_file && store->m_levels.size() == 1 && !store->m_rows.empty())
            changes.push_back({store->m_file.get(), &store->m_rows, store->m_format ? &*store->m_format : nullptr,
                               &store->m_transactionLatch});
    }
    if (!changes.empty())
        TableFile::commit(changes, swap);
    else if (swap)
        swap->commit();
    for (const auto& store : stores)
        store->endLevel();
}

} // namespace kelmgz
