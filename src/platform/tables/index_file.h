// The index cache of a table (.kix). Internal to the table engine.
//
// It holds a header, the sorted entries in pages, and a short tail of the entries that changed since. The header names
// the state of the table that the file describes, and every block has a checksum: a cache that is stale or garbled is
// recognised and built anew. It is changed only under the table's exclusive latch.
//
// On a share every read is a round trip: a small cache is read whole at once, a large one in windows of neighbouring
// pages around the search, and every page read stays in memory, up to a bound, for as long as the object lives.
#pragma once

#include "platform/files/file.h"
#include "platform/tables/key_format.h"

#include <map>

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
    /// Opens the cache, provided that it describes this state of the table, which has `recordCount` records.
    IndexFile(const QString& path, const KeyFormat& format, const TableState& state, qint64 recordCount);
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
    /// Gives the entries of each page from `first` to before `end` in turn: those read before from memory, the others
    /// read in runs, checked and kept.
    void forEachPage(int first, int end, const std::function<void(const QByteArray&)>& take) const;
    QByteArray pages(int first, int end) const;
    void keep(int page, const QByteArray& entries) const;
    /// The first page whose first entry, compared with the prefix, `isPast` accepts; the pages before it it rejects.
    template <typename Test>
    int firstPageWhere(const QByteArray& prefix, Test isPast) const;
    /// Compares the prefix with the first entry of a page that a search between `low` and `high` has come to; a page
    /// not read yet comes with its neighbours.
    int compareWithPage(int page, const QByteArray& prefix, int low, int high) const;
    QByteArrayView checked(QByteArrayView block, qint64 offset) const;
    void takeTail(QByteArrayView block);

    File m_file;
    KeyFormat m_format;
    Header m_header;
    EntryOverrides m_tail;
    /// The entries of the pages read, checked. The pages change only with the header, which makes a new object.
    mutable std::map<int, QByteArray> m_pages;
    mutable qint64 m_keptBytes = 0;
    mutable QHash<int, QByteArray> m_firstEntries; ///< of the pages read, which stay when the pages go
};

} // namespace kelmgz
