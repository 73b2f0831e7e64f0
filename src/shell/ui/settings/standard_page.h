// The second page of the settings form: the settings that all workstations of a base share.
#pragma once

#include "shell/ui/settings/settings_page.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;

namespace kelmgz::shell {

/// The two codes and the three folders change the session at once; everything else only when it is saved.
class StandardPage : public SettingsPage {
public:
    explicit StandardPage(SettingsContext& form);

    void activate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TextSetting = QString BaseSettings::*;
    using NumberSetting = int BaseSettings::*;

    QLayout* makeBudgetPart();
    QLayout* makeFolderPart();
    QWidget* makeMemoryPart();
    QLineEdit* makeCode(const QString& name, int digits, TextSetting setting);
    QLayout* makeOptions(const QString& name, NumberSetting setting, const QStringList& captions,
                         const QStringList& toolTips = {});
    QPushButton* addFolder(QGridLayout& grid, const QString& name, const QString& caption, TextSetting setting);
    QCheckBox* makeSwitch(const QString& name, const QString& caption, NumberSetting setting);

    void touch();
    void showSettings();
    void enableDepartmentTicks();
    BaseSettings enteredSettings() const;
    void save();
    void cancel();
    void followRegistrationFolder();
    void showMemoryFigures();

    QList<std::pair<QLineEdit*, TextSetting>> m_codes;
    QList<std::pair<QLineEdit*, TextSetting>> m_paths;
    QList<std::pair<QButtonGroup*, NumberSetting>> m_options;
    QList<std::pair<QCheckBox*, NumberSetting>> m_switches;
    QList<QCheckBox*> m_departmentTicks;
    QLineEdit* m_mail = nullptr;
    QPushButton* m_lastYear = nullptr;
    QComboBox* m_buffer = nullptr;
    QCheckBox* m_journal = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kelmgz::shell
