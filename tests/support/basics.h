// What nearly every test needs: a temporary folder, outside programs as independent checks, readable failures.
#pragma once

#include "platform/values/value.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QDate date, std::ostream* out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}

namespace kelmgz {

inline void PrintTo(const Decimal& number, std::ostream* out)
{
    *out << number.toString().toStdString();
}

inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << (value.isNull() ? "null" : value.toText().toStdString());
}

} // namespace kelmgz

namespace kelmgz::test {

/// A folder that disappears with the test.
class TemporaryFolder {
public:
    /// The folder itself, ending with a slash, or a path inside it.
    QString path(const QString& name = {}) const { return m_folder.path() + '/' + name; }

    /// Writes a file, making its folders, and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_folder;
};

/// Runs a program to its end and returns what it printed; throws when it fails.
QString runProgram(const QString& program, const QStringList& arguments, const QString& folder = {});

/// Runs a script with Debian's Python, which has dbfread, dbf, xlrd and xlwt; the arguments are in sys.argv[1:].
QString runPython(const QString& script, const QStringList& arguments = {});

/// Runs a python3-dbf script in `folder`, which it makes, with `table(name, spec, rows)` at hand to write a table of
/// code page 1251; `folder` is sys.argv[1] and the arguments follow it.
void writeTablesWithDbf(const QString& folder, const QString& script, const QStringList& arguments = {});

/// The live rows of a table as dbfread sees them: one text per row, the named fields joined by "|".
QStringList readWithDbfread(const QString& path, const QStringList& fields);

/// The message of the Error that `action` throws; empty when it throws none.
QString errorOf(const std::function<void()>& action);

/// Matches a QString that contains `part`.
MATCHER_P(HasText, part, "contains " + QString(part).toStdString())
{
    return arg.contains(QString(part));
}

} // namespace kelmgz::test
