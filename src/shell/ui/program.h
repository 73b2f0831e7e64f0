// One run of the program, from start-up to its orderly end.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"
#include "platform/files/file.h"
#include "shell/ui/entry_points.h"
#include "shell/ui/settings/fset.h"

#include <QMainWindow>

namespace kelmgz {
class bccolor;
}

namespace kelmgz::shell {

class budgetst;
class ContextHelp;

class Program : public QObject {
    Q_OBJECT

public:
    /// `window` must be empty, and outlive the program.
    Program(QMainWindow& window, Desktop& desktop, const QString& programFolder);
    ~Program() override;

    Session& session() { return m_session; }
    Workspace& workspace() { return m_workspace; }
    const EntryPoints& entryPoints() const { return m_entries; }
    /// The help button's rule and the panel that it has open.
    ContextHelp& contextHelp() const { return *m_help; }
    /// The colour legend, for the workbench to show.
    bccolor& colotlbo() const { return *m_colotlbo; }

    /// Start-up. It returns with the main menu installed, or with the run ended.
    void pgz();
    /// Closes every window without asking and ends the run.
    void realquit();
    bool hasEnded() const { return m_workspace.isEnding(); }

    /// Returns when the settings form has closed.
    SettingsOutcome showSettings();

signals:
    void ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void readInstallation();
    void installToolbars();
    void openBase();
    void askForBase();
    void confirmChoosing(const QString& question);
    void tryContainer();
    [[noreturn]] void giveUp();

    QMainWindow& m_window;
    Session m_session;
    /// Every wait for a colleague's change that lasts over a second is told, with a way to stop waiting.
    LockWaitsTold m_waitsTold;
    std::optional<File> m_workFolderClaim;
    EntryPoints m_entries;
    Workspace m_workspace;
    ContextHelp* m_help;
    budgetst* m_otlbo = nullptr;
    bccolor* m_colotlbo = nullptr;
};

} // namespace kelmgz::shell
