/*
 * Gives the main window a clock, a calendar and a calculator. The clock label exists from the
 * start, while the other two are created on first use and afterwards only hidden and shown, so
 * they keep their state between openings. Showing and hiding by command goes through toggle(),
 * which signals each opening. The session gets a callback that takes the date from an open
 * calendar, and an event filter on the whole application lets a right click put the calculator
 * away.
 */
#include "shell/ui/accessories.h"

#include "platform/values/dates.h"
#include "shell/calculator.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace kelmgz::shell {

namespace {

// Buttons and keyboard both end in press(), which passes one sign to the calculator and then shows
// its new text.
class CalculatorWindow : public QWidget {
public:
    explicit CalculatorWindow(QWidget& parent)
        : QWidget(&parent)
        , m_display(new QLineEdit(m_calculator.display()))
    {
        m_display->setObjectName("display");
        m_display->setReadOnly(true);
        m_display->setAlignment(Qt::AlignRight);
        m_display->setFocusPolicy(Qt::NoFocus);
        m_display->setStyleSheet("font-size: 15pt; padding: 4px;");
        // The window itself holds the keyboard focus, while the display and the buttons refuse it.
        // A focused button would take keys such as the space bar before keyPressEvent() saw them.
        setFocusPolicy(Qt::StrongFocus);

        constexpr int columns = 4;
        auto* layout = new QGridLayout(this);
        layout->setSpacing(4);
        layout->addWidget(m_display, 0, 0, 1, columns);
        // The signs fill the grid row by row, four to a row, below the display in row 0. The "*"
        // has index 7, so it lands in row 1 + 7 / 4 = 2 and column 3.
        const QString keys = "C←%/789*456-123+±0.=";
        for (int i = 0; i < keys.size(); ++i) {
            auto* key = new QPushButton(keys[i]);
            key->setFocusPolicy(Qt::NoFocus);
            key->setMinimumSize(56, 34);
            connect(key, &QPushButton::clicked, this, [this, sign = keys[i]] { press(sign); });
            layout->addWidget(key, 1 + i / columns, i % columns);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys whose own text is not the sign that the calculator expects. The others are passed
        // by the character they type, in upper case, so "c" clears like "C"; keys without text,
        // such as the arrows, do nothing.
        static const QHash<int, QChar> named{{Qt::Key_Return, u'='},
                                             {Qt::Key_Enter, u'='},
                                             {Qt::Key_Comma, u'.'},
                                             {Qt::Key_Backspace, u'←'},
                                             {Qt::Key_Delete, u'C'}};
        if (named.contains(event->key()))
            press(named[event->key()]);
        else if (event->text().size() == 1)
            press(event->text().toUpper().front());
    }

private:
    void press(QChar key)
    {
        m_calculator.press(key);
        m_display->setText(m_calculator.display());
    }

    // Must stay declared before m_display, whose initializer already asks it for the text: members
    // are initialized in the order of their declaration.
    Calculator m_calculator;
    QLineEdit* m_display;
};

/// Makes it a small window of its own in a right-hand corner of the main one, where it covers no toolbar.
void makeFloating(QWidget& accessory, const QString& name, const QString& title, Qt::Alignment corner)
{
    accessory.setObjectName(name);
    accessory.setWindowFlag(Qt::Tool);
    accessory.setWindowTitle(title);
    const QSize size = accessory.sizeHint().expandedTo(accessory.minimumSize());
    // A main window of 1200 by 800 at (100, 50) leaves a room of 1170 by 660 at (100, 120). An
    // accessory 280 wide and aligned to the top then stands at x = 100 + 1170 - 280 = 990 and y =
    // 120. The accessory must have a parent.
    const QRect room = accessory.parentWidget()->geometry().adjusted(0, 70, -30, -70);
    accessory.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignRight | corner, size, room));
    QObject::connect(new QShortcut(Qt::Key_Escape, &accessory), &QShortcut::activated, &accessory, &QWidget::hide);
}

} // namespace

Accessories::Accessories(Session& session, QWidget& mainWindow)
    : QObject(&mainWindow)
    , m_session(session)
    , m_mainWindow(mainWindow)
    , m_clock(new QLabel(&mainWindow))
{
    m_clock->setObjectName("clock");
    // The room for a full time is reserved even while the clock is off, so switching it on does
    // not push its neighbours aside.
    m_clock->setMinimumWidth(m_clock->fontMetrics().horizontalAdvance("00:00:00") + 12);
    m_clock->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Four ticks a second keep the shown second close to the real one; with a tick each second, a
    // late one could skip a value.
    m_ticks.setInterval(250);
    connect(&m_ticks, &QTimer::timeout, this, &Accessories::showTime);

    session.takeCalendarDate = [this]() -> std::optional<QDate> {
        // Taking the date also hides the calendar, so one opening yields a date at most once. A
        // calendar that is hidden or was never made yields nothing.
        if (!m_calendar || m_calendar->isHidden())
            return {};
        m_calendar->hide();
        return m_calendar->selectedDate();
    };
}

QWidget* Accessories::clockFace() const
{
    return m_clock;
}

void Accessories::toggleCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(&m_mainWindow);
        m_calendar->setMinimumSize(280, 210);
        m_calendar->setLocale(QLocale::Russian);
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        makeFloating(*m_calendar, "calendar", "Ежедневник", Qt::AlignTop);
    }
    // The user's own choice stays until the working date changes.
    if (std::exchange(m_shownWorkingDate, m_session.rdv) != m_session.rdv)
        m_calendar->setSelectedDate(m_session.rdv);
    toggle(*m_calendar);
}

void Accessories::toggleClock()
{
    if (m_ticks.isActive())
        m_ticks.stop();
    else
        m_ticks.start();
    // Called at once in both cases: the time appears without waiting for the first tick, and the
    // label is emptied when the ticks stop.
    showTime();
}

void Accessories::showTime()
{
    m_clock->setText(m_ticks.isActive() ? formatTime(QTime::currentTime()) : QString());
}

void Accessories::toggleCalculator()
{
    if (!m_calculator) {
        m_calculator = new CalculatorWindow(m_mainWindow);
        makeFloating(*m_calculator, "calculator", "Калькулятор", Qt::AlignBottom);
        // Installed once, after m_calculator is set, which is why eventFilter() uses the pointer
        // without testing it.
        qApp->installEventFilter(this);
    }
    toggle(*m_calculator);
}

void Accessories::toggle(QWidget& accessory)
{
    accessory.setVisible(accessory.isHidden());
    // An accessory that has just been hidden must not take the focus or be announced as opened.
    if (accessory.isHidden())
        return;
    accessory.activateWindow();
    accessory.setFocus();
    emit opened();
}

/// While the calculator is shown, a right click anywhere only hides it.
bool Accessories::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool isRightButton = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
                               && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    // Qt delivers mouse events to the window object as well as to the widget; only those for
    // widgets are held back here.
    if (!(isRightButton || type == QEvent::ContextMenu) || !watched->isWidgetType() || m_calculator->isHidden())
        return false;
    // Hiding waits for the release. If the press hid the calculator, the filter would let the
    // release through to the widget under the pointer.
    if (type == QEvent::MouseButtonRelease)
        m_calculator->hide();
    return true;
}

} // namespace kelmgz::shell
