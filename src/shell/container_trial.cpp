/*
 * Tests the database container at start-up and repairs a damaged index. baseerr archives the data
 * folder, discards the index, packs the container if it is free and reads it again before
 * reporting. openContainerOnTrial reads through the container and lets the user retry while it is
 * in use.
 */
#include "shell/container_trial.h"

#include "base/container.h"
#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"

#include <QProcess>
#include <QTemporaryDir>

namespace kelmgz::shell {

namespace {

bool archiveForDevelopers(const Session& session)
{
    // The archive grows outside the folder being packed, so it cannot take itself in. The
    // temporary folder vanishes on return, hence the copy at the end.
    const QTemporaryDir aside(session.folders.dfoxus + "baserr");
    const QString archive = aside.filePath("baserr.arj");
    QProcess arj;
    arj.setWorkingDirectory(session.folders.puth);
    // With no input to read, arj cannot sit waiting for an answer that nobody sees.
    arj.setStandardInputFile(QProcess::nullDevice());
    arj.setStandardOutputFile(QProcess::nullDevice());
    arj.start("arj", {"a", "-r", "-y", "-xBASERR.ARJ", archive, "*"});
    if (!aside.isValid() || !arj.waitForStarted())
        return false;

    const auto progress = session.desktop.progress("Испорчен индекс");
    // Waits in steps of 100 ms so that the progress text keeps being refreshed.
    while (arj.state() != QProcess::NotRunning && !arj.waitForFinished(100))
        progress->setText("Создание архива BASERR.ARJ");
    return arj.exitStatus() == QProcess::NormalExit && arj.exitCode() == 0
           && guarded(session.desktop, [&] { copyFile(archive, session.folders.puth + "BASERR.ARJ"); });
}

} // namespace

void baseerr(const Session& session)
{
    const QString container = session.folders.basebdg();
    if (!isIndexDamaged(container))
        return;
    session.desktop.inform("Будет выполнено восстановление базы данных.", "Испорчен индекс");
    // Comes before the index is discarded, so the archive holds the damaged state. A failure here
    // changes the closing message but does not stop the repair.
    const bool archived = archiveForDevelopers(session);

    discardIndex(container);
    if (!isInUse(container))
        Table::open(container, Access::Exclusive).pack();
    readContainer(session.folders.puth);
    session.desktop.inform(archived ? "Создан архив BASERR.ARJ для разработчиков программы.База восстановлена."
                                    : "Архив BASERR.ARJ создать не удалось.База восстановлена.",
                           "Испорчен индекс базы данных");
}

bool openContainerOnTrial(const Session& session)
{
    for (;;) {
        try {
            // The empty callback is enough: the scan is there to make read errors surface.
            Table::open(session.folders.basebdg(), Access::ReadOnly).scan([](const Row&) {});
            return true;
        } catch (const FileError& error) {
            if (error.kind() != FileError::Kind::InUse)
                throw;
        }
        if (!session.desktop.noticeAndWait("Доступ к файлу не разрешен.Повторить -Enter. Прервать -Esc."))
            return false;
    }
}

} // namespace kelmgz::shell
