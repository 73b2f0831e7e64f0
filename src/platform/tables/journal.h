// Undo journals: what a write is about to overwrite, kept beside the table until the write is complete.
// Internal to the table engine. All of this runs under the table's exclusive latch.
//
// A write to one table is committed by removing its journal. A write to several is committed by removing one commit
// mark that all their journals name: a journal whose mark is gone is not rolled back.
#pragma once

#include "platform/files/file.h"

#include <QStringList>

#include <vector>

namespace kelmgz {

struct Patch {
    qint64 offset = 0;
    QByteArray bytes;
};

/// Writes patches in the given order, adjacent ones together.
void applyPatches(File& file, const std::vector<Patch>& patches);

/// Writes a table's journal as its old bytes come, so that a write of any size needs little memory for them. Until
/// finish() the journal is incomplete, and an incomplete journal leaves its table as it is.
class JournalWriter {
public:
    /// `commitMark` is the path of the mark, or empty.
    JournalWriter(const File& table, const QString& commitMark);
    void add(qint64 offset, QByteArrayView oldBytes);
    /// Seals the journal and makes it durable; only then may the table be written.
    void finish();
    /// Seals the journal and makes its bytes durable; its name is durable, and the table may be written, once the
    /// caller has synced its folder.
    void seal();

private:
    void writeBuffer();

    File m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
    quint32 m_sum = 0;
};

/// `commitMark` is the path of the mark, or empty.
void writeJournal(const File& table, const std::vector<Patch>& oldBytes, const QString& commitMark);
bool hasJournal(const File& table);
void removeJournal(const File& table);

/// Undoes the uncommitted write that the table's journal describes, if any, and removes the journal.
void rollBack(File& table);

/// A fresh path for the mark of a write to these tables.
QString commitMarkPath(const QStringList& tables);
/// Writes the mark and makes its bytes durable; its name is durable once the caller has synced its folder.
void writeCommitMark(const QString& path, const QStringList& tables);

} // namespace kelmgz
