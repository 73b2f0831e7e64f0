#include "platform/tables/table_files.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/base_presence.h"
#include "platform/tables/field_format.h"
#include "platform/tables/index_file.h"
#include "platform/tables/row_access.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_file.h"

#include <QtEndian>

namespace kelmgz {
namespace {

/// Keeps everybody out of the table, if there is one. The table need not be readable: a damaged one can be replaced.
/// `permissions`, where given, tells who may read and write it, from the claim's own look.
std::optional<File> claimIfPresent(const QString& path, unsigned* permissions = nullptr)
{
    if (!pathExists(path))
        return {};
    File file = claimTable(path, LockKind::Exclusive, [&](File& marked) { return marked.stamp(permissions); });
    rollBack(file);
    return file;
}

/// The memo file that the table's format names, whether or not it is there.
QString memoFileOf(const QString& table, const File& records)
{
    return HeaderStart(records.read(0, HeaderStart::size)).isDbase3() ? resolvePath(withExtension(table, ".dbt"))
                                                                      : memoPathOf(table);
}

} // namespace

struct TableBuilder::State {
    State(const QString& target, const Layout& wanted)
        : path(resolvePath(target))
        , layout(wanted.fields())
        , buffer(makeHeader(layout))
        , start(buffer.left(HeaderStart::size))
        , records(path)
        , memos(path)
        , file(records.path(), File::Mode::Truncate)
    {
        if (!layout.memoFields().empty())
            memoFile = MemoFile::create(memos.path());
    }

    void writeBuffer()
    {
        file.write(written, buffer);
        written += buffer.size();
        buffer.resize(0);
    }

    void append(const Row& row, bool deleted)
    {
        const qsizetype offset = buffer.size();
        buffer.append(QByteArrayView(RowAccess::record(row)));
        buffer[offset] = deleted ? '*' : ' ';
        for (const int index : layout.memoFields()) {
            const QByteArray memo = row.bytes(index);
            const Field& field = layout.field(index);
            buffer.replace(offset + layout.place(index).offset, field.width,
                           memoPointer(field, memo.isEmpty() ? 0 : memoFile->append(memo)));
        }
        ++count;
        if (index) {
            Row numbered = row;
            RowAccess::setNumber(numbered, count);
            numbered.setDeleted(deleted);
            index->appendEntry(entries, numbered);
        }
        if (buffer.size() > 1 << 20)
            writeBuffer();
    }

    QString path;
    Layout layout;
    QByteArray buffer;
    HeaderStart start;
    Replacement records;
    Replacement memos;
    File file;
    std::optional<MemoFile> memoFile;
    qint64 written = 0;
    int count = 0;
    std::optional<FileStamp> expected; ///< of the old table
    std::optional<KeyFormat> index;
    QByteArray entries;
    quint64 changeCount = 0; ///< that the finished table starts with

