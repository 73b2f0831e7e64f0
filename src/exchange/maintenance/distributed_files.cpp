#include "exchange/maintenance/distributed_files.h"

#include "platform/desktop/machine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz::exchange {

namespace {

/// The time of a file in seconds, from one look at it; -1 for a missing one.
qint64 writtenAt(const QString& path)
{
    const QDateTime changed = lastChangeOf(path);
    return changed.isValid() ? changed.toSecsSinceEpoch() : -1;
}

/// Copies `name`, and the files of `companions` with it, when the admin folder's is of a later minute.
void refresh(const Folders& folders, const QString& name, const QString& companions = {})
{
    const qint64 offered = writtenAt(folders.puadm + name);
    const qint64 own = writtenAt(folders.dfoxus1 + name);
    if (offered < 0 || (own >= 0 && offered / 60 <= own / 60))
        return;
    try {
        if (isInUse(folders.dfoxus1 + name))
            return;
        // The file whose time is compared comes last, so that an interrupted copy is repeated at the next start.
        for (const QString& path : companions.isEmpty() ? QStringList() : filesIn(folders.puadm, companions)) {
            if (!samePath(fileNameOf(path), name) && !isTransientFile(path))
                copyFile(path, folders.dfoxus1 + fileNameOf(path));
        }
        copyFile(folders.puadm + name, folders.dfoxus1 + name);
        discardIndex(folders.dfoxus1 + name);
    } catch (const FileError&) {
    }
}

bool baseLagsBehind(const Folders& folders, const QString& package)
{
    const qint64 applied = writtenAt(folders.puth + package);
    return applied >= 0 && writtenAt(folders.dfoxus1 + package) > applied && isOnLocalDisk(folders.puth);
}

} // namespace

void nvers06(const Session& session)
{
    const Folders& folders = session.folders;
    guarded(session.desktop, [&] {
        const QString package = nameFromCode(session.workplace.grptstru);
        refresh(folders, package);
        refresh(folders, "GZNAIM.DBF");
        refresh(folders, "FORMINFO.DBF", "forminfo.*");
        if (session.rights().fullRightsCode && baseLagsBehind(folders, package))
            session.desktop.inform("Выполните в меню <Cервис> <Корректировку структуры базы данных> .");
    });
}

} // namespace kelmgz::exchange
