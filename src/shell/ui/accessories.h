// The calendar, the clock and the calculator. They float above the workspace, so no window holds them up.
#pragma once

#include "base/session.h"

#include <QTimer>

class QCalendarWidget;
class QLabel;

namespace kelmgz::shell {

class Accessories : public QObject {
    Q_OBJECT

public:
    Accessories(Session& session, QWidget& mainWindow);

    void toggleCalendar();
    void toggleClock();
    void toggleCalculator();
    /// For the menu bar to place.
    QWidget* clockFace() const;

signals:
    /// The calendar or the calculator has appeared.
    void opened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle(QWidget& accessory);
    void showTime();

    Session& m_session;
    QWidget& m_mainWindow;
    QLabel* m_clock;
    QTimer m_ticks;
    QCalendarWidget* m_calendar = nullptr; ///< these two are made when first wanted
    QWidget* m_calculator = nullptr;
    QDate m_shownWorkingDate;
};

} // namespace kelmgz::shell
