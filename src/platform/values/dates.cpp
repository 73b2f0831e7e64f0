/*
 * Writes dates and times with zero-padded fields and reads dates back through one pattern.
 */
#include "platform/values/dates.h"

#include <QRegularExpression>

namespace kelmgz {

QString formatDate(QDate date)
{
    return date.isValid() ? QString::asprintf("%02d/%02d/%04d", date.day(), date.month(), date.year()) : QString();
}

QString formatTime(QTime time)
{
    return time.toString(u"HH:mm:ss");
}

QDate parseDate(QStringView text)
{
    static const QRegularExpression pattern(R"(^\s*(\d{1,2})[/.-] ?(\d{1,2})[/.-](\d{4}|\d{2})\s*$)");
    const auto match = pattern.match(text.toString());
    if (!match.hasMatch())
        return {};
    // "26" becomes 2026, but "0026" has four digits and stays the year 26.
    const int century = match.capturedLength(3) == 2 ? 2000 : 0;
    // 31/02/2026 fits the pattern; QDate itself rejects it.
    return {century + match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt()};
}

} // namespace kelmgz
