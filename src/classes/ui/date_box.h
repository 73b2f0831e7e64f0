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

    /// Lets the box stand blank, for a date that is still to be given. Typing a digit into a blank box starts from
    /// today's date with the day selected, so that the date is typed over it.
    void allowBlank();
    /// The date shown; the null date while the box stands blank.
    QDate given() const;
    /// Shows the date, or a blank for the null date where the box allows it.
    void give(QDate date);

signals:
    /// The user has finished giving a date; it may be the one that was there.
    void entered(QDate date, kelmgz::DateBox::Source source);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void offer(QDate date, Source source);

    bool isBlank() const;

    Session& m_session;
    bool m_allowsBlank = false;
};

} // namespace kelmgz
