/*
 * Serves a table through a light handle on a shared TableStore, which holds the file or the rows
 * in memory. Searches work on runs of fixed-size key entries, each carrying a record number and a
 * deletion mark, and only then read records; the methods that do both hold one snapshot over the
 * two steps. Each change of a record runs in a Transaction: begin the store, put the row, commit,
 * and whatever ends without a commit is abandoned. Packing, emptying and restructuring all go
 * through rewrite(), which needs exclusive access and no open transaction.
 */
#include "platform/tables/table.h"

#include "platform/files/paths.h"
#include "platform/swaps/record.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_files.h"
#include "platform/tables/table_store.h"

#include <map>
#include <numeric>

namespace kelmgz {
namespace {

bool takesPart(const Row& row, Deleted deleted, const RowFilter& filter = {})
{
    return (deleted == Deleted::Shown || !row.isDeleted()) && (!filter || filter(row));
}

// The entries lie end to end, so their total size must be a multiple of entrySize: three entries
// of 20 bytes start at 0, 20 and 40. The numbers keep the order of the entries.
std::vector<RecordNumber> recordsOf(const QByteArray& entries, int entrySize, Deleted deleted)
{
    std::vector<RecordNumber> numbers;
    numbers.reserve(entries.size() / entrySize);
    for (qsizetype offset = 0; offset < entries.size(); offset += entrySize) {
        const QByteArrayView entry(entries.constData() + offset, entrySize);
        if (deleted == Deleted::Shown || !KeyFormat::isDeleted(entry))
            numbers.push_back(KeyFormat::recordOf(entry));
    }
    return numbers;
}

// The whole key has to match, in length too: for a key of A and B, an order by A alone is not the
// key's. A descending field never matches, as the index runs upwards.
bool isKeyOrder(const QList<SortField>& order, const QStringList& key)
{
    return std::ranges::equal(order, key, [](const SortField& field, const QString& name) {
        return !field.descending && field.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

/// The first key fields of a table alone, in its code page and under its name, so that a row of them costs only
/// their bytes however wide the table's records are.
Layout keyFieldsOf(const Layout& layout, const QStringList& names)
{
    Fields fields;
    std::vector<FieldPlace> places;
    // Byte 0 is the deletion mark, so fields of 4 and 10 bytes start at 1 and 5 and the record
    // takes 15.
    int recordSize = 1;
    for (const QString& name : names) {
        fields << layout.field(name);
        places.push_back({recordSize});
        recordSize += fields.back().width;
    }
    return {std::move(fields), std::move(places), recordSize, layout.codePage(), layout.origin()};
}

std::optional<TableLock> tryLock(const std::shared_ptr<TableStore>& store, RecordNumber number)
{
    if (store->file() && !store->file()->tryLockRecord(number))
        return {};
    // The lock does not keep the table open: once the store is gone, there is nothing left to
    // release. A table without a file always grants the lock.
    return TableLock([weak = std::weak_ptr(store), number] {
        if (const auto open = weak.lock())
            open->unlockRecord(number);
    });
}

/// The base that the listings place `folder` in: the nearest of it and the three folders above it whose listing shows
/// the container under a base's spelling. Empty where a listing shows a container or a record place otherwise, which
/// may still make a base, or none of the four holds a base: there the opening of each table tells.
QString baseByListings(ListingsUnderClaims& listings, QString folder)
{
    const QString upperContainer = QString(containerName).toUpper();
    for (int step = 0; step < 4; ++step) {
        const std::vector<ListedEntry>* entries = listings.entriesIn(folder);
        if (!entries)
            return {};
        bool doubtful = false;
        // The whole listing is gone through before a doubtful name counts, since a container in
        // its usual spelling may follow it and settles the matter whatever the order of the
        // entries.
        for (const ListedEntry& entry : *entries) {
            if (!entry.isFolder && (entry.name == containerName || entry.name == upperContainer))
                return folder;
            const QString name = entry.name.toLower();
            doubtful = doubtful || name == containerName || name == recordPlaceName;
        }
        if (doubtful || folder.size() <= 1)
            return {};
        // The trailing slash has to go first, or folderOf() would give the same folder:
        // "/srv/base/data/" becomes "/srv/base/data" and then "/srv/base/".
        folder = folderOf(folder.chopped(1));
    }
    return {};
}

/// A table claimed exclusively and not yet proved.
struct UnprovenClaim {
    File file;
    FileStamp stamp;
    QString base; ///< that it lies in, once the listings proved it
};

std::optional<UnprovenClaim> claimUnproven(const QString& path)
{
    try {
        File file = File::claimUnproven(path, File::Mode::WriteIfAllowed, LockKind::Exclusive);
        const FileStamp stamp = file.stamp();
        return UnprovenClaim{std::move(file), stamp, {}};
    } catch (const FileError& error) {
        // A table in use fails the whole of openExclusively(); for other file errors the claim
        // stays empty and the table takes the ordinary opening.
        if (error.kind() == FileError::Kind::InUse)
            throw;
        return {}; // missing, or not to be written: its opening tells
    }
}

/// Whether the listings prove the claimed file the one at its path, with nothing that a cut left beside it, and place
/// it in a base.
bool prove(UnprovenClaim& claim, const QString& path, ListingsUnderClaims& listings)
{
    // A folder that cannot be listed gives no identity, and its tables go through their openings.
    if (listings.identityOf(path) != claim.stamp.identity || listings.holdsLeftoversOf(path))
        return false;
    claim.base = baseByListings(listings, folderOf(path));
    return !claim.base.isEmpty();
}

/// Whether a change of several files waits in the base, or whether that cannot be told: either way the openings of its
/// tables settle it or tell why.
bool waitsForChange(const QString& base)
{
    try {
        return hasWaitingChange(base + containerName);
    } catch (const Error&) {
        return true;
    }
}

} // namespace

// The results stand at the places of `tables`. A table that cannot be opened leaves its place
// empty, but one in use throws, and the tables opened so far are closed with the vector.
std::vector<std::optional<Table>> Table::openExclusively(const std::vector<std::pair<QString, QStringList>>& tables)
{
    // Every claim comes first: nobody begins a write of a table held exclusively, so the listings after them are final.
    std::vector<std::optional<UnprovenClaim>> claims;
    claims.reserve(tables.size());
    for (const auto& table : tables)
        claims.push_back(claimUnproven(table.first));
    ListingsUnderClaims listings;
    std::map<QString, bool> changeWaits; // by base
    for (std::size_t index = 0; index < tables.size(); ++index) {
        if (claims[index] && !prove(*claims[index], tables[index].first, listings))
            claims[index].reset();
        // Asked once for each base, however many of its tables are claimed.
        if (claims[index] && !changeWaits.contains(claims[index]->base))
            changeWaits.emplace(claims[index]->base, waitsForChange(claims[index]->base));
    }
    // A waiting change may move any table of its base: each opening settles it with no table of the base held.
    for (std::optional<UnprovenClaim>& claim : claims) {
        // This is a pass of its own, after all bases are known and before the first opening, so
        // that every claim in a waiting base is let go in time. Each claim that is left has its
        // base in the map, so at() finds it.
        if (claim && changeWaits.at(claim->base))
            claim.reset();
    }
    std::vector<std::optional<Table>> opened(tables.size());
    for (std::size_t index = 0; index < tables.size(); ++index) {
        const auto& [path, key] = tables[index];
        try {
            // A proved claim becomes the table's file as it is, with no second opening; the rest
            // go through open(), which settles leftovers and waiting changes.
            if (claims[index])
                opened[index] = Table(std::make_shared<TableStore>(
                    std::make_unique<TableFile>(std::move(claims[index]->file), claims[index]->stamp), key));
            else
                opened[index] = open(path, Access::Exclusive, key);
        } catch (const FileError& error) {
            if (error.kind() == FileError::Kind::InUse)
                throw;
        } catch (const Error&) {
            // Its opening alone tells why.
        }
    }
    return opened;
}

TableLock::TableLock(std::function<void()> release)
    : m_release(std::move(release))
{
}

TableLock::~TableLock()
{
    if (m_release)
        m_release();
}

// exchange() leaves the other lock with an empty function, so its destructor releases nothing and
// the lock is released once.
TableLock::TableLock(TableLock&& other) noexcept
    : m_release(std::exchange(other.m_release, {}))
{
}

TableLock& TableLock::operator=(TableLock&& other) noexcept
{
    // The inner exchange empties `other`, the outer one takes its function in and hands the old
    // one to `previous`, which releases the old lock on return. A lock assigned to itself passes
    // through both and is kept.
    const TableLock previous(std::exchange(m_release, std::exchange(other.m_release, {})));
    return *this;
}

Table::Table(std::shared_ptr<TableStore> store)
    : m_store(std::move(store))
{
}

Table::~Table() = default;
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(Table&& other) noexcept = default;

// Gives nothing while a swap or a change waits, as the next opening would alter the file that the
// stamp describes.
std::optional<FileStamp> tableStampOf(const QString& path)
{
    // What a cut left is looked for first: a swap or a change that ends between the looks then shows in the stamp.
    if (pathExists(withExtension(path, newTableExtension)) || hasWaitingChange(path))
        return {};
    return stampOf(path);
}

Table Table::open(const QString& path, Access access, const QStringList& key)
{
    return Table(std::make_shared<TableStore>(path, access, key));
}

std::vector<Table> Table::openTogether(const QStringList& paths, Access access)
{
    std::vector<Table> tables;
    for (std::shared_ptr<TableStore>& store : TableStore::openTogether(paths, access))
        tables.push_back(Table(std::move(store)));
    return tables;
}

Table Table::create(const QString& path, const Layout& layout, const QStringList& key)
{
    // The builder puts a finished empty table in place before it is opened, so the opening is the
    // same as for any other table.
    TableBuilder(path, layout).commit();
    return open(path, Access::Shared, key);
}

Table Table::inMemory(const Layout& layout, const QStringList& key, const QString& name)
{
    return Table(std::make_shared<TableStore>(layout, key, name));
}

Table Table::computed(const Layout& layout, int count, std::function<void(RecordNumber, Row&)> fill,
                      const QString& name)
{
    Table table = inMemory(layout, {}, name);
    table.m_store->compute(count, std::move(fill));
    return table;
}

QString Table::path() const
{
    return m_store->path();
}

QString Table::name() const
{
    return m_store->name();
}

const Layout& Table::layout() const
{
    return m_store->layout();
}

const QStringList& Table::key() const
{
    return m_store->key();
}

bool Table::isReadOnly() const
{
    return m_store->access() == Access::ReadOnly;
}

int Table::codePageMark() const
{
    return m_store->file() ? m_store->file()->codePageMark() : 0;
}

FileStamp Table::stampAtOpening() const
{
    return m_store->file() ? m_store->file()->openedStamp() : FileStamp();
}

bool Table::isOpenElsewhere() const
{
    return m_store->file() && m_store->file()->isOpenElsewhere();
}

quint64 Table::revision() const
{
    return m_store->revision();
}

int Table::recordCount() const
{
    return m_store->recordCount();
}

Row Table::read(RecordNumber number) const
{
    return std::move(m_store->read({number}).front());
}

std::vector<Row> Table::read(const std::vector<RecordNumber>& numbers) const
{
    // Neighbouring records come in one read only when they are asked for in the order of the file.
    if (std::ranges::is_sorted(numbers))
        return m_store->read(numbers);
    // The records are read in file order and handed back in the order asked for. For 7, 3, 5,
    // byNumber is 1, 2, 0, the read brings 3, 5, 7, and placeOf is 2, 0, 1, which gives 7, 3, 5
    // again.
    std::vector<std::size_t> byNumber(numbers.size());
    std::iota(byNumber.begin(), byNumber.end(), 0);
    std::ranges::stable_sort(byNumber, {}, [&](std::size_t index) { return numbers[index]; });
    std::vector<RecordNumber> sorted;
    sorted.reserve(numbers.size());
    for (const std::size_t index : byNumber)
        sorted.push_back(numbers[index]);
    std::vector<Row> read = m_store->read(sorted);
    std::vector<std::size_t> placeOf(numbers.size());
    for (std::size_t place = 0; place < byNumber.size(); ++place)
        placeOf[byNumber[place]] = place;
    std::vector<Row> rows;
    rows.reserve(numbers.size());
    // placeOf holds each place once, so no row is moved from twice, even when a number was asked
    // for repeatedly.
    for (const std::size_t place : placeOf)
        rows.push_back(std::move(read[place]));
    return rows;
}

void Table::scan(const std::function<void(const Row&)>& visit, Deleted deleted) const
{
    m_store->visitAll([&](const Row& row) {
        if (deleted == Deleted::Shown || !row.isDeleted())
            visit(row);
        return true;
    });
}

std::optional<Row> Table::first(const RowFilter& filter, Deleted deleted) const
{
    std::optional<Row> found;
    m_store->visitAll([&](const Row& row) {
        if (takesPart(row, deleted, filter))
            found = row;
        return !found;
    });
    return found;
}

bool Table::any(const RowFilter& filter, Deleted deleted) const
{
    bool found = false;
    m_store->visitAll([&](const Row& row) {
        found = takesPart(row, deleted, filter);
        return !found;
    });
    return found;
}

std::vector<RecordNumber> Table::select(const View& view) const
{
    // With no filter and the key's own order the index already holds the answer: an empty prefix
    // takes in all its entries.
    if (!view.filter && m_store->hasUsableKey() && isKeyOrder(view.order, key()))
        return seek({}, view.deleted);
    // The numbers of a computed table are known from its count, so no row is filled just to list
    // them.
    if (!view.filter && view.order.isEmpty() && m_store->isComputed()) {
        std::vector<RecordNumber> numbers(recordCount());
        std::iota(numbers.begin(), numbers.end(), 1);
        return numbers;
    }
    const KeyFormat format(layout(), view.order);
    QByteArray entries;
    m_store->visitAll([&](const Row& row) {
        if (takesPart(row, view.deleted, view.filter))
            format.appendEntry(entries, row);
        return true;
    });
    // Without an order the entries already stand as the records were visited. The deleted ones
    // were dropped by takesPart(), hence Shown here.
    return recordsOf(view.order.isEmpty() ? entries : format.sorted(entries), format.entrySize(), Deleted::Shown);
}

std::vector<Row> Table::rows(const View& view) const
{
    // Held until the rows are read, so that the numbers selected and the records read belong to
    // one state of the table.
    const auto snapshot = m_store->snapshot();
    return read(select(view));
}

std::vector<RecordNumber> Table::seek(const Key& prefix, Deleted deleted) const
{
    const KeyFormat& format = m_store->keyFormat();
    const auto bytes = format.prefix(prefix);
    // A prefix that cannot be put in the form of the key finds nothing, unlike an empty prefix,
    // which finds every entry.
    return recordsOf(bytes ? m_store->entries(*bytes) : QByteArray(), format.entrySize(), deleted);
}

std::vector<Row> Table::findAll(const Key& prefix, Deleted deleted) const
{
    const auto snapshot = m_store->snapshot();
    return read(seek(prefix, deleted));
}

std::optional<Row> Table::find(const Key& prefix, Deleted deleted) const
{
    const auto snapshot = m_store->snapshot();
    const auto numbers = seek(prefix, deleted);
    // Where several records share the prefix, the first in key order is taken, and only that one
    // is read.
    return numbers.empty() ? std::nullopt : std::optional(read(numbers.front()));
}

std::vector<std::vector<RecordNumber>> Table::seekEach(const std::vector<Key>& prefixes, Deleted deleted) const
{
    // Nothing shared by no prefix would be the whole index.
    if (prefixes.empty())
        return {};
    const auto snapshot = m_store->snapshot();
    const KeyFormat& format = m_store->keyFormat();
    // The entries under the values that all the prefixes begin with are read once, and each prefix looks among them.
    Key shared = prefixes.empty() ? Key() : prefixes.front();
    // Cuts `shared` to the values that every prefix begins with: from (5, 1) and (5, 2) it becomes
    // (5). A further (6, 1) leaves it empty, and then the whole index is read.
    for (const Key& prefix : prefixes) {
        const auto differs = std::ranges::mismatch(shared, prefix).in1;
        shared.resize(differs - shared.begin());
    }
    const auto sharedBytes = format.prefix(shared);
    const QByteArray entries = sharedBytes ? m_store->entries(*sharedBytes) : QByteArray();
    std::vector<std::vector<RecordNumber>> found;
    found.reserve(prefixes.size());
    for (const Key& prefix : prefixes) {
        // Each prefix gets a list at its own place, an empty one when nothing matches, so the
        // callers can pair results with prefixes by position.
        const auto bytes = format.prefix(prefix);
        const QByteArrayView under = bytes ? entriesWithPrefix(entries, format.entrySize(), *bytes) : QByteArrayView();
        found.push_back(recordsOf(under.toByteArray(), format.entrySize(), deleted));
    }
    return found;
}

std::vector<std::optional<Row>> Table::findEach(const std::vector<Key>& prefixes, Deleted deleted) const
{
    const auto snapshot = m_store->snapshot();
    std::vector<RecordNumber> firsts;
    for (const std::vector<RecordNumber>& numbers : seekEach(prefixes, deleted))
        firsts.push_back(numbers.empty() ? 0 : numbers.front());
    std::vector<RecordNumber> wanted;
    std::ranges::copy_if(firsts, std::back_inserter(wanted), [](RecordNumber number) { return number > 0; });
    // Sorted and without repeats, each record is read once and in file order. Firsts of 8, 0, 3, 8
    // make wanted 3, 8.
    std::ranges::sort(wanted);
    wanted.erase(std::ranges::unique(wanted).begin(), wanted.end());
    std::vector<Row> rows = m_store->read(wanted);
    std::vector<std::optional<Row>> found;
    found.reserve(firsts.size());
    for (const RecordNumber number : firsts) {
        const auto at = std::ranges::lower_bound(wanted, number);
        // Rows are copied rather than moved, since two prefixes may lead to the same record. For 0
        // the search result is not used.
        found.push_back(number > 0 ? std::optional(rows[at - wanted.begin()]) : std::nullopt);
    }
    return found;
}

// Answers from the key entries alone, without reading a record. fieldCount must not exceed the
// number of key fields.
std::vector<Row> Table::distinctKeys(int fieldCount, const Key& prefix, Deleted deleted) const
{
    const KeyFormat& format = m_store->keyFormat();
    const auto bytes = format.prefix(prefix);
    const QByteArray entries = bytes ? m_store->entries(*bytes) : QByteArray();
    const int size = format.prefixSize(fieldCount);
    const QStringList fields = key().first(fieldCount);
    const Layout keyLayout = keyFieldsOf(layout(), fields);
    std::vector<Row> keys;
    const char* last = nullptr;
    for (qsizetype offset = 0; offset < entries.size(); offset += format.entrySize()) {
        const QByteArrayView entry(entries.constData() + offset, format.entrySize());
        // Equal keys stand next to each other, so comparing with the last one kept is enough. A
        // hidden entry is passed over before it can become `last`: a key whose first record is
        // deleted and whose second is not still appears.
        if ((deleted == Deleted::Hidden && KeyFormat::isDeleted(entry))
            || (last && std::memcmp(last, entry.data(), size) == 0))
            continue;
        const Key values = format.values(entry, fieldCount);
        Row& row = keys.emplace_back(keyLayout);
        for (int part = 0; part < fieldCount; ++part)
            row.set(fields[part], values[part]);
        // Points into `entries`, which stays unchanged until the end of the loop.
        last = entry.data();
    }
    return keys;
}

RecordNumber Table::append(const Row& row)
{
    Transaction transaction(*this);
    // The number is worked out after the transaction has begun and holds the table; earlier,
    // another workstation could take the same one.
    const RecordNumber number = recordCount() + 1;
    m_store->put(number, row);
    transaction.commit();
    return number;
}

void Table::write(RecordNumber number, const Row& row)
{
    Transaction transaction(*this);
    // Checked inside the transaction, against the count as it is now; the throw abandons the
    // transaction.
    if (number < 1 || number > recordCount())
        throw Error(QString("В таблице %1 нет записи %2.").arg(name()).arg(number));
    m_store->put(number, row);
    transaction.commit();
}

void Table::updateIfUnchanged(const Row& original, const Row& edited)
{
    modify(original.recordNumber(), [&](Row& stored) {
        // The comparison runs inside modify(), on the record read after the transaction began, so
        // nobody can change it between the check and the write. The throw leaves the table as it
        // was.
        if (!stored.sameContent(original))
            throw FileError(FileError::Kind::Changed, path());
        stored = edited;
    });
}

void Table::modify(RecordNumber number, const std::function<void(Row&)>& change)
{
    Transaction transaction(*this);
    // Read only after the transaction has begun, so the change is made to the present record and
    // overwrites nobody's newer one.
    Row row = read(number);
    change(row);
    m_store->put(number, row);
    transaction.commit();
}

// The record keeps its place and number until pack() drops it, which is why recall() can bring it
// back.
void Table::markDeleted(RecordNumber number)
{
    modify(number, [](Row& row) { row.setDeleted(true); });
}

void Table::recall(RecordNumber number)
{
    modify(number, [](Row& row) { row.setDeleted(false); });
}

std::optional<TableLock> Table::tryLockRecord(RecordNumber number)
{
    return tryLock(m_store, number);
}

std::optional<TableLock> Table::tryLockFile()
{
    // No record has the number 0, so it serves as the lock of the file.
    return tryLock(m_store, 0);
}

void Table::requireUnlocked(const std::vector<RecordNumber>& numbers) const
{
    if (TableFile* file = m_store->file())
        file->requireUnlocked(numbers);
}

void Table::pack()
{
    // The rows that stay are numbered anew: when record 2 of four is dropped, 3 and 4 become 2 and
    // 3. Record numbers kept from before no longer hold.
    rewrite(layout(), [](const Row& row) { return !row.isDeleted(); });
}

void Table::zap()
{
    rewrite(layout(), [](const Row&) { return false; });
}

void Table::restructure(const Layout& layout)
{
    // An empty filter keeps every row, those marked deleted included.
    rewrite(layout, {});
}

void Table::rewrite(const Layout& layout, const RowFilter& keep)
{
    m_store->requireWritable();
    if (m_store->access() != Access::Exclusive || m_store->inTransaction())
        throw Error(QString("Таблицу %1 можно перестроить только в монопольном режиме.").arg(name()));
    if (!m_store->file()) {
        std::vector<Row> kept;
        for (const Row& row : rows({.filter = keep, .deleted = Deleted::Shown})) {
            kept.push_back(Row(layout).copyFrom(row));
            // copyFrom() takes only the fields, so the deletion mark is carried over separately.
            kept.back().setDeleted(row.isDeleted());
        }
        // pack() and zap() pass the store's own layout, so reset() is given a copy and not a
        // reference to what it replaces.
        m_store->reset(Layout(layout), std::move(kept));
        return;
    }
    TableBuilder builder(path(), layout);
    scan(
        [&](const Row& row) {
            if (!keep || keep(row))
                builder.append(row);
        },
        Deleted::Shown);
    try {
        // The new files take the table's place here, after the scan of the old ones has ended.
        builder.finish();
    } catch (const FileError&) {
        m_store->closeFile(); // the swap may be half done, and the next use finishes it
        throw;
    }
    // The store still describes the replaced file, so it has to open the path again before the
    // next use.
    m_store->reopen();
}

Transaction::Transaction(const std::vector<Table*>& tables)
{
    // Everybody locks in one order, so that two workstations never wait for each other.
    std::vector<Table*> ordered = tables;
    std::ranges::sort(ordered, {}, &Table::path);
    try {
        for (Table* table : ordered)
            include(*table);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the stores already begun are
        // let go here.
        abandon();
        throw;
    }
}

Transaction::~Transaction()
{
    abandon();
}

void Transaction::abandon() noexcept
{
    for (const auto& store : m_stores)
        store->abandon();
    // With the list empty a second call does nothing; that is also why the destructor is harmless
    // after a commit.
    m_stores.clear();
}

void Transaction::include(Table& table)
{
    // Two tables may share one store, which is begun only once. It enters the list after begin()
    // succeeded, so abandon() meets only stores that were begun.
    if (std::ranges::find(m_stores, table.m_store) != m_stores.end())
        return;
    table.m_store->begin();
    m_stores.push_back(table.m_store);
}

void Transaction::commit()
{
    TableStore::commit(m_stores);
    // Reached only when the commit succeeded: after a throw the stores are still listed, and the
    // destructor abandons them.
    m_stores.clear();
}

void Transaction::commit(JoinedChange& swap)
{
    TableStore::commit(m_stores, &swap);
    m_stores.clear();
}

} // namespace kelmgz
