/*
 * Turns the raw bytes of a fuzz input into parts, text or files. The files live in one temporary
 * folder per process: writeInput empties it before writing, while writeFile only adds to it, so a
 * target that writes several files calls freshFolder first. A folder or file that cannot be made
 * aborts the process.
 */
#include "fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace kelmgz::fuzz {

QList<QByteArray> parts(const uint8_t* data, size_t size, int count)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> result;
    qsizetype from = 0;
    while (result.size() < count - 1) {
        const qsizetype at = all.indexOf(partSeparator, from);
        if (at < 0)
            break;
        result.append(all.mid(from, at - from));
        // The size counts the closing zero, hence the minus one: the search goes on 10 bytes past
        // the separator's start.
        from = at + qsizetype(sizeof partSeparator - 1);
    }
    // With a count of 2, the second part keeps any further separators as they are.
    result.append(all.mid(from));
    while (result.size() < count)
        result.append(QByteArray());
    return result;
}

QByteArray joined(const QList<QByteArray>& parts)
{
    return parts.join(QByteArray(partSeparator));
}

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder;
}

} // namespace

QString freshFolder()
{
    QDir dir(folder().path());
    // Hidden entries are listed too, or a dot file would survive into the next input.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    return dir.path();
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder().path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    freshFolder();
    return writeFile(name, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace kelmgz::fuzz
