// The shared log of the stressed workstations, and what it allows the base to hold afterwards.
//
// A workstation appends "begin KIND WHAT" before an operation and "done KIND WHAT" after it has returned; each line is
// written whole by one append, so the order of the lines is the order in which they were written.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <set>

namespace kelmgz::test {

void logLine(const QString& path, const QByteArray& kind, const QByteArray& what, bool done);

/// One line of the log: `what` is the rest of it after the kind.
struct LoggedLine {
    bool done = false;
    QByteArray kind;
    QByteArray what;
};
QList<LoggedLine> readLog(const QString& path);

/// The operations of one kind that replace a whole value, such as merges of a package, which are not serialised by
/// any lock: the value that stands at the end is that of the last one acknowledged, or of one that was not
/// acknowledged before that one began, or `initial` when none was acknowledged.
std::set<QByteArray> lastWriters(const QList<LoggedLine>& log, const QByteArray& kind, const QByteArray& initial);

/// Each `what` of the kind, with whether it was acknowledged.
std::map<QByteArray, bool> begunOf(const QList<LoggedLine>& log, const QByteArray& kind);

} // namespace kelmgz::test
