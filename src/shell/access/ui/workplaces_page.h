// The page of the access form with the workplaces, their rights flags, and the lists of codes and departments.
#pragma once

#include "shell/access/ui/access_page.h"

class QComboBox;

namespace kelmgz {
class Workspace;
}

namespace kelmgz::shell {

class WorkplacesPage : public EditablePage {
public:
    /// `listClosed` runs whenever the list of codes or of departments that the page opened has closed.
    WorkplacesPage(Session& session, Workspace& workspace, bool& cellChosen, std::function<void()> listClosed);

    void fill() override;

protected:
    void setEditing(bool editing) override;

private:
    struct Selector {
        QString flag;
        bool isStored; ///< else it only repeats the flag
        QComboBox* list;
    };

    QWidget* makeSelectors();
    void showFlags();
    void storeFlags();
    void clearFlag(const Selector& selector);
    void addWorkplace();
    void showDepartments();
    void showRawTable();

    Workspace& m_workspace;
    std::function<void()> m_listClosed;
    QList<Selector> m_selectors;
    QWidget* m_selectorPanel;
    QToolButton* m_addButton;
};

} // namespace kelmgz::shell
