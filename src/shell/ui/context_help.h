// The help button of the main toolbar: the help of the window in front, of the register being browsed, or of the key
// that a caller names.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"
#include "shell/help_choice.h"

namespace kelmgz::shell {

/// A second press while a panel shown by the button is open closes it instead.
class ContextHelp : public QObject {
    Q_OBJECT

public:
    ContextHelp(Session& session, Workspace& workspace, QObject* parent = nullptr);
    ~ContextHelp() override;

    /// `key` empty: the key of the window in front. `host` empty: the window in front.
    void toggle(const QString& key = {}, QWidget* host = nullptr);
    /// Closes the panel that the button has open, if any.
    void closePanel();

    /// Runs an item of the menu, noting its pad, by object name, as the last menu choice.
    void runMenuChoice(const QString& pad, const std::function<void()>& item);
    /// Whether an item of the menu is running: a register browse that it opened is the user's, not a form's.
    bool isMenuChoiceRunning() const { return m_menuChoices > 0; }
    /// While the help window of a register browse is open, the button is disabled.
    bool isOwnWindowOpen() const { return m_ownWindowOpen; }

signals:
    void ownWindowChanged();

private:
    void showOwnWindow(const QString& key);
    void showOnHost(const HelpChoice& choice, QWidget& host, QSize size);

    Session& m_session;
    Workspace& m_workspace;
    QString m_lastPad;
    int m_menuChoices = 0;
    bool m_ownWindowOpen = false;
    QPointer<QWidget> m_host; ///< the button's Comment: where its panel lies
};

} // namespace kelmgz::shell
