#include "platform/tables/memo_file.h"

#include <QtEndian>

namespace kelmgz {
namespace {

constexpr int headerSize = 512;
constexpr int blockSizeOffset = 6;
constexpr int ourBlockSize = 64;
constexpr int entryHeaderSize = 8;
constexpr quint32 textEntry = 1;
constexpr char terminator = 0x1A;
/// What a read costs on a share hardly depends on its size up to this.
constexpr int firstReadSize = 4096;

qint64 roundedUp(qint64 size, int block)
{
    return (size + block - 1) / block * block;
}

} // namespace

MemoFile::MemoFile(File file, Format format)
    : m_file(std::move(file))
    , m_format(format)
{
    if (format == Format::Fpt)
        m_blockSize = qFromBigEndian<quint16>(m_file.read(blockSizeOffset, 2).constData());
    if (m_blockSize == 0)
        throw FileError(FileError::Kind::Damaged, m_file.path());
}

MemoFile MemoFile::create(const QString& path)
{
    QByteArray header(headerSize, '\0');
    qToBigEndian<quint32>(headerSize / ourBlockSize, header.data());
    qToBigEndian<quint16>(ourBlockSize, header.data() + blockSizeOffset);
    File file(path, File::Mode::Truncate);
    file.write(0, header);
    file.sync();
    return {std::move(file), Format::Fpt};
}

QByteArray MemoFile::read(quint32 block) const
{
    if (block == 0)
        return {};
    const qint64 offset = qint64(block) * m_blockSize;
    if (m_format == Format::Dbt)
        return readTerminated(offset);
    // One read mostly brings the entry's header and the whole memo: on a share every read is a round trip.
    const QByteArray first = m_file.readUpTo(offset, std::max(m_blockSize, firstReadSize));
    if (first.size() < entryHeaderSize)
        throw FileError(FileError::Kind::Damaged, m_file.path(), "Файл обрывается раньше времени.");
    const auto kind = qFromBigEndian<quint32>(first.constData());
    const auto length = qFromBigEndian<quint32>(first.constData() + 4);
    // A garbled length must not make us reserve gigabytes; short ones are caught by the read itself.
    if (offset < headerSize || kind > 2 || (length > 0xFFFF && length > m_file.size() - offset))
        throw FileError(FileError::Kind::Damaged, m_file.path(), QString("Блок %1.").arg(block));
    const qint64 inFirst = first.size() - entryHeaderSize;
    if (length <= inFirst)
        return first.mid(entryHeaderSize, length);
    return first.mid(entryHeaderSize) + m_file.read(offset + first.size(), length - inFirst);
}

QByteArray MemoFile::readTerminated(qint64 offset) const
{
    const qint64 size = m_file.size();
    QByteArray memo;
    const int readSize = std::max(m_blockSize, firstReadSize);
    do {
        const QByteArray block = m_file.read(offset, std::clamp<qint64>(size - offset, 1, readSize));
        if (const qsizetype end = block.indexOf(terminator); end >= 0)
            return memo + block.left(end);
        memo += block;
        offset += readSize;
    } while (offset < size);
    return memo;
}

quint32 MemoFile::append(const QByteArray& memo)
{
    if (m_bufferOffset == 0)
        m_bufferOffset = roundedUp(std::max<qint64>(m_file.size(), headerSize), m_blockSize);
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
    m_file.write(m_bufferOffset, m_buffer);
    m_bufferOffset += m_buffer.size();
    m_buffer.clear();
}

void MemoFile::flush()
{
    if (m_bufferOffset == 0)
        return;
    writeBuffer();
    const auto freeBlock = static_cast<quint32>(m_bufferOffset / m_blockSize);
    const quint32 stored = m_format == Format::Fpt ? qToBigEndian(freeBlock) : qToLittleEndian(freeBlock);
    m_file.write(0, QByteArrayView(reinterpret_cast<const char*>(&stored), sizeof stored));
    m_file.sync();
    discard();
}

void MemoFile::discard()
{
    m_buffer.clear();
    m_bufferOffset = 0;
}

} // namespace kelmgz
