/*
 * Two modal windows for work that blocks the only thread they can be drawn from: they appear and
 * hear Esc only when the work calls them and they process events themselves. A request to stop is
 * just remembered by reject(); the next advance() or stillWaiting() throws Cancelled, so the work
 * unwinds from its own call and not from inside an event handler.
 */
#include "platform/desktop/ui/progress_window.h"

#include "platform/values/error.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelmgz {

namespace {

constexpr int millisecondsBeforeShowing = 500;
constexpr int millisecondsBetweenRefreshes = 50;
constexpr int textWidth = 460;

} // namespace

ProgressWindow::ProgressWindow(QWidget& parent, const QString& title, Stoppable stoppable)
    : QDialog(&parent)
    , m_stoppable(stoppable)
    , m_label(new QLabel)
    , m_bar(new QProgressBar)
{
    setWindowTitle(title);
    setModal(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFixedWidth(textWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    if (stoppable == Stoppable::ByEscape) {
        auto* stop = new QPushButton("Прервать (Esc)");
        stop->setFocusPolicy(Qt::NoFocus); // keys typed ahead must not stop the work
        stop->setAutoDefault(false);
        connect(stop, &QPushButton::clicked, this, [this] { reject(); });
        layout->addWidget(stop, 0, Qt::AlignRight);
    }
    m_sinceRefresh.start();
}

void ProgressWindow::setText(const QString& text)
{
    m_text = text;
    refresh();
}

void ProgressWindow::advance(qint64 done, qint64 total)
{
    // 3 of 8 gives 37, as the division drops the rest; a total of zero gives 0 and is never
    // divided by.
    m_percent = total > 0 ? static_cast<int>(100 * done / total) : 0;
    refresh();
    if (m_stopAsked)
        throw Cancelled();
}

void ProgressWindow::reject()
{
    // The base reject() is not called, so the window stays up until its owner destroys it.
    m_stopAsked = m_stoppable == Stoppable::ByEscape;
}

void ProgressWindow::refresh()
{
    // The first showing waits half a second from construction, so short work shows no window.
    // After that, calls less than 50 ms apart only store their values.
    if (m_sinceRefresh.elapsed() < (isVisible() ? millisecondsBetweenRefreshes : millisecondsBeforeShowing))
        return;
    m_label->setText(m_label->fontMetrics().elidedText(m_text, Qt::ElideMiddle, textWidth));
    m_bar->setValue(m_percent);
    show();
    // An Esc pressed meanwhile is delivered here, in time for the check in advance(); one that
    // arrives during setText() waits for the next advance().
    QCoreApplication::processEvents();
    m_sinceRefresh.restart();
}

WaitWindow::WaitWindow(QWidget& parent, const QString& text)
    : QDialog(&parent)
    , m_time(new QLabel)
{
    setWindowTitle("Ожидание");
    setModal(true);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(textWidth);
    auto* stop = new QPushButton("Прекратить ожидание (Esc)");
    stop->setObjectName("stopWaiting");
    stop->setFocusPolicy(Qt::NoFocus); // keys typed ahead must not stop the waiting
    stop->setAutoDefault(false);
    connect(stop, &QPushButton::clicked, this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_time);
    layout->addWidget(stop, 0, Qt::AlignRight);
}

void WaitWindow::stillWaiting(int milliseconds)
{
    m_time->setText(QString("Ожидание: %1 с").arg(milliseconds / 1000));
    if (!isVisible())
        show();
    QCoreApplication::processEvents();
    if (m_stopAsked)
        throw Cancelled();
}

void WaitWindow::reject()
{
    m_stopAsked = true;
}

} // namespace kelmgz
