// What the four pages of the settings form have in common.
#pragma once

#include "shell/ui/settings/fset.h"

#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLineEdit;

namespace kelmgz::shell {

/// The form, as its pages see it.
struct SettingsContext {
    Session& session;
    Workspace& workspace;
    Handler close;
    SettingsOutcome outcome;
    /// The user's own code is not the read-only one. Stepping onto a read-only workplace in the list does not change
    /// this, so the user can step off it again.
    bool mayChangeWorkplace = false;
};

class SettingsPage : public QWidget {
public:
    explicit SettingsPage(SettingsContext& form);

    /// Runs each time the page comes to the front.
    virtual void activate() = 0;

protected:
    QPushButton* makeButton(const QString& name, const QString& iconName, const QString& text, Handler handler);
    /// The handler runs when the user has changed the tick.
    QCheckBox* makeTick(const QString& name, const QString& text, const std::function<void(bool)>& handler = {});
    QLineEdit* makeField(const QString& name, int length);
    QLineEdit* makePathBox(const QString& name);
    /// The buttons side by side at the right edge.
    static QBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

    /// Makes `control` a protected edit: `finish` learns whether the entry was ended with Ctrl+W, or else by Enter or
    /// by leaving the control.
    void protect(QWidget* control, std::function<void(bool byCtrlW)> finish);

    SettingsContext& m_form;
    Session& m_session;
    Desktop& m_desktop;
};

} // namespace kelmgz::shell
