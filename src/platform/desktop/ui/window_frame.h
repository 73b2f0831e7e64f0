// The frame around a window of the workspace.
#pragma once

#include <QMdiSubWindow>

namespace kelmgz {

class WindowFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit WindowFrame(QWidget& window);

    bool isFinished() const { return m_finished; }
    /// Counts the window as closed, without asking it.
    void finish();

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_finished = false;
};

} // namespace kelmgz
