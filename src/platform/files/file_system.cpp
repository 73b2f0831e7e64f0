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

/// Keeps everybody out of the file, if there is one, while it is replaced or removed. The claim itself is the look:
/// only when it fails is the path looked at, for a folder or nothing is no file to claim.
std::optional<File> claimIfPresent(const QString& path, const File::WhileClaiming& marked = {})
{
    try {
        if (marked)
            return File::claim(path, File::Mode::Write, LockKind::Exclusive, marked);
        return File::claim(path, File::Mode::Write, LockKind::Exclusive);
    } catch (const FileError& error) {
        if (error.kind() == FileError::Kind::Missing || !QFileInfo(path).isFile())
            return {};
        throw;
    }
}

/// Puts the real path `from` in the place of the real path `to`, keeping everybody out of an old file there.
void replacePath(const QString& from, const QString& to)
{
    const auto claim = claimIfPresent(to);
    renamePath(from, to);
    syncFolder(folderOf(to));
}

/// Writes the source's bytes into `target` with the source's time, without making them durable yet.
void writeBytes(const File& source, File& target)
{
    constexpr qint64 blockSize = 1 << 20;
    const FileStamp stamp = source.stamp();
    for (qint64 offset = 0; offset < stamp.size; offset += blockSize)
        target.write(offset, source.read(offset, std::min(blockSize, stamp.size - offset)));
    target.setModified(stamp.modified);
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
    // What the system tells of the file's kind tells that it is there: asking first whether it exists would cost a
    // call of its own.
    QFileInfo plain(plainPath(path));
    return plain.isFile() || plain.isDir() ? plain : QFileInfo(resolvePath(path));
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
    QString real = plainPath(path);
    const File file = openResolving(real, [](const QString& name) { return File(name, File::Mode::Read); });
    const qint64 size = file.size();
    if (size > std::numeric_limits<int>::max())
        throw FileError(FileError::Kind::Failed, file.path(), "Файл слишком велик.");
    return file.read(0, size);
}

void writeFile(const QString& path, QByteArrayView bytes, Openers openers)
{
    Replacement replacement(path);
    File file(replacement.path(), File::Mode::Truncate);
    file.write(0, bytes);
    replacement.commit(std::move(file), openers);
}

void copyBytes(const File& source, const QString& target)
{
    File to(target, File::Mode::Truncate);
    writeBytes(source, to);
    to.sync();
}

void copyFile(const QString& source, const QString& target)
{
    Replacement replacement(target);
    File to(replacement.path(), File::Mode::Truncate);
    writeBytes(File(resolvePath(source), File::Mode::Read), to);
    replacement.commit(std::move(to));
}

void movePath(const QString& source, const QString& target)
{
    const QString from = withoutEndSlash(resolvePath(source));
    const QString to = withoutEndSlash(resolvePath(target));
    if (from != to)
        replacePath(from, to);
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
    if (QFileInfo(m_path).isFile())
        commit(File(m_path, File::Mode::Write));
    else
        replacePath(m_path, m_target);
    m_path.clear();
}

void Replacement::commit(File written, Openers openers)
{
    std::optional<File> claim;
    {
        File file = std::move(written); // closed before it is moved
        file.sync();
        unsigned permissions = 0;
        // A file that no other program opens needs neither: its claim would cost five round trips on a share.
        if (openers == Openers::Anyone)
            claim = claimIfPresent(m_target, [&](File& marked) { return marked.stamp(&permissions); });
        // In a shared folder the new file must stay as open to colleagues as the old one was.
        if (claim)
            file.setPermissions(permissions);
    }
    renamePath(m_path, m_target);
    syncFolder(folderOf(m_target));
    m_path.clear();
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
