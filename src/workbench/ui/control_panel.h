// `Cont_kvn`: the panel of the control statement, shown in place of the grids.
#pragma once

#include "workbench/checks/control_statement.h"
#include "workbench/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelmgz {
class DateBox;
}

namespace kelmgz::workbench {

class ControlPanel : public QWidget {
public:
    /// Shows the panel with the kind of the table's current column, and asks for the reporting folder if need be.
    static void open(const Form& form);
    ~ControlPanel() override;

private:
    explicit ControlPanel(const Form& form);
    QLayout* makeTopRow();
    QString settingsFile() const;
    void saveSettings() const;
    void eraseSettings() const;
    void chooseFolder();
    void listOrganisations();
    void toggleOrganisations();
    void build();

    const Form& m_form;
    DateBox* m_date = nullptr;
    QComboBox* m_kind = nullptr;
    QPushButton* m_numbersToggle = nullptr;
    QLineEdit* m_folder;
    QStackedWidget* m_pages;
    formgrid* m_grid;
    QTreeWidget* m_organisations;
    QStringList m_numbers;
    std::optional<Table> m_statement;
};

} // namespace kelmgz::workbench
