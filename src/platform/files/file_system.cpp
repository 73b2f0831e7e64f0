#include "platform/files/file_system.h"

#include "platform/files/file.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStorageInfo>

namespace kelmgz {
namespace {

QStringList entriesOf(const QString& folder, const QString& mask, QDir::Filters kind)
{
    const QString real = resolveFolder(folder);
    if (real.isEmpty())
        return {};
    QStringList paths =
        QDir(real).entryList({mask}, kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (QString& path : paths)
        path.prepend(real);
    return paths;
}

/// Keeps everybody out of the file, if there is one, while it is replaced or removed.
std::optional<File> claimIfPresent(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    return File::claim(path, File::Mode::Write, LockKind::Exclusive);
}

QString withoutEndSlash(QString path)
{
    if (path.endsWith('/'))
        path.chop(1);
    return path;
}

/// One look at a name that lies as it is written; only a name that is not there is looked for in other letters.
QFileInfo lookAt(const QString& path)
{
    QFileInfo plain(plainPath(path));
    return plain.exists() ? plain : QFileInfo(resolvePath(path));
}

} // namespace

bool fileExists(const QString& path)
{
    return lookAt(path).isFile();
}

bool folderExists(const QString& path)
{
    return lookAt(path).isDir();
}

QDateTime lastChangeOf(const QString& path)
{
    const QDateTime plain = QFileInfo(plainPath(path)).lastModified();
    return plain.isValid() ? plain : QFileInfo(resolvePath(path)).lastModified();
}

QString makeFolder(const QString& path)
{
    QString real = resolveFolder(path);
    if (real.isEmpty() || !QDir().mkpath(real))
        throw FileError(FileError::Kind::Failed, real, "Не удалось создать папку.");
    return real;
}

QStringList filesIn(const QString& folder, const QString& mask)
{
    return entriesOf(folder, mask, QDir::Files);
}

QStringList foldersIn(const QString& folder)
{
    QStringList paths = entriesOf(folder, "*", QDir::Dirs | QDir::NoSymLinks);
    for (QString& path : paths)
        path += '/';
    return paths;
}

QByteArray readFile(const QString& path)
{
    const File file(resolvePath(path), File::Mode::Read);
    if (file.size() > std::numeric_limits<int>::max())
        throw FileError(FileError::Kind::Failed, file.path(), "Файл слишком велик.");
    return file.read(0, file.size());
}

void writeFile(const QString& path, QByteArrayView bytes)
{
    Replacement replacement(path);
    File(replacement.path(), File::Mode::Truncate).write(0, bytes);
    replacement.commit();
}

void copyBytes(const File& source, const QString& target)
{
    constexpr qint64 blockSize = 1 << 20;
    const FileStamp stamp = source.stamp();
    File to(target, File::Mode::Truncate);
    for (qint64 offset = 0; offset < stamp.size; offset += blockSize)
        to.write(offset, source.read(offset, std::min(blockSize, stamp.size - offset)));
    to.setModified(stamp.modified);
    to.sync();
}

void copyFile(const QString& source, const QString& target)
{
    Replacement replacement(target);
    copyBytes(File(resolvePath(source), File::Mode::Read), replacement.path());
    replacement.commit();
}

void movePath(const QString& source, const QString& target)
{
    const QString from = withoutEndSlash(resolvePath(source));
    const QString to = withoutEndSlash(resolvePath(target));
    if (from == to)
        return;
    const auto claim = claimIfPresent(to);
    renamePath(from, to);
    syncFolder(folderOf(to));
}

void renameInLetterCase(const QString& path, const QString& fileName)
{
    const QString from = resolvePath(path);
    const QString to = folderOf(from) + fileName;
    if (from == to || !pathExists(from))
        return;
    if (fileNameOf(from).compare(fileName, Qt::CaseInsensitive) != 0)
        throw Error("Имя " + fileName + " не совпадает с именем файла " + from + ".");
    if (isInUse(from))
        throw FileError(FileError::Kind::InUse, from);
    renamePath(from, to);
    syncFolder(folderOf(to));
}

void removeFile(const QString& path)
{
    const QString real = resolvePath(path);
    if (const auto claim = claimIfPresent(real))
        unlinkFile(real);
}

void removeFolder(const QString& path)
{
    const QString real = withoutEndSlash(resolvePath(path));
    if (real.isEmpty() || !QFileInfo(real).isDir())
        return;
    if (QFileInfo(real).isSymLink()) {
        unlinkFile(real);
        return;
    }
    for (const QString& file : filesIn(real))
        removeFile(file);
    if (const QStringList folders = foldersIn(real); !folders.isEmpty())
        std::ranges::for_each(folders, removeFolder);
    if (!QDir(real).removeRecursively())
        throw FileError(FileError::Kind::Failed, real, "Не удалось удалить папку.");
}

bool isInUse(const QString& path)
{
    return fileExists(path) && File(resolvePath(path), File::Mode::Read).isClaimedElsewhere();
}

Replacement::Replacement(const QString& target)
    : m_target(withoutEndSlash(resolvePath(target)))
    , m_path(QString("%1.%2.ktmp").arg(m_target, QString::number(QRandomGenerator::system()->generate(), 36)))
{
    if (!folderExists(folderOf(m_target) + '.'))
        throw FileError(FileError::Kind::Failed, m_target, "Папка не найдена.");
}

Replacement::~Replacement()
{
    if (m_path.isEmpty())
        return;
    if (QFileInfo(m_path).isDir())
        QDir(m_path).removeRecursively();
    else
        QFile::remove(m_path);
}

void Replacement::commit()
{
    if (QFileInfo(m_path).isFile()) {
        File(m_path, File::Mode::Write).sync();
        // In a shared folder the new file must stay as open to colleagues as the old one was.
        if (pathExists(m_target))
            QFile::setPermissions(m_path, QFile::permissions(m_target));
    }
    movePath(m_path, m_target);
}

QString volumeRoot(const QString& path)
{
    return resolveFolder(QStorageInfo(resolvePath(path)).rootPath());
}

QString systemVolumeRoot()
{
    return resolveFolder(QStorageInfo::root().rootPath());
}

} // namespace kelmgz
