/*
 * Cuts a finished archive into numbered parts, one to a diskette, and puts a batch file on the
 * first that joins them again and unpacks the result. The archive stays open for reading
 * throughout, and each part is read from it by offset just before it is written. Before each part
 * the free space decides whether the user must change the diskette, and a declined question ends
 * the work through Cancelled.
 */
#include "exchange/archive/diskette_set.h"

#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table.h"

#include <QStorageInfo>

namespace kelmgz::exchange {
namespace {

constexpr qint64 partSize = 1'400'000;

QString partName(const QString& stem, int number)
{
    // The number is padded to three digits: stem "base" and number 7 give "base.007".
    return stem + QString(".%1").arg(number, 3, 10, QChar('0'));
}

QByteArray batchFile(const QString& stem, int partCount)
{
    QStringList parts;
    for (int number = 1; number <= partCount; ++number)
        parts << partName(stem, number);
    // The command interpreter reads batch files in its own code page.
    return encode(QString("\r\ncopy /b %1 %2.zip\r\npkunzip -e -o -d %2.zip ").arg(parts.join('+'), stem),
                  CodePage::Dos866);
}

void writeUnpacker(const QString& base, const QString& folder)
{
    // Without the table, or with no row in it, the set is written without the program.
    const QString path = resolveFolder(base) + "pkunzip.dbf";
    if (!fileExists(path))
        return;
    if (const auto row = Table::open(path, Access::ReadOnly).first())
        writeFile(folder + "pkunzip.exe", row->bytes("body"));
}

File openForCutting(const QString& archive)
{
    try {
        return {archive, File::Mode::Read};
    } catch (const FileError&) {
        throw Error("Файл заблокирован!");
    }
}

void ask(Desktop& desktop, const QString& question)
{
    if (!desktop.confirm(question, "Внимание!"))
        throw Cancelled();
}

} // namespace

std::optional<QString> DisketteDrive::realPath(const QString& path) const
{
    // "A:\base.zip" becomes "/media/floppy//base.zip" with the default folder, and cleanPath
    // removes the doubled slash. Other paths count only when they resolve to somewhere below the
    // folder.
    if (path.startsWith("A:", Qt::CaseInsensitive))
        return resolvePath(QDir::cleanPath(folder + '/' + path.mid(2).replace('\\', '/')));
    return resolvePath(path).startsWith(folder) ? std::optional(resolvePath(path)) : std::nullopt;
}

void writeDisketteSet(Desktop& desktop, const QString& archive, const QString& target, const QString& base,
                      const DisketteDrive& drive)
{
    const File whole = openForCutting(archive);
    // Rounds up: 3,000,000 bytes give 4,399,999 / 1,400,000 = 3 parts, the last of 200,000 bytes.
    const int partCount = static_cast<int>((whole.size() + partSize - 1) / partSize);
    const QString folder = folderOf(target);
    const QString stem = withExtension(fileNameOf(target), "");
    const auto freeSpace = [&] {
        return drive.freeSpace ? drive.freeSpace() : QStorageInfo(drive.folder).bytesAvailable();
    };

    ask(desktop,
        QString("Подготовлен архив из %1 дисков \nВставьте чистую дискету в дисковод и нажмите <ДА>!").arg(partCount));
    for (int number = 1; number <= partCount; ++number) {
        const QString part = folder + partName(stem, number);
        // A part left from an earlier set is removed first, so that its space counts as free, and
        // again after each question, since another diskette may be in the drive. Even a short last
        // part waits for room for a full one.
        for (removeFile(part); freeSpace() < partSize; removeFile(part)) {
            ask(desktop, QString("Диск№%1 из %2\nНедостаточно места на диске, вставьте другой диск и дажмите <ДА>!")
                             .arg(number)
                             .arg(partCount));
        }
        makeFolder(folder);
        if (number == 1) {
            writeFile(folder + "Распаковать.bat", batchFile(stem, partCount));
            writeUnpacker(base, folder);
        }
        const qint64 offset = (number - 1) * partSize;
        writeFile(part, whole.read(offset, std::min(partSize, whole.size() - offset)));
    }
}

} // namespace kelmgz::exchange
