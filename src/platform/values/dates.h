// Dates and times as users read them and as stored texts hold them. A null QDate is the empty date.
#pragma once

#include <QDateTime>

namespace kelmgz {

/// "31/12/2026"; empty for the empty date.
QString formatDate(QDate date);

/// "09:05:00".
QString formatTime(QTime time);

/// Reads day, month and year separated by "/", "." or "-". A year of two digits lies in 2000 to 2099.
/// Anything else gives the empty date.
QDate parseDate(QStringView text);

} // namespace kelmgz
