/*
 * Turns failures of files and child programs into Error exceptions, so a helper either delivers
 * its result or stops the caller with a message. The Python helpers stack up: the table writer and
 * reader put a script together and pass it to runPython, which goes through runProgram.
 */
#include "support/basics.h"

#include "platform/values/error.h"

#include <QProcess>

namespace kelmgz::test {

QString TemporaryFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    // Opening a file for writing makes no folders, so for "a/b.txt" the folder "a" has to exist
    // first.
    QDir().mkpath(QFileInfo(file).path());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Error("cannot write " + file.fileName());
    return file.fileName();
}

QByteArray TemporaryFolder::read(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot read " + file.fileName());
    return file.readAll();
}

QString runProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // The limit is 280 seconds. A program that could not be started also gives false here, so it
    // ends in the same Error.
    if (!process.waitForFinished(280'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Error(program + " failed: " + process.readAllStandardOutput() + process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString runPython(const QString& script, const QStringList& arguments)
{
    // UTF-8 mode makes Python print UTF-8 whatever the locale, which is what runProgram decodes.
    return runProgram("/usr/bin/python3", QStringList{"-X", "utf8", "-c", script} + arguments);
}

void writeTablesWithDbf(const QString& folder, const QString& script, const QStringList& arguments)
{
    const QString preamble = R"(
import sys, os, dbf, datetime
os.makedirs(sys.argv[1], exist_ok=True)
os.chdir(sys.argv[1])
def table(name, spec, rows):
    t = dbf.Table(name, spec, codepage='cp1251')
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    t.close()
)";
    runPython(preamble + script, QStringList{folder} + arguments);
}

QStringList readWithDbfread(const QString& path, const QStringList& fields)
{
    const QString script = R"(
import sys, dbfread
for row in dbfread.DBF(sys.argv[1], lowernames=True):
    print('|'.join('' if row[f.lower()] is None else str(row[f.lower()]) for f in sys.argv[2:]), end='\x1e')
)";
    // Rows end with \x1e and not a line break, so a value with line breaks stays in one row. Two
    // rows print as "a\x1eb\x1e" and split into "a", "b" and an empty piece, which is dropped; an
    // empty table gives an empty list.
    QStringList rows = runPython(script, QStringList{path} + fields).split('\x1e');
    rows.removeLast();
    return rows;
}

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

} // namespace kelmgz::test
