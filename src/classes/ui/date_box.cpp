#include "classes/ui/date_box.h"

#include "base/session.h"
#include "platform/desktop/ui/controls.h"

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

void DateBox::offer(QDate date, Source source)
{
    if (accepts && !accepts(date))
        return;
    setDate(date);
    emit entered(date, source);
}

} // namespace kelmgz
