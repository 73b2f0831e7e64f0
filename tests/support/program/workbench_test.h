// The fixture of tests that begin with the workbench open on the sample base.
#pragma once

#include "support/basics.h"
#include "support/program/workbench_user.h"

namespace kelmgz::test {

/// The school's two services.
inline const QString primary = "11787";
inline const QString secondary = "11791";

inline RowFilter where(const QString& field, const Value& value)
{
    return [=](const Row& row) { return row.value(field) == value; };
}

struct WorkbenchTest : testing::Test {
    /// The rows, as dbfread sees them, whose joined fields begin with `start`.
    QStringList saved(const QString& table, const QString& start, const QStringList& fields)
    {
        return readWithDbfread(run.session.tablePath(table), fields).filter(QRegularExpression('^' + start));
    }

    /// As another workstation would.
    void change(const QString& table, const RowFilter& which, const std::function<void(Row&)>& how)
    {
        Table rows = run.open(table);
        Transaction transaction(rows);
        for (const RecordNumber number : rows.select({which}))
            rows.modify(number, how);
        transaction.commit();
    }

    /// Opens a table of the school at the working date, or its service record, in edit mode.
    void edit(const QString& kod_gu, const QString& kod_ku)
    {
        user.choose(school);
        user.open(kod_gu, kod_ku);
        user.click("Op_edit");
    }

    RunningProgram run;
    WorkbenchUser user{run};
};

} // namespace kelmgz::test
