// The record of a change of several files of a base, and the places that a record may name.
//
// A record lies in its base's record place, the folder gz_data.ksw beside the container, so that one look at one
// fixed place tells whether a change of the base waits there, whatever else the base's folder holds. Records of older
// versions lay in the base's folder itself; the opening of the base still finds and settles them there.
//
// A record is a sealed list of lines, each a kind and paths relative to the base's folder, separated by tabs:
//   move <new file> <its place> <where the old file waits, or empty when the place was free> <the new file's identity,
//        size and time>
//   relocate <a file or folder of the base> <its new place> <where the old file waits, or empty> <its identity>
//   table <a table whose transaction commits with the record>
//   discard <a file or folder that goes once the change is decided, whichever way>
// Everything read from a record becomes a PlaceInBase once, as it is decoded: whatever a record names lies inside its
// base by the type of what the recovery is handed.
#pragma once

#include "platform/files/file.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kelmgz {

inline constexpr char containerName[] = "gz_data.dbc";
inline constexpr char recordPlaceName[] = "gz_data.ksw"; ///< the folder of a base's records
inline constexpr char recordPlaceExtension[] = ".ksw";   ///< its extension, which nothing else in a base has
inline constexpr char intentExtension[] = ".kmv";        ///< the record of a change of several files, not yet decided
inline constexpr char decidedExtension[] = ".kmd";       ///< the same record once the change is committed
inline constexpr char asideExtension[] = ".kold"; ///< the folder where the files that such a change replaces wait

/// The folder of a base: one that holds the container, or whose own record moves the container (a change may have it
/// aside for a moment, or be making the base). Nothing else is ever taken for a base.
class BaseFolder {
public:
    /// The base in `folder` itself; nothing when the folder holds none.
    static std::optional<BaseFolder> at(const QString& folder);
    /// The base that `folder` lies in: the nearest of the folder and the three above it that is a base.
    static std::optional<BaseFolder> containing(const QString& folder);
    /// containing(), kept for the folder while a stamp of each folder below the base shows that nothing was made,
    /// renamed or removed in it since: the nearest base stays the nearest. Where a folder's stamp has changed, it and
    /// those above it are looked at again, and those below it not. Whether the base itself still is one is not looked
    /// at; whoever finds a record in it asks isBaseBy() first.
    static std::optional<BaseFolder> knownContaining(const QString& folder);
    /// The folder in which a change of the program's own is about to be made; it may be making the base.
    static BaseFolder forChange(const QString& folder);

    /// Real, ending with a slash.
    const QString& path() const { return m_path; }
    /// The folder of the base's records, in the letter case that the disk gives it, whether or not it is there.
    QString recordPlace() const;
    /// The records in the record place, undecided ones first: one listing of a small folder, or one failed look at
    /// each spelling.
    QStringList records() const;
    /// The records in the record place under the spelling in which records() last found it, and under the program's
    /// own: one failed look while no change waits.
    QStringList recordsAtKnownPlace() const;
    /// Where recordsAtKnownPlace() looks first, ending without a slash.
    QString knownRecordPlace() const;
    /// Whether the folder still is a base: it holds the container, or one of its `records` moves it.
    bool isBaseBy(const QStringList& records) const;
    /// The records that older versions left in the base's folder itself: a listing of the whole folder.
    QStringList formerRecords() const;

private:
    explicit BaseFolder(QString path)
        : m_path(std::move(path))
    {
    }

    QString m_path;
};

/// A file or folder inside a base: a real path below the base's folder, in the letter case that the disk gives each
/// part that exists, passing no link. Only these are renamed, removed or rolled back by a change of several files.
class PlaceInBase {
public:
    /// The place that a path read from `source` names, relative to the base. Throws Damaged, naming `source`, when the
    /// path is absolute, holds "." or "..", a backslash or a drive, or passes a link.
    static PlaceInBase named(const BaseFolder& base, const QString& relative, const QString& source);
    /// A path that the program composed; throws Error when it lies outside the base or passes a link.
    static PlaceInBase at(const BaseFolder& base, const QString& path);
    /// A place that nothing holds yet, named `name` in this folder: composed without a look, since a rename into it
    /// follows no link. Throws Error when `name` is not a plain name.
    PlaceInBase newChild(const QString& name) const;
    /// A file that the program makes beside this one, named `name`: composed without a look, in the folder that this
    /// place has passed. Throws Error when `name` is not a plain name.
    PlaceInBase newSibling(const QString& name) const;
    /// A folder that the program composed, the base's own included; throws Error as at() does.
    static PlaceInBase folderAt(const BaseFolder& base, const QString& folder);
    /// What lies, or may come to lie, under `name` in this folder, a name as the disk spells it: one look tells that
    /// it is no link, where at() looks at every folder on the way. Throws Error as at() and newChild() do.
    PlaceInBase child(const QString& name) const;

    const QString& path() const { return m_path; }
    /// Relative to the base's folder, with slashes.
    QString relative() const { return m_path.mid(m_base.size()); }
    bool operator==(const PlaceInBase& other) const { return m_path == other.m_path; }

private:
    PlaceInBase(QString base, QString path)
        : m_base(std::move(base))
        , m_path(std::move(path))
    {
    }

    QString m_base;
    QString m_path;
};

/// One file put in place; no `source` when the file is taken away, no `aside` when its place was free. A new file goes
/// when the change is undone; a relocated one goes back to its source.
struct SwapMove {
    std::optional<PlaceInBase> source;
    PlaceInBase target;
    std::optional<PlaceInBase> aside;
    bool relocation = false;
    FileStamp identity; ///< of the source, which keeps it in its new place: what tells that the move is made
};

/// What a record holds.
struct SwapRecord {
    std::vector<SwapMove> moves;
    std::vector<PlaceInBase> tables;
    std::vector<PlaceInBase> discarded;
};

/// The sealed bytes of the record, its paths relative to the base.
QByteArray encodeRecord(const SwapRecord& record);
/// Nothing for a record that was never completed: then no file has been moved yet. Throws Damaged, naming the record
/// at `path`, for a line that does not read or a path that leads outside the base.
std::optional<SwapRecord> decodeRecord(const BaseFolder& base, const QString& path, const QByteArray& bytes);

/// Whether the record at `path` is undecided, its extension compared in any letter case.
bool isUndecided(const QString& path);
/// Whether the name is that of a record, in any letter case.
bool isRecordName(const QString& path);
/// The folder beside the record where the old files wait, in the letter case that the disk gives it.
QString asideFolderOf(const QString& record);

/// Refuses a record that names anything outside its base or does not read: the change is neither done nor undone.
[[noreturn]] void refuseRecord(const QString& record, const QString& why);

} // namespace kelmgz
