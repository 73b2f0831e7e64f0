#include "platform/files/paths.h"

#include "platform/files/file.h"

#include <QDir>
#include <QRegularExpression>

namespace kelmgz {
namespace {

QString withSlashes(const QString& path)
{
    return path.trimmed().replace('\\', '/');
}

/// The name under which `folder` really holds `name`, else `name`.
QString nameInFolder(const QString& folder, const QString& name)
{
    const auto entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

QString resolved(const QString& path)
{
    if (path.isEmpty() || pathExists(path))
        return path;
    if (path.endsWith('/'))
        return resolved(path.chopped(1)) + '/';
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const QString folder = resolved(path.left(nameStart));
    const QString name = path.mid(nameStart);
    return folder + (pathExists(folder + name) ? name : nameInFolder(folder, name));
}

} // namespace

QString resolvePath(const QString& path)
{
    return resolved(withSlashes(path));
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
    return folderOf(path) + name.left(name.lastIndexOf('.')) + extension;
}

bool samePath(const QString& left, const QString& right)
{
    return QDir::cleanPath(withSlashes(left)).compare(QDir::cleanPath(withSlashes(right)), Qt::CaseInsensitive) == 0;
}

QString nameFromCode(const QString& code)
{
    static const QRegularExpression forbidden(R"([\\/:*?"<>|\x00-\x1f]|\.\.|^\.?$)");
    QString name = code.trimmed();
    if (name.contains(forbidden))
        throw Error(QString("Значение \"%1\" не может служить именем файла или папки.").arg(name));
    return name;
}

} // namespace kelmgz
