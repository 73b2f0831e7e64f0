#include "platform/tables/changed_rows.h"

#include "platform/files/file_error.h"
#include "platform/tables/row_access.h"

#include <QDataStream>
#include <QDir>

namespace kelmgz {
namespace {

/// What a transaction keeps in memory before it sets rows aside: enough for every save and edit of the workbench.
constexpr qint64 memoryBudget = 16 << 20;
constexpr auto streamVersion = QDataStream::Qt_6_0;

qint64 sizeInMemory(const Row& row)
{
    qint64 size = RowAccess::record(row).size();
    for (const QByteArray& memo : RowAccess::ownMemos(row))
        size += memo.size();
    return size;
}

} // namespace

std::optional<Row> ChangedRows::find(RecordNumber number) const
{
    const auto found = m_rows.find(number);
    if (found == m_rows.end())
        return std::nullopt;
    if (const Row* row = std::get_if<Row>(&found->second))
        return *row;
    return readBack(number, std::get<qint64>(found->second));
}

void ChangedRows::put(RecordNumber number, Row row)
{
    erase(number);
    const qint64 size = sizeInMemory(row);
    if (!m_mayUseScratchFile || m_bytesInMemory + size <= memoryBudget) {
        m_bytesInMemory += size;
        m_rows.insert_or_assign(number, Slot(std::move(row)));
        return;
    }
    m_rows.insert_or_assign(number, Slot(setAside(row)));
}

void ChangedRows::erase(RecordNumber number)
{
    const auto found = m_rows.find(number);
    if (found == m_rows.end())
        return;
    if (const Row* row = std::get_if<Row>(&found->second))
        m_bytesInMemory -= sizeInMemory(*row);
    m_rows.erase(found);
}

void ChangedRows::clear()
{
    m_rows.clear();
    m_bytesInMemory = 0;
    m_scratch.reset();
    m_layout.reset();
}

std::vector<RecordNumber> ChangedRows::numbers() const
{
    std::vector<RecordNumber> numbers;
    numbers.reserve(m_rows.size());
    for (const auto& entry : m_rows)
        numbers.push_back(entry.first);
    return numbers;
}

void ChangedRows::visit(const std::function<void(const Row&)>& visitor) const
{
    for (const auto& [number, slot] : m_rows) {
        if (const Row* row = std::get_if<Row>(&slot))
            visitor(*row);
        else
            visitor(readBack(number, std::get<qint64>(slot)));
    }
}

qint64 ChangedRows::setAside(const Row& row)
{
    if (!m_scratch) {
        m_scratch = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/kelmgz-rows-XXXXXX");
        if (!m_scratch->open())
            throw FileError(FileError::Kind::Failed, m_scratch->fileTemplate(), m_scratch->errorString());
        m_layout = row.layout();
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << RowAccess::record(row) << RowAccess::ownMemos(row);
    const qint64 offset = m_scratch->size();
    const qint64 length = bytes.size();
    if (!m_scratch->seek(offset)
        || m_scratch->write(reinterpret_cast<const char*>(&length), sizeof length) != sizeof length
        || m_scratch->write(bytes) != length)
        throw FileError(FileError::Kind::Failed, m_scratch->fileName(), m_scratch->errorString());
    return offset;
}

Row ChangedRows::readBack(RecordNumber number, qint64 offset) const
{
    qint64 length = 0;
    QByteArray bytes;
    if (m_scratch->seek(offset) && m_scratch->read(reinterpret_cast<char*>(&length), sizeof length) == sizeof length) {
        bytes = m_scratch->read(length);
    }
    if (bytes.size() != length || length == 0)
        throw FileError(FileError::Kind::Failed, m_scratch->fileName(), m_scratch->errorString());
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    QByteArray record;
    QMap<int, QByteArray> memos;
    stream >> record >> memos;
    Row row(*m_layout);
    RowAccess::own(row, std::move(record), std::move(memos), number);
    return row;
}

} // namespace kelmgz
