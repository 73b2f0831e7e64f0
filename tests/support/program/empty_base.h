// A test with an empty main window and a session on a base that has its tables but no rows.
#pragma once

#include "base/session.h"
#include "support/program/grids.h"

namespace kelmgz::test {

using FieldValues = QList<std::pair<QString, Value>>;

RecordNumber appendRow(Table& table, const FieldValues& values);
/// One text per row in record order, the fields joined by "|"; a row marked deleted begins with "*".
QStringList rowTexts(const Table& table, const QStringList& fields);

class EmptyBaseTest : public testing::Test, public BareWindow {
protected:
    EmptyBaseTest();

    /// Whatever the session's rights.
    Table table(const QString& name) const { return session.openJournal(name); }
    RecordNumber add(const QString& name, const FieldValues& values) const;
    QStringList rows(const QString& name, const QStringList& fields) const { return rowTexts(table(name), fields); }

    TemporaryFolder folder;
    Session session{desktop};
};

} // namespace kelmgz::test
