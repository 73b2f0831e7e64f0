// The header of a .dbf file. Internal to the table engine.
#pragma once

#include "platform/files/file.h"
#include "platform/tables/layout.h"

namespace kelmgz {

/// The byte behind the last record.
inline constexpr char endOfTable = 0x1A;

/// The first 32 bytes of the file: all of the header that a write changes.
class HeaderStart {
public:
    static constexpr int size = 32;

    HeaderStart() = default;
    explicit HeaderStart(QByteArray bytes);

    const QByteArray& bytes() const { return m_bytes; }
    bool isDbase3() const;
    qint64 recordCount() const;
    int headerSize() const;
    int recordSize() const;
    int codePageMark() const;
    /// Tables that we create count their changes in reserved bytes, because the file times of a network share are
    /// too coarse to tell two writes apart. Always 0 in another program's table.
    quint64 changeCount() const;

    /// The header after one more write, which leaves `recordCount` records.
    HeaderStart afterWrite(int recordCount) const;

private:
    QByteArray m_bytes = QByteArray(size, '\0');
};

/// The layout of a table whose file has `size` bytes, read with its header in one read; `start` gets the header's
/// first bytes. Throws FileError::Kind::Damaged when the file is no table.
Layout readLayout(const File& file, qint64 size, HeaderStart& start);

/// The whole header of an empty table in version 0x30. Throws Error for a layout that the format cannot hold.
QByteArray makeHeader(const Layout& layout);

} // namespace kelmgz
