// Keys as bytes that sort the way their values do, and the index entries made of them. Internal to the table engine.
#pragma once

#include "platform/tables/table.h"

#include <set>

namespace kelmgz {

/// An entry is a key, the record number and the deletion mark. Entries have one size and sort bytewise; a list of them
/// is one flat byte array.
class KeyFormat {
public:
    /// Throws Error when the layout lacks a field.
    KeyFormat(Layout layout, const QList<SortField>& fields);

    int entrySize() const { return m_keySize + suffixSize; }
    /// The bytes that the first `fieldCount` fields take.
    int prefixSize(int fieldCount) const;
    /// Differs between formats whose entries differ.
    QByteArray signature() const;

    void appendEntry(QByteArray& entries, const Row& row) const;
    QByteArray entry(const Row& row) const;
    /// Nothing when no row can have these values.
    std::optional<QByteArray> prefix(const Key& values) const;
    Key values(QByteArrayView entry, int fieldCount) const;
    QByteArray sorted(const QByteArray& entries) const;

    static RecordNumber recordOf(QByteArrayView entry);
    static bool isDeleted(QByteArrayView entry) { return entry.back() != 0; }

private:
    static constexpr int suffixSize = 5;

    struct Part {
        int field;
        int size;
        bool descending;
    };
    void appendKey(QByteArray& bytes, const Row& row, int fieldCount) const;

    Layout m_layout;
    std::vector<Part> m_parts;
    int m_keySize = 0;
};

/// Entries that take the place of those that a sorted list has for the same records.
class EntryOverrides {
public:
    void put(const QByteArray& entry);
    void remove(RecordNumber number);

    /// `entries`, which all begin with `prefix`, with the overrides applied.
    QByteArray appliedTo(const QByteArray& entries, const QByteArray& prefix) const;

private:
    std::set<QByteArray> m_sorted;
    QHash<RecordNumber, QByteArray> m_byRecord;
};

/// The first of `count` positions at which `isBefore` turns false.
template <typename Test>
qsizetype partitionPoint(qsizetype count, Test isBefore)
{
    qsizetype low = 0;
    while (low < count) {
        const qsizetype middle = (low + count) / 2;
        if (isBefore(middle))
            low = middle + 1;
        else
            count = middle;
    }
    return low;
}

/// The part of a sorted list whose entries begin with `prefix`.
QByteArrayView entriesWithPrefix(QByteArrayView entries, int entrySize, QByteArrayView prefix);

} // namespace kelmgz
