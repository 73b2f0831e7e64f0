// The help button of the main toolbar: the help of the window in front, or of the key that a caller names.
#pragma once

#include "base/session.h"
#include "platform/desktop/ui/workspace.h"

namespace kelmgz::shell {

/// A second press while a panel shown by the button is open closes it instead.
class ContextHelp {
public:
    ContextHelp(Session& session, Workspace& workspace);

    /// `key` empty: the name of the active window, or "_SCREEN" over the main window. `host` empty: the active window.
    void toggle(const QString& key = {}, QWidget* host = nullptr);

private:
    Session& m_session;
    Workspace& m_workspace;
    QPointer<QWidget> m_host; ///< the button's Comment: where its panel lies
};

} // namespace kelmgz::shell
