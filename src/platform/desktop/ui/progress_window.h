// The window of long work.
#pragma once

#include "platform/desktop/desktop.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace kelmgz {

/// It is modal, so the events that it lets through while the work runs cannot start another operation.
class ProgressWindow : public Progress, private QDialog {
public:
    ProgressWindow(QWidget& parent, const QString& title, Stoppable stoppable);

    void setText(const QString& text) override;
    void advance(qint64 done, qint64 total) override;

private:
    void reject() override;
    void refresh();

    Stoppable m_stoppable;
    QLabel* m_label;
    QProgressBar* m_bar;
    QString m_text;
    int m_percent = 0;
    bool m_stopAsked = false;
    QElapsedTimer m_sinceRefresh;
};

/// The notice of a wait for another workstation. It is modal like the window of long work, so that nothing started
/// meanwhile can break the operation that waits; its button, Esc and its closing stop the waiting.
class WaitWindow : public LockWaitNotice, private QDialog {
public:
    WaitWindow(QWidget& parent, const QString& text);

    void stillWaiting(int milliseconds) override;

private:
    void reject() override;

    QLabel* m_time;
    bool m_stopAsked = false;
};

} // namespace kelmgz
