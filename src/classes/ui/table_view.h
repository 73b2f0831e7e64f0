// A window over one table, with its own record toolbar, that holds up its caller. Ctrl+W accepts it, Esc abandons it.
// From the start it is read-only and offers navigation, find, filter, sort, frozen columns, the spreadsheet and exit;
// its opener offers more through toolbar().
#pragma once

#include "classes/ui/formgrid.h"
#include "classes/ui/record_toolbar.h"
#include "platform/desktop/ui/workspace.h"

namespace kelmgz {

struct ViewSetup {
    QString name; ///< the object name of the window: "klassif", "mfrm"…
    QString title;
    GridColumns columns;
    View view;
    QString layoutName;  ///< under which widths, order and frozen columns are remembered; empty: they are not
    QString exportTitle; ///< `zagxl`; empty: the title
    bool fillsWorkspace = false;
};

enum class ViewExit { Accepted, Abandoned };

class TableView : public QWidget {
    Q_OBJECT

public:
    TableView(Session& session, Workspace& workspace, Table& table, ViewSetup setup);
    ~TableView() override;

    Session& session() const { return m_session; }
    Workspace& workspace() const { return m_workspace; }
    Table& table() const { return *m_grid->model().table(); }
    formgrid& grid() const { return *m_grid; }
    bcbrwtoolbar& toolbar() const { return *m_toolbar; }
    const QString& exportTitle() const { return m_exportTitle; }

    /// Offers a member whose handler runs once the open entry is stored, and gives the focus back to the grid.
    void offer(Tool tool, Handler handler);
    /// Makes the view a picker: the choose button, a double click and the exit button accept it without a question.
    void offerChoice();
    /// Lets the user change cells, append rows (Ctrl+N) and mark them deleted, unless the table is read-only.
    void offerChanges();
    void offerSum();
    /// The switch between rows and the one-record layout.
    void offerTurn();
    void setFrozen(int count);
    /// While it is off, what would move or hide the current row is disabled, and so is the exit.
    void allowBrowsing(bool allowed);
    /// Shows what other workstations have written. With rereadPeriodically() it runs every 20 seconds.
    void reread();
    void rereadPeriodically();

    /// Asked before the window closes; may throw Error, which is shown and keeps it open too.
    std::function<bool(ViewExit)> mayClose;
    /// Runs once the window is on screen.
    Handler whenShown;

    /// Shows the window, and the toolbar unless told not to, and returns when it has closed.
    enum class Toolbar { Shown, Hidden };
    ViewExit run(Toolbar toolbar = Toolbar::Shown);
    void finish(ViewExit exit);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerBrowsing();
    void navigate(formgrid::Step step);
    void buttonrefresh();
    void refreshFreezeSpinner();
    void dockToolbar();
    void rememberToolbarEdge();
    QString columnSignature() const;
    void restoreLayout();
    void saveLayout() const;

    Session& m_session;
    Workspace& m_workspace;
    formgrid* m_grid;
    std::unique_ptr<bcbrwtoolbar> m_toolbar;
    QString m_layoutName;
    QString m_exportTitle;
    bool m_fillsWorkspace;
    bool m_browsing = true;
    std::optional<ViewExit> m_wantedExit;
    ViewExit m_exit = ViewExit::Abandoned;
};

/// Shows the rows read-only and returns the one that the user chose; `start` is current at first.
std::optional<Row> chooseRow(Session& session, Workspace& workspace, Table& table, ViewSetup setup,
                             RecordNumber start = 0);

/// Shows every field under its own name and lets the user change anything that the handle can write.
void editRawTable(Session& session, Workspace& workspace, Table& table, const QString& title);

/// The next view of that layout name opens with its default layout.
void forgetViewLayout(const Session& session, const QString& layoutName);

/// What the spreadsheet button of every table view of the workspace does. It is disabled until this is called.
void connectViewExport(Workspace& workspace, const std::function<void(TableView&)>& exportView);

} // namespace kelmgz
