// A table as a whole: building, copying, moving and erasing its files (.dbf, .fpt and our caches) together.
#pragma once

#include "platform/files/file.h"
#include "platform/tables/table.h"

namespace kelmgz {

class FileSwap;
struct SwapCopy;

/// Streams rows into a new table beside its place; commit() swaps it in, creating or replacing the table. Until then,
/// and after any failure, the old table stays. This is the way to write many rows.

class TableBuilder {
public:
    TableBuilder(const QString& path, const Layout& layout);
    ~TableBuilder();

    Row blankRow() const;
    /// A row of another layout is copied by field name; the deletion mark is kept.
    void append(const Row& row);
    /// Makes commit() refuse to replace a table that has been written since it had this stamp, as a rewrite from its
    /// rows read then would lose the write.
    void requireUnchanged(const FileStamp& stamp);
    /// Throws FileError::Kind::InUse when the old table is open somewhere, and Changed as above; the old table stays.
    void commit();
    /// Claims the old table as commit() does and hands the finished files to the swap, which puts them in place with
    /// the rest of its change.
    void commitWith(FileSwap& swap);
    /// Gathers the index entries by `key` of the rows as they come, so that a large table written anew need not be
    /// read whole again, by the next workstation that opens it, to rebuild its index cache.
    void keepIndex(const QStringList& key);
    /// Once the table is in place: leaves its index cache beside it, unless somebody has written it since.
    void leaveIndex() noexcept;

private:
    friend class Table;
    struct State;
    std::optional<File> claimOld(unsigned* permissions = nullptr);
    void writeRest();
    /// Puts the finished files in place, with the permissions of the old table where there was one.
    void finish(std::optional<unsigned> oldPermissions);
    /// The same over a table that the caller holds.
    void finish();

    std::unique_ptr<State> m_state;
};

/// Replaces the target with the source's rows and layout, in a table of our own format.
void copyTable(const QString& source, const QString& target, Deleted deleted = Deleted::Shown);
/// Replaces the target and its memo file with the source's files as they are, header bytes and format included: the
/// copy of a table that is passed on, such as a row template. Throws InUse when the target is open somewhere.
void copyTableFiles(const QString& source, const QString& target);

/// The files of one folder as one listing found them: where a name lies, in whatever letters, is told without a look
/// of its own.
class FolderListing {
public:
    explicit FolderListing(const QString& folder);
    /// The real path of the file that `path` names in this folder, in any letter case.
    std::optional<QString> find(const QString& path) const;
    /// Whether what a write of the table cut short leaves lies beside it: a journal, or the new files of a swap.
    bool hasLeftoversOf(const QString& table) const;

private:
    QStringList m_files;
};

/// The same copy as one part of a change of several files, of a table that comes from outside the base, such as a
/// package's row template: the files for FileSwap::copyIn(), and in `stale` each memo file of either format beside
/// the target that would stay behind to be taken for the table's, for the swap to remove. Nothing of the source is
/// recovered, as it is no base's. The listings are of the folders of the source and the target, which tell the memo
/// files beside each.
std::vector<SwapCopy> tableCopies(const QString& source, const QString& target, const FolderListing& sourceFolder,
                                  const FolderListing& targetFolder, QStringList& stale);
/// The target's records under their shared latch, where the target of `copies`, made by tableCopies() with no stale
/// memo file, holds every file's bytes already: a copy that would change nothing, and that nobody who holds the target
/// need refuse. No commit of the target comes while the latch is held, and one that a cut left half done shows beside
/// it in a listing taken meanwhile (FolderListing::hasLeftoversOf()). Nothing where a file differs, is missing, or is
/// too large to have been read whole.
std::optional<File> latchedIfCopied(const std::vector<SwapCopy>& copies);
/// Replaces the target with the source's files as they are; throws InUse when either table is open somewhere.
void moveTable(const QString& source, const QString& target);
/// The same move as one part of a change of several files.
void moveTable(const QString& source, const QString& target, FileSwap& swap);
/// A missing table is no error; one that is open somewhere is.
void eraseTable(const QString& path);

/// Whether the name is that of a table or of the container.
bool isTableFile(const QString& path);

/// Whether the header of the table at a real path says that it has no records, from one read without opening the
/// table: for a mark that tells at a glance whether a list holds anything, where an opening costs several round
/// trips on a share. A commit under way may add the first record a moment later; a file too short to tell says no.
bool headerSaysEmpty(const QString& path);

/// Until the result is destroyed, commits to the table wait: its files can be copied byte for byte.
File holdAgainstWrites(const QString& path);

/// Whether the file is an index cache, a journal, an unfinished replacement or the base's presence file. These belong
/// to one folder's present state: they are never archived, copied or taken from outside.
bool isTransientFile(const QString& path);

/// Finishes or undoes what a crash left half done in a base's folder: its changes of several files, then the writes to
/// the tables in it and in its subfolders. Opening a table does so too; this is for those who are about to read its
/// files directly. Throws as recoverFileSwaps() does.
void recoverTables(const QString& folder);

/// Whether the table has an index cache whose header is garbled. The next keyed read would rebuild it without a word.
bool isIndexDamaged(const QString& path);

/// Drops the index cache and any journal; to be called when the table's file is replaced by other means than these.
void discardIndex(const QString& path);

} // namespace kelmgz
