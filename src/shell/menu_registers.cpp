#include "shell/menu_registers.h"

#include "base/schema.h"
#include "platform/files/paths.h"
#include "platform/tables/table_files.h"

namespace kelmgz::shell {

namespace {

QString promptOf(const SchemaListItem& sphere)
{
    return sphere.code == "b" ? "Деятельность в области гидрометеорологии" : sphere.name;
}

/// A list that is not among the tables, like one that cannot be read, has none. Most lists are empty, and their
/// headers say so.
bool hasRows(const QStringList& tables, const QString& table)
{
    const QString fileName = table + ".dbf";
    const auto listed = std::ranges::find_if(
        tables, [&](const QString& path) { return fileNameOf(path).compare(fileName, Qt::CaseInsensitive) == 0; });
    try {
        return listed != tables.end() && !headerSaysEmpty(*listed) && Table::open(*listed, Access::ReadOnly).any();
    } catch (const Error&) {
        return false; // the failure is reported when the list is opened
    }
}

} // namespace

QString worded(QString text, const Wording& wording)
{
    return text.replace("{gmuz1}", wording.gmuz1).replace("{gmuz}", wording.gmuz).replace("{gmuz_u}", wording.gmuz_u);
}

QList<MenuRegister> departmentalLists(const QStringList& tables)
{
    QList<MenuRegister> items;
    for (const SchemaListItem& sphere : spheres()) {
        const QString table = "gspervm" + sphere.code;
        const QString mark = hasRows(tables, table) ? "!" : "";
        const QString promptGap = sphere.code == "v" ? "  " : " ";
        const QString titleGap = QString("abv").contains(sphere.code) ? " " : "";
        items.append({" -  " + mark + promptGap + promptOf(sphere), table, "kod+kod_ved+kod_org+npp",
                      "ВЕДОМСТВЕННЫЙ ПЕРЕЧЕНЬ УСЛУГ И РАБОТ в сфере " + titleGap + '"' + sphere.name + "\"."});
    }
    return items;
}

QList<MenuRegister> basicLists()
{
    QList<SchemaListItem> ordered = spheres();
    // Forestry comes two places later than among the departmental lists.
    const qsizetype forestry = std::ranges::find(ordered, "l", &SchemaListItem::code) - ordered.begin();
    ordered.move(forestry, forestry + 2);

    QList<MenuRegister> items;
    for (const SchemaListItem& sphere : ordered) {
        const QString name = sphere.code == "c" ? sphere.name + ' ' : sphere.name;
        items.append({" -  " + promptOf(sphere), "gsperb" + sphere.code, "kod",
                      "БАЗОВЫЙ ПЕРЕЧЕНЬ УСЛУГ И РАБОТ в сфере \"" + name + "\"."});
    }
    return items;
}

} // namespace kelmgz::shell