    /// How the rows of the last source layout are taken over; no copier when the layouts are equal.
    Layout sourceLayout;
    std::optional<RowCopier> copier;
};

TableBuilder::TableBuilder(const QString& path, const Layout& layout)
    : m_state(std::make_unique<State>(path, layout))
{
}

TableBuilder::~TableBuilder() = default;

Row TableBuilder::blankRow() const
{
    return Row(m_state->layout);
}

void TableBuilder::append(const Row& row)
{
    State& state = *m_state;
    if (row.layout() != state.sourceLayout) {
        state.sourceLayout = row.layout();
        state.copier.reset();
        if (row.layout() != state.layout)
            state.copier.emplace(row.layout(), state.layout);
    }
    if (!state.copier) {
        state.append(row, row.isDeleted());
        return;
    }
    Row copy = blankRow();
    state.copier->copy(row, copy);
    state.append(copy, row.isDeleted());
}

void TableBuilder::requireUnchanged(const FileStamp& stamp)
{
    m_state->expected = stamp;
}

std::optional<File> TableBuilder::claimOld(unsigned* permissions)
{
    auto old = claimIfPresent(m_state->path, permissions);
    if (m_state->expected && (!old || old->stamp() != *m_state->expected))
        throw FileError(FileError::Kind::Changed, m_state->path);
    return old;
}

void TableBuilder::commit()
{
    unsigned permissions = 0;
    const auto old = claimOld(&permissions);
    finish(old ? std::optional(permissions) : std::nullopt);
}

void TableBuilder::commitWith(FileSwap& swap)
{
    auto old = claimOld();
    writeRest();
    State& state = *m_state;
    // The swap owns the new files from here: they must stay until it is settled, whichever way, as their being gone
    // tells its record that they have been moved.
    swap.replace(state.records.path(), state.path, std::move(old));
    state.records.release();
    const QString memos = memoPathOf(state.path);
    if (state.memoFile) {
        swap.replace(state.memos.path(), memos);
        state.memos.release();
    } else {
        swap.remove(memos);
    }
}

void TableBuilder::keepIndex(const QStringList& key)
{
    QList<SortField> fields;
    for (const QString& name : key)
        fields << SortField{name.toLower()};
    if (!key.isEmpty()
        && std::ranges::all_of(fields, [&](const SortField& field) { return m_state->layout.has(field.name); }))
        m_state->index.emplace(m_state->layout, fields);
}

void TableBuilder::leaveIndex() noexcept
{
    State& state = *m_state;
    if (!state.index)
        return;
    try {
        // Under the latch no commit can come between the look at the table and the cache.
        const File table = holdAgainstWrites(state.path);
        const HeaderStart start(table.read(0, HeaderStart::size));
        const FileStamp stamp = table.stamp();
        if (start.changeCount() != state.changeCount || start.recordCount() != state.count)
            return;
        IndexFile::write(withExtension(state.path, indexExtension), *state.index,
                         {start.changeCount(), stamp.size, stamp.modified}, state.index->sorted(state.entries));
    } catch (const std::exception&) {
        // The next keyed read builds the cache.
    }
}

void TableBuilder::writeRest()
{
    State& state = *m_state;
    state.buffer += endOfTable;
    state.writeBuffer();
    const HeaderStart finished = state.start.afterWrite(state.count);
    state.changeCount = finished.changeCount();
    state.file.write(0, finished.bytes());
    state.file.sync();
    if (state.memoFile)
        state.memoFile->flush();
}

void TableBuilder::finish()
{
    unsigned permissions = 0;
    File(m_state->path, File::Mode::Read).stamp(&permissions);
    finish(permissions);
}

void TableBuilder::finish(std::optional<unsigned> oldPermissions)
{
    writeRest();
    State& state = *m_state;
    if (oldPermissions) {
        // In a shared folder the new files must stay as open to colleagues as the old ones were.
        state.file.setPermissions(*oldPermissions);
        if (state.memoFile)
            state.memoFile->setPermissions(*oldPermissions);
    }
    swapTable(state.path, state.records.path(), state.memoFile ? state.memos.path() : QString());
    // Both are in place now, or the memos were never made: nothing is left for the replacements to remove.
    state.records.release();
    state.memos.release();
}

void copyTable(const QString& source, const QString& target, Deleted deleted)
{
    const Table table = Table::open(source, Access::ReadOnly);
    TableBuilder builder(target, table.layout());
    table.scan([&](const Row& row) { builder.append(row); }, deleted);
    builder.commit();
}

void copyTableFiles(const QString& source, const QString& target)
{
    const QString from = resolvePath(source);
    const QString to = resolvePath(target);
    if (from == to)
        return;
    if (!isInUse(from))
        claimIfPresent(from); // finishes or undoes what a crash left half done
    const File records = holdAgainstWrites(from);
    const QString memos = memoFileOf(from, records);
    const bool hasMemos = pathExists(memos);
    const bool isDbt = memos.endsWith(".dbt", Qt::CaseInsensitive);

    Replacement newRecords(to);
    Replacement newMemos(isDbt ? withExtension(to, ".dbt") : to);
    copyBytes(records, newRecords.path());
    if (hasMemos)
        copyBytes(File(memos, File::Mode::Read), newMemos.path());
    const auto old = claimIfPresent(to); // held until the new files are in place
    if (old) {
        // In a shared folder the new files must stay as open to colleagues as the old ones were.
        QFile::setPermissions(newRecords.path(), QFile::permissions(to));
        QFile::setPermissions(newMemos.path(), QFile::permissions(to));
    }
    if (isDbt && hasMemos)
        newMemos.commit(); // the swap knows memo files of our own format only: a dBASE III one goes first
    swapTable(to, newRecords.path(), hasMemos && !isDbt ? newMemos.path() : QString());
    // No memo file of the other format may stay behind to be taken for the table's.
    if (!isDbt || !hasMemos)
        unlinkFile(resolvePath(withExtension(to, ".dbt")));
}

FolderListing::FolderListing(const QString& folder)
    : m_files(filesIn(folder))
{
}

std::optional<QString> FolderListing::find(const QString& path) const
{
    const auto found = std::ranges::find_if(
        m_files, [&](const QString& file) { return file.compare(path, Qt::CaseInsensitive) == 0; });
    return found == m_files.end() ? std::nullopt : std::optional(*found);
}

bool FolderListing::hasLeftoversOf(const QString& table) const
{
    return std::ranges::any_of(
        std::array{journalExtension, newTableExtension, newMemosExtension},
        [&](const char* extension) { return find(withExtension(table, extension)).has_value(); });
}

namespace {

/// Files up to this size are read whole by tableCopies(), for their copy and for the comparison with the target.
constexpr qint64 wholeRead = 1 << 20;

/// The source of a copy, open, with its stamp and its first block, which is the whole of a small file.
SwapCopy readSource(const QString& source, const QString& target)
{
    File file(source, File::Mode::Read);
    const FileStamp stamp = file.stamp();
    QByteArray start = file.read(0, std::min(stamp.size, wholeRead));
    return {std::move(file), target, stamp, std::move(start)};
}

} // namespace

std::vector<SwapCopy> tableCopies(const QString& source, const QString& target, const FolderListing& sourceFolder,
                                  const FolderListing& targetFolder, QStringList& stale)
{
    // A row template is small: the read that tells its format takes the whole of it, or its first block.
    SwapCopy records = readSource(source, target);
    if (records.start.size() < HeaderStart::size)
        throw FileError(FileError::Kind::Damaged, source, "Файл обрывается раньше времени.");
    const bool isDbt = HeaderStart(records.start.left(HeaderStart::size)).isDbase3();
    const auto memos = sourceFolder.find(withExtension(source, isDbt ? ".dbt" : memoExtensionOf(source)));
    std::vector<SwapCopy> copies;
    copies.push_back(std::move(records));
    const auto ownMemos = targetFolder.find(withExtension(target, memoExtensionOf(target)));
    const auto dbtMemos = targetFolder.find(withExtension(target, ".dbt"));
    if (memos) {
        const QString ownPlace = ownMemos.value_or(withExtension(target, memoExtensionOf(target)));
        copies.push_back(readSource(*memos, isDbt ? dbtMemos.value_or(withExtension(target, ".dbt")) : ownPlace));
    }
    // No memo file of either format may stay behind to be taken for the table's.
    if (ownMemos && (!memos || isDbt))
        stale << *ownMemos;
    if (dbtMemos && (!memos || !isDbt))
        stale << *dbtMemos;
    return copies;
}

std::optional<File> latchedIfCopied(const std::vector<SwapCopy>& copies)
{
    std::optional<File> records;
    try {
        for (const SwapCopy& copy : copies) {
            if (!copy.stamp || copy.start.size() != copy.stamp->size)
                return {};
            File target(copy.target, File::Mode::Read);
            // The latch of the records holds off the commits, which write the memos under it too.
            if (!records)
                TableFile::latchForReading(target);
            if (target.stamp().size != copy.stamp->size || target.read(0, copy.stamp->size) != copy.start)
                return {};
            if (!records)
                records = std::move(target);
        }
    } catch (const FileError&) {
        return {}; // whatever the matter is, the claim of the copy tells it
    }
    return records;
}

void moveTable(const QString& source, const QString& target)
{
    if (resolvePath(source) == resolvePath(target))
        return;
    if (isInUse(source))
        throw FileError(FileError::Kind::InUse, resolvePath(source));
    // Copy first, erase afterwards: a crash in between leaves two tables rather than none.
    copyTableFiles(source, target);
    eraseTable(source);
}

void moveTable(const QString& source, const QString& target, FileSwap& swap)
{
    const QString from = resolvePath(source);
    const QString to = resolvePath(target);
    if (from == to)
        return;
    swap.relocate(from, to);
    // Its memo file goes with it, and no memo file of the old target's may stay behind to be taken for its own.
    const std::pair<QString, QString> memos[] = {
        {memoPathOf(from), memoPathOf(to)},
        {resolvePath(withExtension(from, ".dbt")), resolvePath(withExtension(to, ".dbt"))}};
    for (const auto& [own, targets] : memos) {
        if (pathExists(own))
            swap.relocate(own, targets);
        else
            swap.remove(targets);
    }
    swap.remove(withExtension(from, indexExtension));
}

void eraseTable(const QString& path)
{
    const QString real = resolvePath(path);
    const auto claim = claimIfPresent(real);
    if (!claim)
        return;
    unlinkFile(real);
    unlinkFile(memoPathOf(real));
    discardIndex(real);
}

bool isTableFile(const QString& path)
{
    return path.endsWith(".dbf", Qt::CaseInsensitive) || path.endsWith(".dbc", Qt::CaseInsensitive);
}

bool headerSaysEmpty(const QString& path)
{
    constexpr int countAt = 4; // the record count, four bytes from the least significant
    const QByteArray start = File(path, File::Mode::Read).readUpTo(0, countAt + 4);
    return start.size() == countAt + 4 && qFromLittleEndian<quint32>(start.constData() + countAt) == 0;
}

File holdAgainstWrites(const QString& path)
{
    File file(resolvePath(path), File::Mode::Read);
    TableFile::latchForReading(file);
    return file;
}

bool isTransientFile(const QString& path)
{
    static const QStringList extensions{indexExtension,    journalExtension,     commitMarkExtension, newTableExtension,
                                        newMemosExtension, unfinishedExtension,  intentExtension,     decidedExtension,
                                        asideExtension,    recordPlaceExtension, presenceExtension};
    // File systems that drop trailing dots and blanks must not turn another name into one of these.
    const QString name = fileNameOf(path).remove(QRegularExpression("[. ]+$"));
    return extensions.contains(name.mid(name.lastIndexOf('.')), Qt::CaseInsensitive);
}

namespace {

/// Rolls back the writes that a crash cut short in the tables of the real folder and of its subfolders.
void recoverJournals(const QString& folder)
{
    const FolderEntries entries = entriesOf(folder);
    for (const char* extension : {newTableExtension, journalExtension}) {
        for (const QString& leftover : entries.files) {
            // The listing is older than the claims before this one, which may have settled this leftover too; a
            // table whose leftover is gone must not be held against a writer that has it open again.
            if (!leftover.endsWith(extension, Qt::CaseInsensitive) || !pathExists(leftover))
                continue;
            for (const char* tableExtension : {".dbf", ".dbc"}) {
                const QString path = resolvePath(withExtension(leftover, tableExtension));
                if (!isInUse(path))
                    claimIfPresent(path);
            }
        }
    }
    for (const QString& sub : entries.folders) {
        if (!isTransientFile(sub.chopped(1)))
            recoverJournals(sub);
    }
}

} // namespace

void recoverTables(const QString& folder)
{
    recoverFileSwaps(folder);
    recoverJournals(resolveFolder(folder));
}

bool isIndexDamaged(const QString& path)
{
    const QString cache = withExtension(resolvePath(path), indexExtension);
    return pathExists(cache) && !IndexFile::hasSoundHeader(cache);
}

void discardIndex(const QString& path)
{
    const QString real = resolvePath(path);
    for (const char* extension : {indexExtension, journalExtension, newTableExtension, newMemosExtension})
        unlinkFile(withExtension(real, extension));
}

} // namespace kelmgz
