// The third page of the settings form: the requisites of the installation.
#pragma once

#include "shell/ui/settings/settings_page.h"

namespace kelmgz::shell {

/// What is entered holds for the run at once; saving carries it to the next start.
class RequisitesPage : public SettingsPage {
public:
    explicit RequisitesPage(SettingsContext& form);

    void activate() override;

private:
    using Requisite = QString Workplace::*;

    QLineEdit* makeRequisite(const QString& name, int length, Requisite requisite);
    QLineEdit* makeProtectedField(const QString& name, int length, void (RequisitesPage::*finish)(bool));
    void showRequisites();
    void finishCode(bool byCtrlW);
    void finishPackage(bool byCtrlW);
    void cancel();

    bool m_couldChangeWorkplace = false; ///< as the page found it, or last saved it
    QList<std::pair<QLineEdit*, Requisite>> m_requisites;
    QLineEdit* m_tparol;
    QLineEdit* m_grptstru;
    QPushButton* m_save;
};

} // namespace kelmgz::shell
