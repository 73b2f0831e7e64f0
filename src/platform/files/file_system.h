// Whole-file operations. They resolve their paths, throw FileError, and never leave a half-written file.
#pragma once

#include "platform/files/file_error.h"

#include <QDateTime>
#include <QStringList>

namespace kelmgz {

class File;

bool fileExists(const QString& path);
bool folderExists(const QString& path);
/// The time of the last change of a file or folder, from one look where it lies under its name as written; only a
/// name that is not there is looked for in other letters. Invalid when there is none.
QDateTime lastChangeOf(const QString& path);

/// Makes the folder with its parents and returns its real path.
QString makeFolder(const QString& path);

/// The real paths of the files whose names match a mask such as "*.dbf" (any letter case), sorted by name.
QStringList filesIn(const QString& folder, const QString& mask = "*");
/// The real paths of the direct subfolders, sorted by name.
QStringList foldersIn(const QString& folder);

QByteArray readFile(const QString& path);

/// Who may have a file open while it is replaced.
enum class Openers {
    Anyone, ///< a colleague may: the old file is claimed, so that nobody reads it half replaced, and the new one keeps
            ///< who may read and write it
    ThisCopy, ///< only this running copy of the program: the file lies in the work folder that it holds for the run
};

/// Creates or replaces the file by writing aside and swapping.
void writeFile(const QString& path, QByteArrayView bytes, Openers openers = Openers::Anyone);

/// Copies aside and swaps; the copy keeps the time of its source.
void copyFile(const QString& source, const QString& target);
/// Writes the source's bytes into a new file at the real path `target`, durably and with the source's time.
void copyBytes(const File& source, const QString& target);

/// Renames a file or a folder. An existing target file is replaced, unless it is open somewhere.
void movePath(const QString& source, const QString& target);

/// Gives a file the name `fileName`, which differs from its own only in letter case, in its folder: a name that other
/// programs and other systems see as written. A missing file is no error; one that is open somewhere is.
void renameInLetterCase(const QString& path, const QString& fileName);

/// A missing file is no error; one that is open somewhere is.
void removeFile(const QString& path);

/// Removes the folder with all that it holds. A missing folder is no error.
void removeFolder(const QString& path);

/// Whether the file is open in any running copy of the program, this one included.
bool isInUse(const QString& path);

/// The root of the volume that holds the path, ending with a slash: the root of its drive on Windows, the mount point
/// elsewhere.
QString volumeRoot(const QString& path);
/// The root of the volume that the system runs from: that of drive C: on Windows, "/" elsewhere.
QString systemVolumeRoot();

/// A file or folder in the making, beside the place it is meant for. Unless committed, it disappears.
class Replacement {
public:
    explicit Replacement(const QString& target);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// Where to write.
    const QString& path() const { return m_path; }
    /// Makes the written file or folder durable and puts it in the target's place.
    void commit();
    /// The same for the file at path(), which `written` holds open; closes it.
    void commit(File written, Openers openers = Openers::Anyone);
    /// Hands the file to whoever puts it in place: it no longer disappears with this.
    void release() { m_path.clear(); }

private:
    QString m_target;
    QString m_path;
};

} // namespace kelmgz
