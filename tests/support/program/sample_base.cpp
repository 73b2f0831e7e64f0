/*
 * Lays out the sample installation in a folder and opens a session on it, taking the steps that
 * the session needs without running the program's own start-up.
 */
#include "support/program/sample_base.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/base_settings_file.h"
#include "shell/settings_table.h"
#include "support/project_folders.h"

namespace kelmgz::test {

tools::Installation installSample(const QString& folder)
{
    const QString model = buildFolder() + "sample/";
    // A sample built last year lacks this year's folder, so it is laid out afresh instead of
    // copied.
    const bool ofThisYear = folderExists(model + QString::number(QDate::currentDate().year()));
    return ofThisYear ? tools::copySample(model, folder) : tools::layOutSample(folder);
}

SampleBase::SampleBase(Desktop& desktop)
    : installation(installSample(folder.path()))
    , session(desktop)
{
    session.folders.dfoxus1 = installation.programFolder;
    session.folders.dfoxus = resolveFolder(makeFolder(installation.programFolder + "res"));
    // The base settings and the working date are taken from the session, so they follow this.
    shell::applySettings(session, shell::readSettings(installation.programFolder));
    session.workplace.machine = "pc1 # tester";
    session.settings = shell::readBaseSettings(session);
    session.rdv = session.defaultWorkingDate();
}

} // namespace kelmgz::test
