// Several files of a base put in their places as one change: after a kill, a power cut or a failed write, whoever
// opens the base next finds every one of them new or every one of them old.
//
// Before the first rename an intent record lists the moves and is made durable; the files replaced wait aside, in a
// folder of the record's own. Renaming the record to its committed name decides the change, and only then do the old
// files go. The next recoverTables() of the base's folder undoes the moves of an uncommitted record and the writes of
// the transactions that named it, and removes what a committed one left aside. While the change runs, its record is
// held open and locked, so that no opener undoes a change that is still under way.
//
// A record is a sealed list of lines, each a kind and paths relative to the base's folder, separated by tabs:
//   move <new file> <its place> <where the old file waits, or empty when the place was free> <the new file's identity,
//   size and time> relocate <a file or folder of the base> <its new place> <where the old file waits, or empty> <its
//   identity> table <a table whose transaction commits with the record> discard <a file or folder that goes once the
//   change is decided, whichever way>
#pragma once

#include "platform/files/file.h"

#include <QStringList>

#include <vector>

namespace kelmgz {

/// One file put in place; `source` is empty when the file is taken away, `aside` when its place was free. A new file
/// goes when the change is undone; a relocated one goes back to its source.
struct SwapMove {
    QString source;
    QString target;
    QString aside;
    bool relocation = false;
    FileStamp identity; ///< of the source, which keeps it in its new place: what tells that the move is made
};

class FileSwap {
public:
    /// Every file that the change moves lies in `folder` or below it, on one disk.
    explicit FileSwap(const QString& folder);
    /// Undoes what was not committed; what cannot be undone now waits for the next opener.
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    /// Puts the finished file `source` in the place of `target`, with the old file's permissions. The old file is
    /// claimed until the change ends: throws InUse when it is open somewhere. `claim` is the caller's own claim of it.
    void replace(const QString& source, const QString& target, std::optional<File> claim = {});
    /// Copies the file beside `target`, to be put in its place as replace() does.
    void copyIn(const File& source, const QString& target);
    /// Moves a file or folder of the base to another place, which an old file may hold. A table is claimed until the
    /// change ends: throws InUse when it is open somewhere.
    void relocate(const QString& source, const QString& target);
    /// Takes the file away with the change.
    void remove(const QString& target, std::optional<File> claim = {});
    /// A file or folder to be removed once the change is decided, whichever way.
    void discardAfter(const QString& path);
    bool isEmpty() const { return m_moves.empty(); }

    /// Writes the intent record, naming the tables whose transaction joins the change, and returns its path, which
    /// their journals name as their commit mark: they are undone while it stands. commit() calls it when nobody has.
    const QString& begin(const QStringList& joinedTables = {});
    /// Does the moves and decides the change. Throws, with the change undone or left for the next opener to undo.
    void commit();

private:
    void claim(const QString& target, std::optional<File> claim);
    void claimNew(const QString& source, const QString& place);
    void cleanUp() noexcept;

    QString m_folder;
    QString m_id;
    QString m_record;
    std::optional<File> m_recordFile;
    std::vector<SwapMove> m_moves;
    QStringList m_tables;
    QStringList m_discarded;
    std::vector<File> m_claims;
    int m_copies = 0;
    bool m_committed = false;
};

/// Rolls back or forward every change of several files that a cut left in the folder, unless it is still under way;
/// true when there was one. recoverTables() calls it first, and so does the opening of any table of the base.
/// Throws, leaving the record, when the change can be neither finished nor undone: a file of it open elsewhere (InUse),
/// a folder that may only be read (ReadOnly), or a record that names anything outside the folder or misses files of
/// both sides (Damaged).
bool recoverFileSwaps(const QString& folder);

/// Whether the folder holds the record of a change of several files that nobody is making.
bool hasOrphanedSwaps(const QString& folder);

/// The folder whose records speak for the files of `folder`: the nearest one at most three above it that holds a
/// base's container; where none does (a change may have the container aside), the nearer of `folder` and its parent
/// that holds a record; else `folder` itself.
QString baseFolderOf(const QString& folder);

} // namespace kelmgz
