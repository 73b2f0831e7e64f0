// The date field of a working form. Entering it while the calendar is open takes the calendar's date; a right click
// takes today's.
#pragma once

#include <QDateEdit>

namespace kelmgz {

class Session;

class DateBox : public QDateEdit {
    Q_OBJECT

public:
    enum class Source { Typed, Calendar, RightClick };

    explicit DateBox(Session& session, QWidget* parent = nullptr);

    /// Asked about the calendar's date and today's; empty: every date is taken.
    std::function<bool(QDate)> accepts;

signals:
    /// The user has finished giving a date; it may be the one that was there.
    void entered(QDate date, kelmgz::DateBox::Source source);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void offer(QDate date, Source source);

    Session& m_session;
};

} // namespace kelmgz
