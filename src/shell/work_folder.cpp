/*
 * Finds a work folder for this run by trying to lock a file in up to ten folders, one after
 * another. The open lock, not the existence of the file, marks a folder as taken, so a file left
 * over from an earlier run does not block it.
 */
#include "shell/work_folder.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::shell {

namespace {

constexpr int lastCopy = 9;
constexpr int accessDeniedNumber = 1705; ///< shown in the title: the file is in use

std::optional<File> tryClaim(const QString& folder)
{
    try {
        return File::claim(makeFolder(folder) + "running.lck", File::Mode::OpenOrCreate, LockKind::Exclusive);
    } catch (const FileError& error) {
        // Only a file in use means that another copy is running. Other failures would not go away
        // with the next folder, so they are passed on.
        if (error.kind() != FileError::Kind::InUse)
            throw;
        return {};
    }
}

void eraseScratchFiles(const QString& folder)
{
    // Matches q01 to q52 with an extension of three characters, and names ending in .xls:
    // "Q07.dbf" goes, "q53.dbf" and "list.xlsx" stay.
    static const QRegularExpression scratch(R"(^q(0[1-9]|[1-4]\d|5[0-2])\.\w{3}$|\.xls$)",
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& path : filesIn(folder)) {
        if (fileNameOf(path).contains(scratch))
            QFile::remove(path);
    }
}

} // namespace

std::optional<File> claimWorkFolder(Session& session, bool perUser)
{
    QString first = session.folders.dfoxus1 + "res/";
    if (perUser)
        first += nameFromCode(QString(session.workplace.r_sys0).remove(' ').replace('\\', '_')) + '/';

    for (int copy = 0; copy <= lastCopy; ++copy) {
        // The first try has no digit: copy 0 takes res/, copy 2 takes res/2, and a machine PC then
        // becomes PC2 in sys0_.
        const QString digit = copy > 0 ? QString::number(copy) : QString();
        if (std::optional<File> claim = tryClaim(first + digit)) {
            session.folders.dfoxus = folderOf(claim->path());
            session.workplace.sys0_ = session.workplace.machine + digit;
            // Only after the claim, since the files of a folder held by another copy may be in
            // use.
            eraseScratchFiles(session.folders.dfoxus);
            return claim;
        }
        if (session.desktop.confirm("Возможно Вы загрузили программу повторно. Прервать работу?",
                                    QString("Внимание!%1").arg(accessDeniedNumber, 10), Answer::Yes))
            break;
    }
    return {};
}

} // namespace kelmgz::shell
