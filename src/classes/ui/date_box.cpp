#include "classes/ui/date_box.h"

#include "base/session.h"
#include "platform/desktop/ui/controls.h"

#include <QKeyEvent>

namespace kelmgz {

DateBox::DateBox(Session& session, QWidget* parent)
    : QDateEdit(parent)
    , m_session(session)
{
    setDisplayFormat("dd/MM/yyyy");
    setButtonSymbols(NoButtons);
    connect(this, &QDateEdit::editingFinished, this, [this] { emit entered(date(), Source::Typed); });
    onRightClick(session.desktop, this, [this] { offer(QDate::currentDate(), Source::RightClick); });
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    if (const auto date = m_session.takeCalendarDate())
        offer(*date, Source::Calendar);
}

void DateBox::allowBlank()
{
    // The earliest date the box can hold stands for the blank: no real date of this program lies that far back.
    m_allowsBlank = true;
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(" ");
}

bool DateBox::isBlank() const
{
    return m_allowsBlank && date() == minimumDate();
}

QDate DateBox::given() const
{
    return isBlank() ? QDate() : date();
}

void DateBox::give(QDate date)
{
    setDate(date.isValid() || !m_allowsBlank ? date : minimumDate());
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    if (isBlank() && !event->text().isEmpty() && event->text().front().isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSection(DaySection);
        setSelectedSection(DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::offer(QDate date, Source source)
{
    if (accepts && !accepts(date))
        return;
    setDate(date);
    emit entered(date, source);
}

} // namespace kelmgz
