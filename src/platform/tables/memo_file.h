// The file of a table's memos: .fpt, or the .dbt of dBASE III. Internal to the table engine.
#pragma once

#include "platform/files/file.h"

#include <functional>
#include <optional>
#include <vector>

namespace kelmgz {

/// A memo is never overwritten, only appended, so this file needs no undo journal: a write that is rolled back
/// merely leaves blocks that nothing points at, and packing drops them.
class MemoFile {
public:
    enum class Format { Fpt, Dbt };

    MemoFile(File file, Format format);
    /// Opens the file through `open` when the first memo is read or written: a table whose memos are not asked for
    /// costs no call for them.
    MemoFile(std::function<File()> open, Format format);
    static MemoFile create(const QString& path);
    /// Opens the file now: before a write, which must not fail half-way for want of it.
    void open() const { file(); }

    /// Block 0 is the empty memo.
    QByteArray read(quint32 block) const;
    /// The memos that the rows about to be read point at, in any order: the read of one of them brings those that lie
    /// close after it in the same call, as a scan brings its records in blocks. Until forgetNeighbours().
    void expectNeighbours(std::vector<quint32> blocks) const;
    void forgetNeighbours() const noexcept;

    /// Returns the memo's block. It may be pointed at after flush(). Only the holder of the table's write lock appends.
    quint32 append(const QByteArray& memo);
    /// Gives the file the permissions that File::stamp() told of another.
    void setPermissions(unsigned permissions) { file().setPermissions(permissions); }
    /// Makes the appended memos durable.
    void flush();
    /// Forgets what was appended and not flushed.
    void discard();

private:
    /// The open file, with its block size read.
    const File& file() const;
    void adopt(File opened) const;
    File& file();
    QByteArray readTerminated(qint64 offset) const;
    /// The bytes from `offset` on, at least `size` of them where the file has them, from the window when it has them.
    QByteArray bytesAt(qint64 offset, qint64 size) const;
    /// Fills the window from `offset` up to the last of the expected memos that lie close after it.
    void readWindow(qint64 offset) const;
    void writeBuffer();

    mutable std::function<File()> m_open; ///< until the file is open
    mutable std::optional<File> m_file;
    Format m_format;
    mutable int m_blockSize = 512;
    QByteArray m_buffer;
    qint64 m_bufferOffset = 0; ///< 0 while nothing is appended

    mutable std::vector<quint32> m_neighbours; ///< sorted
    /// Bytes of the file that a read of several memos brought, from m_windowOffset on.
    mutable QByteArray m_window;
    mutable qint64 m_windowOffset = 0;
    mutable bool m_windowReachesEnd = false; ///< the file ended before the window did
};

} // namespace kelmgz
