// Zip archives as streams. Entry names are stored in code page 866 with backslashes; here they have slashes.
#pragma once

#include "platform/files/file_error.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace kelmgz {

/// Called with the size of each block that was packed or unpacked; may throw to stop the work.
using BlockHandler = std::function<void(qint64 bytes)>;

/// Writes a new archive beside its place; commit() swaps it in. Until then, and after a failure, an old one stays.
class ZipWriter {
public:
    explicit ZipWriter(const QString& path);
    ~ZipWriter();

    /// `source` is the file or folder whose time, attributes and content the entry takes.
    void add(const QString& name, const QString& source, const BlockHandler& onBlock = {});
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// The file has no readable list of entries.
class NotAnArchive : public FileError {
public:
    explicit NotAnArchive(const QString& path)
        : FileError(Kind::Damaged, path, "Он не является ZIP-файлом, или поврежден.")
    {
    }
};

struct ZipEntry {
    QString name; ///< relative, without a drive and without a slash at either end
    bool isFolder = false;
    bool isLink = false; ///< a symbolic link, as archivers of some systems store one
    qint64 size = 0;
    QDateTime modified;
};

/// Archives come from outside. Opening one throws FileError::Kind::Damaged when it is no zip file or when a name would
/// lead out of the folder it is unpacked into; reading an entry throws when its size or checksum is wrong.
class ZipReader {
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();

    const QList<ZipEntry>& entries() const;
    /// Hands over the content of entry `index` block by block.
    void read(int index, const std::function<void(QByteArrayView)>& take);
    /// Reads every entry to its end.
    void verify();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kelmgz
