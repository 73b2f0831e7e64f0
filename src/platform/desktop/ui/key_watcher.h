// Watches the keys of one main window. It remembers the last one, and makes Ctrl and Alt combinations mean the same
// under a Russian keyboard layout, for shortcuts and key handlers alike. Enter presses the push or tool button that has
// the focus, in the forms as in dialogs.
#pragma once

#include <QObject>

class QKeyEvent;

namespace kelmgz {

class KeyWatcher : public QObject {
public:
    KeyWatcher(QWidget& mainWindow, QObject* parent);

    /// Modifiers alone and the keys that lead through the menu do not count.
    QKeyCombination lastKey() const { return m_lastKey; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_mainWindow;
    QKeyCombination m_lastKey;
};

} // namespace kelmgz
