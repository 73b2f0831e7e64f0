/*
 * Converts paths between slash and backslash spellings and finds the real name of a file or folder
 * whose letter case differs from the one written. resolvePath() takes a path that exists as it
 * stands; otherwise resolved() and resolvedMissing() call each other up through the parents and
 * correct one name after another from folder listings. KnownListings shares these listings between
 * threads under its mutex. Most of the other functions work on the text alone.
 */
#include "platform/files/paths.h"

#include "platform/files/file.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace kelmgz {
namespace {

QString withSlashes(const QString& path)
{
    return path.trimmed().replace('\\', '/');
}

/// The names of the folders in which a name had to be looked for in other letters. A base's folders hold thousands
/// of files and change seldom, so a listing is kept for as long as a settled stamp of its folder shows it unchanged.
struct KnownListings {
    struct Listing {
        FileStamp stamp;
        QStringList names;
    };

    std::mutex mutex;
    QHash<QString, Listing> byFolder;

    static KnownListings& all()
    {
        static KnownListings known;
        return known;
    }

    QStringList namesIn(const QString& folder)
    {
        // Taken before the listing: if the folder changes in between, the kept stamp is already
        // outdated and the next call lists again.
        const FileStamp stamp = stampOf(folder);
        {
            const std::lock_guard guard(mutex);
            if (const auto kept = byFolder.constFind(folder); kept != byFolder.constEnd() && kept->stamp == stamp)
                return kept->names;
        }
        // Read without the mutex, so a slow folder does not hold up other threads. Two threads may
        // then list the same folder, and the later one overwrites the entry.
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
        const std::lock_guard guard(mutex);
        if (isSettled(stamp))
            byFolder.insert(folder, {stamp, names});
        else
            byFolder.remove(folder);
        return names;
    }
};

/// The name under which `folder` really holds `name`, else `name`.
QString nameInFolder(const QString& folder, const QString& name)
{
    for (const QString& entry : KnownListings::all().namesIn(folder)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString resolved(const QString& path);

/// resolved() for a path that is not there as it is written.
QString resolvedMissing(const QString& path)
{
    // The slash is set aside and put back after the name is corrected. The root has no parent to
    // correct and ends the recursion.
    if (path.endsWith('/'))
        return path.size() == 1 ? path : resolvedMissing(path.chopped(1)) + '/';
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const QString written = path.left(nameStart);
    // For /data/BASE/x.dbf, stored as /data/base/X.DBF, this gives /data/base/, and the listing of
    // that folder then gives X.DBF.
    const QString folder = resolved(written);
    const QString name = path.mid(nameStart);
    // An exact match in the corrected folder goes before one in other letters and saves the
    // listing.
    if (folder != written && pathExists(folder + name))
        return folder + name;
    return folder + nameInFolder(folder, name);
}

QString resolved(const QString& path)
{
    if (path.isEmpty() || pathExists(path))
        return path;
    return resolvedMissing(path);
}

} // namespace

QString resolvePath(const QString& path)
{
    return resolved(withSlashes(path));
}

QString plainPath(const QString& path)
{
    return withSlashes(path);
}

QString resolveFolder(const QString& path)
{
    const QString real = resolvePath(path);
    return real.isEmpty() || real.endsWith('/') ? real : real + '/';
}

QString storedPath(const QString& path)
{
    return path.trimmed().replace('/', '\\');
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(withSlashes(path));
}

QString folderOf(const QString& path)
{
    const QString plain = withSlashes(path);
    // Without a slash lastIndexOf() gives -1, so the folder is empty and fileNameOf() returns the
    // whole text.
    return plain.left(plain.lastIndexOf('/') + 1);
}

QString fileNameOf(const QString& path)
{
    const QString plain = withSlashes(path);
    return plain.mid(plain.lastIndexOf('/') + 1);
}

QString withExtension(const QString& path, const QString& extension)
{
    const QString name = fileNameOf(path);
    // Only the last extension goes: a.b.dbf with .cdx gives a.b.cdx. A name without a dot is kept
    // whole, as left(-1) returns all of it.
    return folderOf(path) + name.left(name.lastIndexOf('.')) + extension;
}

bool samePath(const QString& left, const QString& right)
{
    // Compares text without asking the disk, so links are not followed.
    return QDir::cleanPath(withSlashes(left)).compare(QDir::cleanPath(withSlashes(right)), Qt::CaseInsensitive) == 0;
}

QString nameFromCode(const QString& code)
{
    // Besides separators, wildcards and control characters, this refuses two dots in a row, a lone
    // dot and an empty name.
    static const QRegularExpression forbidden(R"([\\/:*?"<>|\x00-\x1f]|\.\.|^\.?$)");
    QString name = code.trimmed();
    if (name.contains(forbidden))
        throw Error(QString("Значение \"%1\" не может служить именем файла или папки.").arg(name));
    return name;
}

} // namespace kelmgz
