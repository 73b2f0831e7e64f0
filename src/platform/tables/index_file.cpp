#include "platform/tables/index_file.h"

#include "platform/files/file_system.h"
#include "platform/tables/checksum.h"

#include <QRandomGenerator>

namespace kelmgz {
namespace {

constexpr int entriesPerPage = 48;
constexpr int maxTail = 512;
constexpr int headerSize = 48 + checksumSize;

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

IndexFile::IndexFile(const QString& path, const KeyFormat& format, const TableState& state)
    : m_file(path, File::Mode::WriteIfAllowed)
    , m_format(format)
{
    const QByteArray block = m_file.read(0, headerSize);
    if (const auto bytes = unsealed(block))
        std::memcpy(static_cast<void*>(&m_header), bytes->data(), sizeof m_header);
    if (m_header.signature != signatureOf(format) || m_header.state != state || m_header.tailCount < 0
        || m_header.tailCount > maxTail || m_header.sortedCount < 0 || m_header.sortedCount > state.size)
        throw FileError(FileError::Kind::Damaged, path);
    readTail();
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

void IndexFile::readTail()
{
    const int size = m_format.entrySize() + checksumSize;
    const QByteArray tail = m_file.read(tailOffset(), m_header.tailCount * size);
    for (qsizetype offset = 0; offset < tail.size(); offset += size)
        m_tail.put(checked(QByteArrayView(tail).sliced(offset, size), tailOffset() + offset).toByteArray());
}

QByteArray IndexFile::readPages(int first, int end) const
{
    // Large reads: on a share each one is a round trip, and a whole index is read to find, say, the latest date.
    constexpr int pagesPerRead = 256;
    QByteArray entries;
    entries.reserve(offsetOfPage(end) - offsetOfPage(first));
    QByteArray blocks;
    qint64 start = 0;
    for (int page = first; page < end; ++page) {
        const qint64 offset = offsetOfPage(page);
        if ((page - first) % pagesPerRead == 0) {
            start = offset;
            blocks = m_file.read(start, offsetOfPage(std::min(end, page + pagesPerRead)) - start);
        }
        entries.append(checked(QByteArrayView(blocks).sliced(offset - start, offsetOfPage(page + 1) - offset), offset));
    }
    return entries;
}

int IndexFile::compareWithPage(int page, const QByteArray& prefix) const
{
    auto first = m_firstEntries.constFind(page);
    if (first == m_firstEntries.constEnd())
        first = m_firstEntries.insert(page, readPages(page, page + 1).left(m_format.entrySize()));
    return std::memcmp(first->constData(), prefix.constData(), prefix.size());
}

QByteArray IndexFile::entries(const QByteArray& prefix) const
{
    if (prefix.isEmpty())
        return m_tail.appliedTo(readPages(0, pageCount()), prefix);
    const auto firstPageWhere = [&](auto isPast) {
        return static_cast<int>(partitionPoint(
            pageCount(), [&](qsizetype page) { return !isPast(compareWithPage(static_cast<int>(page), prefix)); }));
    };
    // The matches may begin in the last page that starts before the prefix.
    const int first = std::max(0, firstPageWhere([](int order) { return order >= 0; }) - 1);
    const int end = firstPageWhere([](int order) { return order > 0; });
    const QByteArray pages = readPages(first, std::max(first, end));
    return m_tail.appliedTo(entriesWithPrefix(pages, m_format.entrySize(), prefix).toByteArray(), prefix);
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
        write(m_file.path(), m_format, state, entries({}));
        *this = IndexFile(m_file.path(), m_format, state);
        return;
    }
    if (!blocks.isEmpty())
        m_file.write(start, blocks);
    m_file.write(0, bytesOf(m_header));
}

} // namespace kelmgz
