#include "workbench/site/site_copy.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz::workbench {
namespace {

QString siteName(const QString& field)
{
    if (field == "c_2")
        return "im";
    return columnOfField(field) == 3 ? "str_num" : field;
}

} // namespace

void writeSiteCopy(const Session& session, const WorkingTable& table)
{
    const QString folder = resolveFolder(session.settings.vvvgmu);
    if (!folderExists(folder))
        return;
    Fields fields{Field::date("dv"), Field::character("inn", 12)};
    QStringList sources;
    for (Field field : table.layout().fields().mid(1)) {
        if (field.name.startsWith("c_") || field.name.startsWith("n_")) {
            sources << std::exchange(field.name, siteName(field.name));
            fields << field;
        }
    }
    TableBuilder copy(folder + nameFromCode(table.version().kod_ku) + ".dbf", fields);
    for (const Row& row : table.liveRows()) {
        if (row.logical("iskl_print"))
            continue;
        Row line = copy.blankRow().set("dv", table.version().dv).set("inn", table.version().kod_org);
        for (const QString& source : sources)
            line.set(siteName(source), row.value(source));
        copy.append(line);
    }
    copy.commit();
}

} // namespace kelmgz::workbench
