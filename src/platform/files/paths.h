// Paths. Stored ones use backslashes and any letter case; real ones use slashes, and a real folder ends with one.
// The user sees and types them with the system's own separators.
#pragma once

#include "platform/files/file_error.h"

#include <QStringList>

namespace kelmgz {

/// The real path for a stored or composed one. Blanks around it are dropped, and every part takes the letter case of
/// the file or folder that exists under that name; parts that do not exist stay as written.
QString resolvePath(const QString& path);

/// The path as resolvePath takes it, with slashes and without blanks around it, looked up nowhere: what to try first
/// where a name is likely to be spelled as it lies, and to resolve only when it is not there.
QString plainPath(const QString& path);

/// Calls `open` with `path` as it is written and, only when nothing is there under that name, with the path that
/// resolvePath gives, which `path` then becomes: a name that lies as it is written costs no look of its own.
template <typename Open>
auto openResolving(QString& path, const Open& open)
{
    try {
        return open(path);
    } catch (const FileError& error) {
        const QString real = error.kind() == FileError::Kind::Missing ? resolvePath(path) : path;
        if (real == path)
            throw;
        path = real;
    }
    return open(path);
}

/// resolvePath for a folder: ends with a slash, or is empty when `path` is.
QString resolveFolder(const QString& path);

/// The form that is stored in tables and settings: with backslashes.
QString storedPath(const QString& path);

/// The form in which the user sees and types a path, stored or real: with the separators of the system it runs on.
QString shownPath(const QString& path);

/// Everything up to and including the last separator, with slashes; empty when there is none.
QString folderOf(const QString& path);

/// Everything behind the last separator.
QString fileNameOf(const QString& path);

/// The path with another extension, which is given with its dot.
QString withExtension(const QString& path, const QString& extension);

/// Whether both name the same place, whatever their separators and letter case.
bool samePath(const QString& left, const QString& right);

/// A code or a bare file name, without surrounding blanks, as one part of a path. Throws Error when it is empty or
/// holds a separator, a drive colon, ".." or another character that a file name cannot hold.
QString nameFromCode(const QString& code);

} // namespace kelmgz
