// The file of a table's memos: .fpt, or the .dbt of dBASE III. Internal to the table engine.
#pragma once

#include "platform/files/file.h"

#include <vector>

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
    /// The memos that the rows about to be read point at, in any order: the read of one of them brings those that lie
    /// close after it in the same call, as a scan brings its records in blocks. Until forgetNeighbours().
    void expectNeighbours(std::vector<quint32> blocks) const;
    void forgetNeighbours() const noexcept;

    /// Returns the memo's block. It may be pointed at after flush(). Only the holder of the table's write lock appends.
    quint32 append(const QByteArray& memo);
    /// Makes the appended memos durable.
    void flush();
    /// Forgets what was appended and not flushed.
    void discard();

private:
    QByteArray readTerminated(qint64 offset) const;
    /// The bytes from `offset` on, at least `size` of them where the file has them, from the window when it has them.
    QByteArray bytesAt(qint64 offset, qint64 size) const;
    /// Fills the window from `offset` up to the last of the expected memos that lie close after it.
    void readWindow(qint64 offset) const;
    void writeBuffer();

    File m_file;
    Format m_format;
    int m_blockSize = 512;
    QByteArray m_buffer;
    qint64 m_bufferOffset = 0; ///< 0 while nothing is appended

    mutable std::vector<quint32> m_neighbours; ///< sorted
    /// Bytes of the file that a read of several memos brought, from m_windowOffset on.
    mutable QByteArray m_window;
    mutable qint64 m_windowOffset = 0;
    mutable bool m_windowReachesEnd = false; ///< the file ended before the window did
};

} // namespace kelmgz
