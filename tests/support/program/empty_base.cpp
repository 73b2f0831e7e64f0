/*
 * Gives a test an empty database in a temporary folder, with a session pointing at it. Rows go in
 * through appendRow, directly or by table name through add, and rowTexts reads them back as text
 * for comparison.
 */
#include "support/program/empty_base.h"

#include "base/container.h"
#include "platform/files/file_system.h"

namespace kelmgz::test {

// Fields that are not named keep what blankRow gave them.
RecordNumber appendRow(Table& table, const FieldValues& values)
{
    Row row = table.blankRow();
    for (const auto& [field, value] : values)
        row.set(field, value);
    return table.append(row);
}

QStringList rowTexts(const Table& table, const QStringList& fields)
{
    QStringList texts;
    table.scan(
        [&](const Row& row) {
            QStringList parts;
            for (const Value& value : row.values(fields))
                parts.append(value.toText());
            // A row marked deleted is listed too, with a star in front: "*A1|5" for the values A1
            // and 5.
            texts.append((row.isDeleted() ? "*" : "") + parts.join('|'));
        },
        Deleted::Shown);
    return texts;
}

EmptyBaseTest::EmptyBaseTest()
{
    session.folders.dfoxus1 = folder.path();
    session.folders.dfoxus = makeFolder(folder.path("work"));
    session.folders.puth = makeFolder(folder.path("data"));
    session.folders.puadm = makeFolder(folder.path("admin"));
    session.workplace = {.grgod = 2027, .grparol = "MIRHAL", .machine = "PC # user"};
    // Comes last because it needs the data folder made above.
    createDatabase(session.folders.puth);
}

RecordNumber EmptyBaseTest::add(const QString& name, const FieldValues& values) const
{
    Table target = table(name);
    return appendRow(target, values);
}

} // namespace kelmgz::test
