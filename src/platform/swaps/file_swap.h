// Several files of a base put in their places as one change: after a kill, a power cut or a failed write, whoever
// opens the base next finds every one of them new or every one of them old.
//
// Before the first rename a record (record.h) lists the moves and is made durable in the base's record place; the
// files replaced wait aside, in a folder of the record's own. Renaming the record to its committed name decides the
// change, and only then do the old files go. The recovery (recovery.h) undoes the moves of an uncommitted record and
// the writes of the transactions that named it, and removes what a committed one left aside. While the change runs,
// its record is held open and locked, so that no opener undoes a change that is still under way.
#pragma once

#include "platform/files/file.h"
#include "platform/swaps/record.h"
#include "platform/tables/joined_change.h"

#include <QStringList>

#include <set>
#include <vector>

namespace kelmgz {

/// A file from outside the base, open for reading, to be copied into `target`: a real path, or a name that nothing
/// holds yet in a real folder.
struct SwapCopy {
    File source;
    QString target;
    std::optional<FileStamp> stamp; ///< of the source, when a look has told it already
    QByteArray start;               ///< the source's first bytes, when they have been read already
};

class FileSwap : public JoinedChange {
public:
    /// Every file that the change moves lies in the base in `folder` or below it, on one disk.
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
    /// The same for many files, with the fewest calls: every old file is claimed before anything is written, so that
    /// one open somewhere refuses the change at once (InUse); then one listing of each of their folders, which the
    /// claims have made final, tells what a cut left beside the old tables; then each copy is written, made durable
    /// and held claimed by the handle that wrote it. An old file of a few blocks that holds its source's bytes
    /// already stays as it is, and is let go.
    void copyIn(std::vector<SwapCopy> copies);
    /// Moves a file or folder of the base to another place, which an old file may hold. What it moves and what it
    /// replaces, every file of a folder included, is claimed until the change ends: throws InUse, before anything is
    /// moved, when one of them is open somewhere (a folder's files are claimed by begin()).
    void relocate(const QString& source, const QString& target);
    /// Takes the file away with the change.
    void remove(const QString& target, std::optional<File> claim = {});
    /// A file or folder to be removed once the change is decided, whichever way.
    void discardAfter(const QString& path);
    bool isEmpty() const { return m_change.moves.empty(); }

    /// Writes the record, naming the tables whose transaction joins the change, and returns its path, which their
    /// journals name as their commit mark: they are undone while it stands. commit() calls it when nobody has.
    const QString& begin(const QStringList& joinedTables = {}) override;
    /// Does the moves and decides the change. Throws, with the change undone or left for the next opener to undo.
    void commit() override;

private:
    /// Claims the old file in the place; whether there is one.
    bool claim(const QString& target, std::optional<File> claim);
    /// Every file of the relocated folders that is not claimed yet, but those of the joined tables, which the
    /// transaction holds and writes in place.
    void claimFolders();
    void claimNew(const QString& source, const QString& place);
    struct PendingCopy;
    /// What a cut left beside the claimed old tables or in the free places of the copies, settled from one listing of
    /// each folder.
    void settleBeside(std::vector<PendingCopy>& copies);
    /// Writes the copy beside its place, claimed, and adds its move.
    void writeCopy(PendingCopy& copy);
    void replace(const PlaceInBase& source, const PlaceInBase& place, std::optional<File> claim = {});
    PlaceInBase inBase(const QString& path) const { return PlaceInBase::at(base(), path); }
    /// The base and the record's path are looked at once, when the change first needs them: a change that moves
    /// nothing needs neither.
    const BaseFolder& base() const;
    const QString& record();
    /// Where the old file of the next move waits.
    PlaceInBase nextAside();
    void cleanUp() noexcept;

    QString m_folder;
    mutable std::optional<BaseFolder> m_base;
    QString m_id;
    std::optional<QString> m_record;
    std::optional<File> m_recordFile;
    SwapRecord m_change;
    /// Where the old files wait, once a move has one: looked at once, and each old file's place composed in it.
    std::optional<PlaceInBase> m_aside;
    std::vector<File> m_claims;
    QStringList m_folders; ///< relocated, or in the place of one relocated
    int m_copies = 0;
    /// The copies that copyIn() has written and synced already.
    std::set<QString> m_durable;
    bool m_committed = false;
};

} // namespace kelmgz
