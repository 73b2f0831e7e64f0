// The frame around a window of the workspace.
#pragma once

#include <QMdiSubWindow>

namespace kelmgz {

class WindowFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit WindowFrame(QWidget& window);

    /// For a window that the workspace owns: from now on the frame deletes itself, with the window, once it has closed.
    void deleteWhenFinished();
    /// A window that is held up takes no input. It may have a handler waiting for the window that holds it up, so it is
    /// not deleted meanwhile.
    void setHeldUp(bool heldUp);
    bool isHeldUp() const { return m_heldUp; }

    bool isFinished() const { return m_finished; }
    /// Counts the window as closed, without asking it.
    void finish();

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deleteIfDue();

    bool m_owned = false;
    bool m_heldUp = false;
    bool m_finished = false;
};

} // namespace kelmgz
