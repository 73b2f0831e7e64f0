/*
 * Prepares a program folder on disk and runs the program on it. The installation comes first: its
 * files, a base if one is wanted, the access code, and the switches that keep start-up quiet. A
 * run is then constructed on that folder, and start() shows the window and goes through start-up.
 * RunningProgram does both in its constructor, so a test that must script the desktop before
 * start-up uses the two base classes separately.
 */
#include "support/program/running_program.h"

#include "base/container.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/base_list.h"
#include "shell/base_settings_file.h"
#include "shell/settings_table.h"
#include "support/program/sample_base.h"
#include "support/project_folders.h"

#include <filesystem>

namespace kelmgz::test {

namespace {

tools::Installation installClean(const QString& folder)
{
    std::filesystem::copy((buildFolder() + "clean").toStdString(), folder.toStdString(),
                          std::filesystem::copy_options::recursive);
    return {.programFolder = folder + '/', .adminFolder = folder + "/adm/"};
}

void addEmptyBase(tools::Installation& folders)
{
    const int year = QDate::currentDate().year();
    // In 2031 the data folder would be "2031/" inside the program folder.
    folders.dataFolder = folders.programFolder + QString::number(year) + '/';
    createDatabase(folders.dataFolder);
    const QString container = containerPath(folders.dataFolder);
    shell::ensureBaseList(folders.adminFolder + "planbas.dbf", folders.programFolder);
    shell::addBase(folders.adminFolder + "planbas.dbf", folders.programFolder, container, year);
    // The settings have to name the new container and its year, or start-up would not be pointed
    // at this base.
    shell::changeSettings(folders.programFolder, [&](Row& tgmem) {
        tgmem.set("ptbc", storedPath(container)).set("ptadm", storedPath(folders.adminFolder));
        tgmem.set("god", QString::number(year)).set("umol", 1);
    });
}

void quietenStart(const QString& programFolder)
{
    // This session and its desktop are gone before the run begins. The desktop has no answers, so
    // a question asked here fails the test.
    ScriptedDesktop desktop;
    Session session(desktop);
    session.folders.dfoxus = makeFolder(programFolder + "res");
    session.egd_cop = true;
    shell::writeDailySwitches(session);
    ToolbarSettings{.ustglfgz_nv = true}.save(session.folders.dfoxus);
}

} // namespace

TestInstallation::TestInstallation(StartingBase base, const QString& code)
{
    const QString folder = temporary.path("Рабочее Место");
    folders = base == StartingBase::Sample ? installSample(folder) : installClean(folder);
    if (base == StartingBase::Empty)
        addEmptyBase(folders);
    if (!code.isEmpty())
        shell::changeSettings(folders.programFolder, [&](Row& tgmem) { tgmem.set("parol", code); });
    quietenStart(folders.programFolder);
}

Table TestInstallation::open(const QString& table, Access access) const
{
    return Table::open(folders.dataFolder + table + ".dbf", access, tableKey(folders.dataFolder, table));
}

// The session and workspace are references into the program, so they follow it in member order.
// The desktop is declared first and destroyed last, which lets its check for unused answers come
// after the program has ended.
ProgramRun::ProgramRun(const QString& programFolder)
    : program(window, desktop, programFolder)
    , session(program.session())
    , workspace(program.workspace())
    , held(workspace)
{
}

void ProgramRun::start()
{
    showActive(window);
    program.pgz();
    settle();
}

// The installation must be the first base class: the run reads its folder while being constructed,
// and ends before the temporary folder is removed.
RunningProgram::RunningProgram(StartingBase base, const QString& code)
    : TestInstallation(base, code)
    , ProgramRun(folders.programFolder)
{
    start();
}

} // namespace kelmgz::test
