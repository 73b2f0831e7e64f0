// The index cache of a table (.kix). Internal to the table engine.
//
// It holds a header, the sorted entries in pages, and a short tail of the entries that changed since. The header names
// the state of the table that the file describes, and every block has a checksum: a cache that is stale or garbled is
// recognised and built anew. It is changed only under the table's exclusive latch.
#pragma once

#include "platform/files/file.h"
#include "platform/tables/key_format.h"

namespace kelmgz {

/// What tells one state of a table from another.
struct TableState {
    quint64 changeCount = 0;
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const TableState&) const = default;
};

/// Every operation throws FileError when the cache is of no use.
class IndexFile {
public:
    /// Opens the cache, provided that it describes this state of the table.
    IndexFile(const QString& path, const KeyFormat& format, const TableState& state);
    static void write(const QString& path, const KeyFormat& format, const TableState& state, const QByteArray& entries);
    static bool hasSoundHeader(const QString& path);

    const TableState& state() const { return m_header.state; }
    QByteArray entries(const QByteArray& prefix) const;
    /// Takes in the entries that a write has changed.
    void update(const QByteArray& changed, const TableState& state);

private:
    struct Header {
        quint32 signature = 0;
        quint32 generation = 0; ///< seeds the checksums, so that no block of another cache passes
        qint64 sortedCount = 0;
        qint64 tailCount = 0;
        TableState state;
    };
    static QByteArray bytesOf(const Header& header);

    int pageCount() const;
    qint64 offsetOfPage(int page) const;
    qint64 tailOffset() const;
    QByteArray readPages(int first, int end) const;
    int compareWithPage(int page, const QByteArray& prefix) const;
    QByteArrayView checked(QByteArrayView block, qint64 offset) const;
    void readTail();

    File m_file;
    KeyFormat m_format;
    Header m_header;
    EntryOverrides m_tail;
    mutable QHash<int, QByteArray> m_firstEntries; ///< of the pages that searches have passed
};

} // namespace kelmgz
