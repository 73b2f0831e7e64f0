/*
 * Packs the data folder and the department folders named in its register into one zip archive, and
 * puts such an archive back over the base. Copy and restore build the archive's path in the same
 * way, so a restore finds what a copy from a data folder of the same name left there. Both ask
 * dirall about open files before the step that needs them free.
 */
#include "exchange/archive/base_copy.h"

#include "base/container.h"
#include "exchange/archive/backups.h"
#include "exchange/archive/packing.h"
#include "exchange/maintenance/unpacked_base.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/values/dates.h"

#include <QFileInfo>

namespace kelmgz::exchange {
namespace {

const QStringList copiedExtensions{"DBC", "DCX", "DCT", "DBF", "FPT", "CDX", "MEM", "XLS", "XLT"};

/// A folder name that no folder bears: with it only the data folder's own files are taken.
const QString noFolder = "PLATPOR";

} // namespace

QString wholeBaseArchive(const Session& session, const QString& folder)
{
    return resolveFolder(folder) + fileNameOf(session.folders.puth.chopped(1)) + ".zip";
}

PackingLists wholeBaseLists(const Session& session)
{
    QStringList folders;
    Table::open(session.folders.puth + "gspved.dbf", Access::ReadOnly).scan([&](const Row& row) {
        const QString code = row.text("kod").trimmed();
        if (!code.isEmpty() && folderExists(resolveFolder(session.folders.puth + code)) && !folders.contains(code))
            folders << code;
    });
    // An empty folder list would switch off all filtering, extensions included, and the backups
    // would be packed too; the placeholder keeps the filter on.
    if (folders.isEmpty())
        folders << noFolder;
    return {folders, copiedExtensions};
}

bool copyWholeBase(const Session& session, const QString& folder)
{
    const PackingLists lists = wholeBaseLists(session);
    // Must come before packing: dirall also finishes or undoes a change that was cut short, which
    // the walk behind add_zip does not do.
    if (!dirall(session.desktop, session.folders.puth, lists))
        return false;
    add_zip(session.desktop, session.folders.puth, wholeBaseArchive(session, folder), lists);
    return true;
}

void restoreWholeBase(const Session& session, const QString& folder)
{
    session.requireWriteRight();
    if (!hasBase(session.folders.puth))
        throw Error("Не выбрана база данных.");
    const QString archive = wholeBaseArchive(session, folder);
    if (!fileExists(archive))
        throw Error("Нет файла " + shownPath(archive));
    UnpackedBase copy(session.desktop, archive, session.folders.puth);
    // Asked after the unpacking and right before the replacing, so little time is left for
    // somebody to open a file in between.
    if (!dirall(session.desktop, session.folders.puth, {{noFolder}, copiedExtensions}))
        throw Error("Файлы базы данных открыты на другой рабочей станции.");
    copy.install(UnpackedBase::Existing::Replace);
}

QString restoreFailure(const QString& archive, const QString& reason)
{
    QString detail = "Сбой при импорте данных из файла " + shownPath(archive);
    if (fileExists(archive)) {
        const QDateTime written = QFileInfo(archive).lastModified();
        detail += " за " + formatDate(written.date()) + " / " + formatTime(written.time());
    }
    return detail + '\n' + reason;
}

} // namespace kelmgz::exchange
