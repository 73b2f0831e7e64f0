/*
 * Reads memos from a table's memo file and appends new ones, in a format with length headers (Fpt)
 * or one with terminators (Dbt). A file given as a function is opened at its first use. Reads of
 * announced neighbours share one larger window. append() hands out block numbers while the bytes
 * may still be in the buffer, so flush() has to follow before the memos count as stored; discard()
 * abandons them instead.
 */
#include "platform/tables/memo_file.h"

#include <QtEndian>

namespace kelmgz {
namespace {

constexpr int headerSize = 512;
constexpr int blockSizeOffset = 6;
// The header fills 512 / 64 = 8 blocks, so a new file's first memo is block 8.
constexpr int ourBlockSize = 64;
constexpr int entryHeaderSize = 8;
constexpr quint32 textEntry = 1;
constexpr char terminator = 0x1A;
/// What a read costs on a share hardly depends on its size up to this.
constexpr int firstReadSize = 4096;
/// Memos at most this far apart come in one read, and one read brings at most the window's size.
constexpr qint64 nearbyBytes = 32 * 1024;
constexpr qint64 windowSize = 1024 * 1024;

FileError endsTooSoon(const QString& path)
{
    return {FileError::Kind::Damaged, path, "Файл обрывается раньше времени."};
}

// For blocks of 64 bytes 65 becomes 128, while 64 stays 64.
qint64 roundedUp(qint64 size, int block)
{
    return (size + block - 1) / block * block;
}

} // namespace

MemoFile::MemoFile(File file, Format format)
    : m_format(format)
{
    adopt(std::move(file));
}

MemoFile::MemoFile(std::function<File()> open, Format format)
    : m_open(std::move(open))
    , m_format(format)
{
}

void MemoFile::adopt(File opened) const
{
    if (m_format == Format::Fpt)
        m_blockSize = qFromBigEndian<quint16>(opened.read(blockSizeOffset, 2).constData());
    // Offsets are divided by the block size, so zero cannot be accepted. As m_file is set only
    // after this, a failed opening leaves m_open in place and the next use tries again.
    if (m_blockSize == 0)
        throw FileError(FileError::Kind::Damaged, opened.path());
    m_file.emplace(std::move(opened));
    m_open = {};
}

const File& MemoFile::file() const
{
    if (!m_file)
        adopt(m_open());
    return *m_file;
}

File& MemoFile::file()
{
    // Without as_const this would call itself without end.
    std::as_const(*this).file();
    return *m_file;
}

MemoFile MemoFile::create(const QString& path)
{
    QByteArray header(headerSize, '\0');
    qToBigEndian<quint32>(headerSize / ourBlockSize, header.data());
    qToBigEndian<quint16>(ourBlockSize, header.data() + blockSizeOffset);
    File file(path, File::Mode::Truncate);
    file.write(0, header);
    file.sync();
    // The constructor reads the block size back from the file, so the header has to be written by
    // now.
    return {std::move(file), Format::Fpt};
}

QByteArray MemoFile::read(quint32 block) const
{
    if (block == 0)
        return {};
    file(); // the block size is the file's
    // Widened before multiplying, as a 32-bit product would overflow in files over 4 GB.
    const qint64 offset = qint64(block) * m_blockSize;
    if (m_format == Format::Dbt)
        return readTerminated(offset);
    // One read mostly brings the entry's header and the whole memo: on a share every read is a round trip.
    const QByteArray first = bytesAt(offset, std::max(m_blockSize, firstReadSize));
    if (first.size() < entryHeaderSize)
        throw endsTooSoon(file().path());
    const auto kind = qFromBigEndian<quint32>(first.constData());
    const auto length = qFromBigEndian<quint32>(first.constData() + 4);
    // A garbled length must not make us reserve gigabytes; short ones are caught by the read itself.
    if (offset < headerSize || kind > 2 || (length > 0xFFFF && length > file().size() - offset))
        throw FileError(FileError::Kind::Damaged, file().path(), QString("Блок %1.").arg(block));
    // Of a memo of 10000 bytes, a first read of 4096 brings 4088 after the entry's header, and a
    // second read brings the other 5912.
    const qint64 inFirst = first.size() - entryHeaderSize;
    if (length <= inFirst)
        return first.mid(entryHeaderSize, length);
    const QByteArray rest = bytesAt(offset + first.size(), length - inFirst);
    if (rest.size() < length - inFirst)
        throw endsTooSoon(file().path());
    return first.mid(entryHeaderSize) + rest;
}

void MemoFile::expectNeighbours(std::vector<quint32> blocks) const
{
    // bytesAt() and readWindow() search this list by halves, so it has to be sorted.
    std::ranges::sort(blocks);
    blocks.erase(std::ranges::unique(blocks).begin(), blocks.end());
    m_neighbours = std::move(blocks);
    m_window.clear();
}

void MemoFile::forgetNeighbours() const noexcept
{
    m_neighbours.clear();
    m_window.clear();
}

QByteArray MemoFile::bytesAt(qint64 offset, qint64 size) const
{
    // A window that reaches the file's end also serves requests that run past it, with fewer
    // bytes, just as a direct read would.
    const auto inWindow = [&] {
        const qint64 from = offset - m_windowOffset;
        return from >= 0 && from < m_window.size() && (from + size <= m_window.size() || m_windowReachesEnd);
    };
    if (!inWindow() && std::ranges::binary_search(m_neighbours, static_cast<quint32>(offset / m_blockSize)))
        readWindow(offset);
    if (!inWindow())
        return file().readUpTo(offset, size);
    const qint64 from = offset - m_windowOffset;
    return m_window.sliced(from, std::min(size, m_window.size() - from));
}

void MemoFile::readWindow(qint64 offset) const
{
    // The same size as read() first asks for, so each neighbour taken in is served without another
    // read.
    const qint64 tail = std::max(m_blockSize, firstReadSize);
    qint64 end = offset + tail;
    // With blocks of 64 bytes and neighbours 10, 100 and 2000, the window starts at 640 and first
    // ends at 4736. Block 100 at 6400 is near and moves the end to 10496; block 2000 at 128000 is
    // too far, so 9856 bytes are read.
    for (auto next = std::ranges::upper_bound(m_neighbours, static_cast<quint32>(offset / m_blockSize));
         next != m_neighbours.end(); ++next) {
        const qint64 start = qint64(*next) * m_blockSize;
        if (start > end + nearbyBytes || start + tail - offset > windowSize)
            break;
        end = std::max(end, start + tail);
    }
    m_window = file().readUpTo(offset, end - offset);
    m_windowOffset = offset;
    m_windowReachesEnd = m_window.size() < end - offset;
}

QByteArray MemoFile::readTerminated(qint64 offset) const
{
    const qint64 size = file().size();
    QByteArray memo;
    const int readSize = std::max(m_blockSize, firstReadSize);
    do {
        // At least one byte is asked for, so an offset beyond the end still reaches the file's
        // read and not as a negative size.
        const QByteArray block = file().read(offset, std::clamp<qint64>(size - offset, 1, readSize));
        if (const qsizetype end = block.indexOf(terminator); end >= 0)
            return memo + block.left(end);
        memo += block;
        offset += readSize;
    } while (offset < size);
    // A memo without a terminator ends with the file.
    return memo;
}

quint32 MemoFile::append(const QByteArray& memo)
{
    // Zero means that nothing is pending; real offsets start at 512. New memos go after the file's
    // actual end: a file of 700 bytes with blocks of 64 continues at 704, block 11. A memo of 100
    // bytes then takes 108 with its header, padded to 128, and the next one gets block 13.
    if (m_bufferOffset == 0) {
        const qint64 size = file().size(); // the block size is the file's
        m_bufferOffset = roundedUp(std::max<qint64>(size, headerSize), m_blockSize);
    }
    const auto block = static_cast<quint32>((m_bufferOffset + m_buffer.size()) / m_blockSize);
    if (m_format == Format::Fpt) {
        const quint32_be entry[] = {quint32_be(textEntry), quint32_be(static_cast<quint32>(memo.size()))};
        m_buffer.append(reinterpret_cast<const char*>(entry), entryHeaderSize).append(memo);
    } else {
        m_buffer.append(memo).append(2, terminator);
    }
    m_buffer.append(roundedUp(m_buffer.size(), m_blockSize) - m_buffer.size(), '\0');
    if (m_buffer.size() > 1 << 20)
        writeBuffer();
    return block;
}

void MemoFile::writeBuffer()
{
    file().write(m_bufferOffset, m_buffer);
    // The offset grows by what the buffer loses, so the block numbers that append() gives out run
    // on without a gap.
    m_bufferOffset += m_buffer.size();
    m_buffer.clear();
}

void MemoFile::flush()
{
    // The offset is tested and not the buffer: append() may have just emptied the buffer, and the
    // header would still need its new free block.
    if (m_bufferOffset == 0)
        return;
    writeBuffer();
    const auto freeBlock = static_cast<quint32>(m_bufferOffset / m_blockSize);
    const quint32 stored = m_format == Format::Fpt ? qToBigEndian(freeBlock) : qToLittleEndian(freeBlock);
    file().write(0, QByteArrayView(reinterpret_cast<const char*>(&stored), sizeof stored));
    file().sync();
    discard();
}

void MemoFile::discard()
{
    // Memos that append() has already written out stay in the file, but the header's free block
    // does not move past them.
    m_buffer.clear();
    m_bufferOffset = 0;
}

} // namespace kelmgz
