// The help panel `toolcont`: a key's title and rich text laid over a window, which the user can drag, print and
// close, and in developer mode, or after a right click on the close button, edit and save back into the store.
#pragma once

#include "classes/help/help_store.h"

#include <QFrame>

class QDialog;

class QLineEdit;
class QTextEdit;
class QToolButton;

namespace kelmgz {

class HelpPanel : public QFrame {
    Q_OBJECT

public:
    HelpPanel(Session& session, const HelpEntry& entry, QWidget* host);

    const QString& key() const { return m_key; }
    int last_recno() const { return m_record; }
    QString title() const;
    QTextEdit& text() const { return *m_text; }

    /// `Command2`: hides the panel at the host's corner; it stays there until the next ihelp replaces it.
    void close();
    /// Right click on the close button: the title becomes editable and the save button appears.
    void editHeader();
    /// `Command3`.
    void save();
    /// `Command4`.
    void print();
    /// `Optiongroup1`: the help on the buttons of the record toolbar, or back to the panel's own.
    void showToolbarHelp(bool shown);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Esc closes the panel, as its close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(const HelpEntry& entry);

    Session& m_session;
    QString m_key;
    int m_record = 0;
    HelpEntry m_own; ///< the row that the panel was opened on, to go back to from the toolbar's help
    QLineEdit* m_title;
    QTextEdit* m_text;
    QToolButton* m_save;
    QToolButton* m_toolbarHelp;
    QWidget* m_grip;
    QDialog* m_printDialog = nullptr;   ///< made at the first print, kept for the next
    std::optional<QPoint> m_dragOffset; ///< `znak_move` with `start_x` and `start_y`
};

/// `bcsingletabletoolbar`: the help of a register browse in a window of its own, named after the help key. It shows
/// its panel as it is shown, keeps it fitted to its size, and can only be closed by closing the panel.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    HelpWindow(Session& session, const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Session& m_session;
    bool m_panelClosed = false;
};

/// `ihelp`: replaces the host's panel by a fresh one of the key at x, y with the size given, and gives it the focus.
/// Nothing happens when the program folder has no help store.
HelpPanel* ihelp(Session& session, const QString& key, int x, int y, QWidget& host, int width, int height);

/// The host's panel, visible or not.
HelpPanel* helpPanelOf(const QWidget& host);

} // namespace kelmgz
