// The whole program on a temporary installation: its real start-up, main window, menu and toolbar, with a scripted
// desktop. Menu items are named after their table ("gspgu") or their entry point ("fgz"), toolbar members by their own
// names ("BCUSTBUTTON1").
#pragma once

#include "shell/ui/program.h"
#include "support/windows.h"
#include "tools/installation.h"

namespace kelmgz::test {

enum class StartingBase {
    None,   ///< a clean program folder, as a customer gets it
    Empty,  ///< a new base of the current year
    Sample, ///< the sample base
};

/// A program folder that starts without questions, unless it has no base. The daily copy and the first-run checklist
/// are switched off in its first work folder.
class TestInstallation {
public:
    /// `code` is the access code that the user starts with; empty for full rights.
    explicit TestInstallation(StartingBase base = StartingBase::Sample, const QString& code = {});

    /// A table of the data folder, as another workstation would open it.
    Table open(const QString& table, Access access = Access::Shared) const;

    TemporaryFolder temporary;
    tools::Installation folders;
};

/// One run. Several can share an installation; a later one must be told to answer the question about a second copy.
class ProgramRun {
public:
    /// Script the desktop and queue held windows between this and start().
    explicit ProgramRun(const QString& programFolder);

    /// Runs start-up to its end.
    void start();
    /// Clicks a menu item, a toolbar member or any control of an open window.
    void click(const QString& name) { test::click(window, name); }
    bool isAvailable(const QString& name) const { return test::isAvailable(window, name); }

    ScriptedDesktop desktop;
    QMainWindow window;
    shell::Program program;
    Session& session;
    Workspace& workspace;
    HeldWindows held;
};

/// An installation and a started run on it: `RunningProgram run; run.held.next(…); run.click("gspgu");`
class RunningProgram : public TestInstallation, public ProgramRun {
public:
    explicit RunningProgram(StartingBase base = StartingBase::Sample, const QString& code = {});
};

} // namespace kelmgz::test
