// `fgz`: the workbench, the window in which the assignments and plans of all institutions are formed.
#pragma once

#include "base/lock_level.h"
#include "workbench/ui/form.h"

class QSplitter;

namespace kelmgz::workbench {

class AssignmentTree;
class InstitutionTree;

class fgz : public QWidget {
    Q_OBJECT

public:
    /// Opens the workbench, or tells the user why it cannot. `colotlbo` is the colour legend, shown beside a table.
    static void open(Session& session, Workspace& workspace, QToolBar& colotlbo);

    fgz(Session& session, Workspace& workspace, QToolBar& colotlbo);
    ~fgz() override;

    const Form& form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void addFeatures();
    void chooseInstitution(int index);
    void clearInstitution();
    void chooseNode(int index);
    /// Closes a panel that is open; false when that is all that the click does.
    bool leavePanel();
    void refresh();
    void windowActivated();
    void restoreLayout();
    void saveLayout() const;

    LockHold m_hold;
    Workbench m_bench;
    QPointer<QToolBar> m_colotlbo;
    WorkArea* m_area;
    ButtonRow* m_buttons;
    Form m_form;
    InstitutionTree* m_treeorg;
    AssignmentTree* m_tree;
    QSplitter* m_sides = nullptr; ///< `Y_`
    QSplitter* m_trees = nullptr; ///< `X_`
    QFrame* m_line = nullptr;     ///< `Line1`
    bool m_autoOpen = true;       ///< `Opavto`
    std::optional<bool> m_shownEditing;
};

} // namespace kelmgz::workbench
