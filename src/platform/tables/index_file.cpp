#include "platform/tables/index_file.h"

#include "platform/files/file_system.h"
#include "platform/tables/checksum.h"

#include <QRandomGenerator>

namespace kelmgz {
namespace {

constexpr int entriesPerPage = 48;
constexpr int maxTail = 512;
constexpr int headerSize = 48 + checksumSize;
/// A cache whose pages take no more than this comes whole, with its header and its tail, in one read.
constexpr qint64 wholeCacheBytes = 1024 * 1024;
/// Of a larger cache a search reads this much of the pages around the one it came to: on a share a round trip costs
/// about as long as this takes to arrive, and the probes that follow mostly fall within it.
constexpr qint64 windowBytes = 128 * 1024;
/// Pages come in reads of at most this much, as the records of a scan do.
constexpr qint64 readBytes = 1024 * 1024;
/// The pages that one cache keeps in memory; beyond this it lets them go and reads again what it needs.
constexpr qint64 keptBytes = 16 * 1024 * 1024;

quint32 signatureOf(const KeyFormat& format)
{
    return checksum("kelmgz index 1 " + format.signature());
}

} // namespace

QByteArray IndexFile::bytesOf(const Header& header)
{
    // The machine's own byte order: on another kind of machine the signature differs and the cache is rebuilt.
    static_assert(sizeof header + checksumSize == headerSize);
    return sealed(QByteArrayView(reinterpret_cast<const char*>(&header), sizeof header));
}

IndexFile::IndexFile(const QString& path, const KeyFormat& format, const TableState& state, qint64 recordCount)
    : m_file(path, File::Mode::WriteIfAllowed)
    , m_format(format)
{
    // A sound cache has an entry for every record, sorted or in its tail, and so is at least this long. A small one
    // comes in one read with its header; a shorter file costs a read more, and is of no use anyway.
    const qint64 least = headerSize + recordCount * m_format.entrySize()
                         + (recordCount + entriesPerPage - 1) / entriesPerPage * checksumSize;
    const bool isSmall = least - headerSize <= wholeCacheBytes;
    const QByteArray front = isSmall ? m_file.readUpTo(0, least) : m_file.read(0, headerSize);
    if (front.size() >= headerSize) {
        if (const auto bytes = unsealed(QByteArrayView(front).first(headerSize)))
            std::memcpy(static_cast<void*>(&m_header), bytes->data(), sizeof m_header);
    }
    if (m_header.signature != signatureOf(format) || m_header.state != state || m_header.tailCount < 0
        || m_header.tailCount > maxTail || m_header.sortedCount < 0 || m_header.sortedCount > state.size)
        throw FileError(FileError::Kind::Damaged, path);
    const qint64 tailSize = m_header.tailCount * (m_format.entrySize() + checksumSize);
    if (tailOffset() - headerSize > wholeCacheBytes) {
        takeTail(m_file.read(tailOffset(), tailSize));
        return;
    }
    const qint64 restSize = tailOffset() - headerSize + tailSize;
    QByteArray rest = front.mid(headerSize, restSize);
    if (rest.size() < restSize)
        rest += m_file.read(headerSize + rest.size(), restSize - rest.size());
    qint64 at = 0;
    for (int page = 0; page < pageCount(); ++page) {
        const qint64 size = offsetOfPage(page + 1) - offsetOfPage(page);
        keep(page, checked(QByteArrayView(rest).sliced(at, size), offsetOfPage(page)).toByteArray());
        at += size;
    }
    takeTail(QByteArrayView(rest).sliced(at));
}

void IndexFile::write(const QString& path, const KeyFormat& format, const TableState& state, const QByteArray& entries)
{
    const Header header{signatureOf(format), QRandomGenerator::system()->generate(),
                        entries.size() / format.entrySize(), 0, state};
    const qsizetype pageSize = qsizetype(entriesPerPage) * format.entrySize();
    QByteArray content = bytesOf(header);
    content.reserve(entries.size() + entries.size() / pageSize * checksumSize + headerSize + checksumSize);
    for (qsizetype offset = 0; offset < entries.size(); offset += pageSize) {
        content += sealed(QByteArrayView(entries).sliced(offset, std::min(pageSize, entries.size() - offset)),
                          header.generation + content.size());
    }
    // A cache need not survive a power cut, so it is swapped in without the cost of a flush.
    const Replacement replacement(path);
    File(replacement.path(), File::Mode::Truncate).write(0, content);
    renamePath(replacement.path(), path);
}

bool IndexFile::hasSoundHeader(const QString& path)
{
    const File file(path, File::Mode::Read);
    return file.size() >= headerSize && unsealed(file.read(0, headerSize));
}

int IndexFile::pageCount() const
{
    return static_cast<int>((m_header.sortedCount + entriesPerPage - 1) / entriesPerPage);
}

qint64 IndexFile::offsetOfPage(int page) const
{
    const qint64 entries = std::min(qint64(page) * entriesPerPage, m_header.sortedCount);
    return headerSize + entries * m_format.entrySize() + qint64(page) * checksumSize;
}

qint64 IndexFile::tailOffset() const
{
    return offsetOfPage(pageCount());
}

QByteArrayView IndexFile::checked(QByteArrayView block, qint64 offset) const
{
    const auto bytes = unsealed(block, m_header.generation + offset);
    if (!bytes)
        throw FileError(FileError::Kind::Damaged, m_file.path());
    return *bytes;
}

void IndexFile::takeTail(QByteArrayView block)
{
    const int size = m_format.entrySize() + checksumSize;
    for (qsizetype offset = 0; offset < block.size(); offset += size)
        m_tail.put(checked(block.sliced(offset, size), tailOffset() + offset).toByteArray());
}

void IndexFile::keep(int page, const QByteArray& entries) const
{
    if (m_pages.contains(page))
        return;
    if (m_keptBytes + entries.size() > keptBytes) {
        m_pages.clear();
        m_keptBytes = 0;
    }
    m_pages.emplace(page, entries);
    m_keptBytes += entries.size();
    m_firstEntries.insert(page, entries.left(m_format.entrySize()));
}

void IndexFile::forEachPage(int first, int end, const std::function<void(const QByteArray&)>& take) const
{
    const qint64 pageBytes = qint64(entriesPerPage) * m_format.entrySize() + checksumSize;
    const int pagesPerRead = static_cast<int>(std::max<qint64>(1, readBytes / pageBytes));
    for (int page = first; page < end;) {
        if (const auto kept = m_pages.find(page); kept != m_pages.end()) {
            take(kept->second);
            ++page;
            continue;
        }
        int missing = page + 1;
        while (missing < end && missing - page < pagesPerRead && !m_pages.contains(missing))
            ++missing;
        const qint64 start = offsetOfPage(page);
        const QByteArray block = m_file.read(start, offsetOfPage(missing) - start);
        for (; page < missing; ++page) {
            const qint64 offset = offsetOfPage(page);
            const QByteArray entries =
                checked(QByteArrayView(block).sliced(offset - start, offsetOfPage(page + 1) - offset), offset)
                    .toByteArray();
            keep(page, entries);
            take(entries);
        }
    }
}

QByteArray IndexFile::pages(int first, int end) const
{
    QByteArray entries;
    entries.reserve(std::max<qint64>(0, offsetOfPage(end) - offsetOfPage(first)));
    forEachPage(first, end, [&](const QByteArray& page) { entries += page; });
    return entries;
}

int IndexFile::compareWithPage(int page, const QByteArray& prefix, int low, int high) const
{
    auto first = m_firstEntries.constFind(page);
    if (first == m_firstEntries.constEnd()) {
        // The window lies within what is left to search, around the page, so that the probes after this one are
        // in it as soon as the search has narrowed to its width.
        const qint64 pageBytes = qint64(entriesPerPage) * m_format.entrySize() + checksumSize;
        const int window = static_cast<int>(std::max<qint64>(1, windowBytes / pageBytes));
        const int from = std::max(low, std::min(page - window / 2, high - window));
        forEachPage(from, std::min(high, from + window), [](const QByteArray&) {});
        first = m_firstEntries.constFind(page);
    }
    return std::memcmp(first->constData(), prefix.constData(), prefix.size());
}

template <typename Test>
int IndexFile::firstPageWhere(const QByteArray& prefix, Test isPast) const
{
    int low = 0;
    int high = pageCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (isPast(compareWithPage(middle, prefix, low, high)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

QByteArray IndexFile::entries(const QByteArray& prefix) const
{
    if (prefix.isEmpty())
        return m_tail.appliedTo(pages(0, pageCount()), prefix);
    // The matches may begin in the last page that starts before the prefix.
    const int first = std::max(0, firstPageWhere(prefix, [](int order) { return order >= 0; }) - 1);
    const int end = firstPageWhere(prefix, [](int order) { return order > 0; });
    const QByteArray found = pages(first, std::max(first, end));
    return m_tail.appliedTo(entriesWithPrefix(found, m_format.entrySize(), prefix).toByteArray(), prefix);
}

void IndexFile::update(const QByteArray& changed, const TableState& state)
{
    const int size = m_format.entrySize();
    const qint64 start = tailOffset() + m_header.tailCount * (size + checksumSize);
    QByteArray blocks;
    for (qsizetype offset = 0; offset < changed.size(); offset += size) {
        m_tail.put(changed.mid(offset, size));
        blocks += sealed(QByteArrayView(changed).sliced(offset, size), m_header.generation + start + blocks.size());
    }
    m_header.tailCount += changed.size() / size;
    m_header.state = state;
    if (m_header.tailCount > maxTail || !m_file.isWritable()) {
        const QByteArray all = entries({});
        write(m_file.path(), m_format, state, all);
        *this = IndexFile(m_file.path(), m_format, state, all.size() / size);
        // The pages just written are those in memory, and the next search need not read them.
        const qsizetype pageSize = qsizetype(entriesPerPage) * size;
        for (qsizetype offset = 0; offset < all.size(); offset += pageSize)
            keep(static_cast<int>(offset / pageSize), all.mid(offset, pageSize));
        return;
    }
    if (!blocks.isEmpty())
        m_file.write(start, blocks);
    m_file.write(0, bytesOf(m_header));
}

} // namespace kelmgz
