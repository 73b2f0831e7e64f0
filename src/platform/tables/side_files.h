// The files that stand beside a table, and the swap that replaces a table with its memos as one step.
// Internal to the table engine; every path is a real one.
#pragma once

#include "platform/files/file.h"

#include <QSet>

#include <map>

namespace kelmgz {

inline constexpr char indexExtension[] = ".kix";
inline constexpr char journalExtension[] = ".kjr";
inline constexpr char commitMarkExtension[] = ".ktx";
inline constexpr char newTableExtension[] = ".knew";
inline constexpr char newMemosExtension[] = ".kfpt";
inline constexpr char unfinishedExtension[] = ".ktmp";

/// The extension, with its dot, of the memo file of our own format beside a table.
QString memoExtensionOf(const QString& table);
/// The memo file of a table as the disk spells it; with a lower-case extension when there is none.
QString memoPathOf(const QString& table);
/// The likeliest name of the memo file of a table, its extension in the letters of the table's own, looked up nowhere.
QString memoNameOf(const QString& table);

/// Opens a file that stands beside a table under the name as it is written, and, only when that is not there, under
/// the name as the disk spells it.
File openBeside(QString path, File::Mode mode);

/// The files and the subfolders of a real folder, from one listing: on a share each listing is a round trip.
struct FolderEntries {
    QStringList files;   ///< real paths, sorted by name
    QStringList folders; ///< real paths that end with a slash, sorted by name; links to folders are left out
};
FolderEntries entriesOf(const QString& folder);

/// One listing of each folder, taken at its first question once the caller holds exclusively every table of it that
/// it asks about. Nobody begins a write of a table held so, nor swaps one in or renames one away: what the listing
/// finds beside such a table is all that a cut left, and the identity that it gives the table's name proves the held
/// file to be the one at the path.
class ListingsUnderClaims {
public:
    /// Whether something other than a folder lies at the real path, its name compared in any letter case. Nothing lies
    /// in a folder that cannot be listed.
    bool lies(const QString& path);
    /// The identity that the listing gives the name of the path as it is spelled; 0 when it lists no such file.
    qint64 identityOf(const QString& path);
    /// Whether a cut left beside the table a swap half done or a journal, which only its full opening settles.
    bool holdsLeftoversOf(const QString& table);
    /// The entries of a real folder that ends with a slash; null when it cannot be listed.
    const std::vector<ListedEntry>* entriesIn(const QString& folder);

private:
    struct Listing {
        bool listed = false;
        std::vector<ListedEntry> entries;
        QSet<QString> files; ///< names in lower case
    };
    const Listing& listingOf(const QString& folder);

    std::map<QString, Listing> m_folders;
};

/// Opens the table's file and marks it as open, after finishing a swap that a crash interrupted; `marked` as
/// File::claim() has it.
File claimTable(const QString& path, LockKind kind);
File claimTable(const QString& path, LockKind kind, const File::WhileClaiming& marked);

/// Puts finished files in the place of a table; `memos` is empty when there are none. The caller holds the old table,
/// if there is one, exclusively. After a crash the next claimTable finds the old table or the new one.
void swapTable(const QString& path, const QString& records, const QString& memos);

} // namespace kelmgz
