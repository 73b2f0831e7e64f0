// The file of a table's memos: .fpt, or the .dbt of dBASE III. Internal to the table engine.
#pragma once

#include "platform/files/file.h"

namespace kelmgz {

/// A memo is never overwritten, only appended, so this file needs no undo journal: a write that is rolled back
/// merely leaves blocks that nothing points at, and packing drops them.
class MemoFile {
public:
    enum class Format { Fpt, Dbt };

    MemoFile(File file, Format format);
    static MemoFile create(const QString& path);

    /// Block 0 is the empty memo.
    QByteArray read(quint32 block) const;

    /// Returns the memo's block. It may be pointed at after flush(). Only the holder of the table's write lock appends.
    quint32 append(const QByteArray& memo);
    /// Makes the appended memos durable.
    void flush();
    /// Forgets what was appended and not flushed.
    void discard();

private:
    QByteArray readTerminated(qint64 offset) const;
    void writeBuffer();

    File m_file;
    Format m_format;
    int m_blockSize = 512;
    QByteArray m_buffer;
    qint64 m_bufferOffset = 0; ///< 0 while nothing is appended
};

} // namespace kelmgz
