// The first page of the settings form: choosing and creating a base, the admin folder and the workplace.
#pragma once

#include "shell/ui/settings/settings_page.h"

class QSpinBox;

namespace kelmgz::shell {

class BaseListGrid;
class SettingsGrid;

class BasePage : public SettingsPage {
public:
    explicit BasePage(SettingsContext& form);

    /// Runs once, when the form has appeared.
    void begin();
    void activate() override;

private:
    QLayout* makeLocation();
    void connectControls();
    void showState();
    void sprabmest();
    void takeWorkplace();

    void offerBaseOfTheYear();
    void chooseListedBase();
    void offerToCreateListedBase();
    bool createOnRequest(const QString& container, const QString& questionPrefix = {});
    void browseForBase();
    void chooseYear();
    void commit(const QString& container, int year);

    void chooseAdminFolder();
    void takeAdminFolder(const QString& folder);
    void showRawList();

    QLineEdit* m_tbas;
    QSpinBox* m_tgod;
    QLineEdit* m_tadm;
    QPushButton* m_browseAdmin;
    BaseListGrid* m_bases;
    SettingsGrid* m_workplaces;
    QCheckBox* m_umol;
    QCheckBox* m_rememberTick;
    bool m_remember; ///< the confirmed state of that tick
    bool m_listingWorkplaces = false;
};

} // namespace kelmgz::shell
