#include "shell/menu_registers.h"

#include "base/schema.h"

namespace kelmgz::shell {

namespace {

QString promptOf(const SchemaListItem& sphere)
{
    return sphere.code == "b" ? "Деятельность в области гидрометеорологии" : sphere.name;
}

/// A list that is missing, like one that cannot be read, has none.
bool hasRows(const Session& session, const QString& table)
{
    try {
        return Table::open(session.tablePath(table), Access::ReadOnly).first().has_value();
    } catch (const Error&) {
        return false; // the failure is reported when the list is opened
    }
}

} // namespace

QString worded(QString text, const Wording& wording)
{
    return text.replace("{gmuz1}", wording.gmuz1).replace("{gmuz}", wording.gmuz).replace("{gmuz_u}", wording.gmuz_u);
}

QList<MenuRegister> departmentalLists(const Session& session)
{
    QList<MenuRegister> items;
    for (const SchemaListItem& sphere : spheres()) {
        const QString table = "gspervm" + sphere.code;
        const QString mark = hasRows(session, table) ? "!" : "";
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
