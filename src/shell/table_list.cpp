#include "shell/table_list.h"

#include "platform/files/file_system.h"
#include "platform/tables/table_files.h"
#include "shell/path_fields.h"

namespace kelmgz::shell {

namespace {

/// Readers expect 100 characters; a longer path widens the field rather than being cut.
constexpr int listedPathWidth = 100;

} // namespace

QStringList tablesOfBase(const Session& session)
{
    return session.folders.puth.isEmpty() ? QStringList() : filesIn(session.folders.puth, "*.dbf");
}

void writeTableList(const Session& session, const QStringList& tables)
{
    QStringList paths;
    for (const QString& path : tables)
        paths << pathForTable(path);
    qsizetype width = listedPathWidth;
    for (const QString& path : paths)
        width = std::max(width, path.size());

    // Written aside whole and put in place, without opening the table that it replaces.
    TableBuilder dir1(session.folders.dfoxus + "dir1.dbf", {Field::character("fiel", static_cast<int>(width))});
    for (const QString& path : paths)
        dir1.append(dir1.blankRow().set("fiel", path));
    dir1.commit();
}

} // namespace kelmgz::shell
