// `Cont1.Oput` and `Contu`: the option that approves an assignment, or in edit mode arms the transfer of a service's
// data, and the panel in which the act is typed and the documents are ticked.
#pragma once

#include "workbench/approval/approval.h"
#include "workbench/ui/form.h"

class QComboBox;
class QLineEdit;

namespace kelmgz {
class DateBox;
}

namespace kelmgz::workbench {

void addApprovalControls(const Form& form);

class ApprovalPanel : public QWidget {
public:
    static void open(const Form& form);
    ~ApprovalPanel() override;

private:
    explicit ApprovalPanel(const Form& form);
    QLayout* makeTopRow();
    ApprovalAct act() const;
    void showAct(const ApprovalAct& act);
    void rebuildList();
    void takeRowAct();
    void approve();
    void cancel();
    void printApproved(const ApprovalAct& act, bool severalDates);
    void saveLayout() const;
    void eraseLayout() const;
    QString layoutFile() const;
    void refreshButtons();

    const Form& m_form;
    QLineEdit* m_number;
    DateBox* m_actDate;
    DateBox* m_inputDate;
    QComboBox* m_filter;
    QAction* m_save = nullptr;
    QAction* m_cancel = nullptr;
    formgrid* m_grid;
    std::optional<Table> m_documents;
    QChar m_part;
};

} // namespace kelmgz::workbench
