// The fourth page of the settings form: copying and restoring the base, and the daily switches of this workstation.
#pragma once

#include "shell/ui/settings/settings_page.h"

class QRadioButton;

namespace kelmgz::shell {

class SettingsGrid;

class CopiesPage : public SettingsPage {
public:
    explicit CopiesPage(SettingsContext& form);

    void activate() override;

private:
    QRadioButton* makeOption(const QString& name, const QString& text, Handler handler);
    QLayout* makeDailySwitches();
    void offerCopy();
    void offerRestore();
    void browse();
    void run();
    void restore(const QString& archive);

    QRadioButton* m_copyOption;
    QRadioButton* m_restoreOption;
    QLineEdit* m_path;
    QToolButton* m_run;
    SettingsGrid* m_copies;
};

} // namespace kelmgz::shell
