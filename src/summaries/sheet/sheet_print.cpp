#include "summaries/sheet/sheet_print.h"

#include "output/engine/export_engine.h"

namespace kelmgz::summaries {
namespace {

constexpr int stackedColumn = 5;
constexpr int blankRows = 20;

Table emptyPlainTable(const Table& egrl)
{
    Fields fields = egrl.layout().fields();
    fields.removeIf([](const Field& field) { return field.name == "klient" || field.name == "dv"; });
    return Table::inMemory(fields, {}, "q11");
}

} // namespace

Table plainPrintTable(const Table& egrl, const View& view)
{
    Table q11 = emptyPlainTable(egrl);
    for (const Row& row : egrl.rows({view.filter, {{"i_1"}}, view.deleted}))
        q11.append(q11.blankRow().copyFrom(row));
    return q11;
}

Table stackedPrintTable(const Table& egrl, const Table& descriptions, Deleted deleted)
{
    Fields columns;
    QMap<int, QString> fieldOfColumn;
    QStringList extras;
    descriptions.scan([&](const Row& description) {
        const int kol = description.integer("kol");
        const QString field = description.text("fil").trimmed().toLower();
        if (kol == 0 || !egrl.layout().has(field))
            return;
        if (fieldOfColumn.contains(kol)) {
            extras << field;
        } else {
            fieldOfColumn.insert(kol, field);
            // Whatever its own type, the stacked column takes the texts of others.
            columns << (kol == stackedColumn ? Field::character(field, 254) : egrl.layout().field(field));
        }
    });
    if (columns.isEmpty())
        throw Error("В описании ЕГРЮЛ не указаны колонки отчета.");

    Table q11 = Table::inMemory(columns, {}, "q11");
    for (const Row& row : egrl.rows({.order = {{"i_1"}}, .deleted = deleted})) {
        q11.append(q11.blankRow().copyFrom(row));
        for (const QString& extra : fieldOfColumn.contains(stackedColumn) ? extras : QStringList())
            q11.append(q11.blankRow().setCut(fieldOfColumn[stackedColumn], row.value(extra).toText()));
    }
    return q11;
}

Table blankPrintTable(const Table& egrl)
{
    Table q11 = emptyPlainTable(egrl);
    for (int number = 1; number <= blankRows; ++number)
        q11.append(q11.blankRow().set("i_1", number));
    return q11;
}

void printSheet(const Session& session, const QString& templateName, const Table& q11, QDate rdv)
{
    using namespace output;
    if (!fetchTemplate(session, templateName, "для формирования отчета"))
        return;
    CExportTableToExcel engine(session, EngineVariant::Standard, templateName, rdv);
    engine.SetPath(session.folders.dfoxus, session.folders.dfoxus);
    engine.SetName(templateName, templateName);
    engine.addTable("q11", DataTable::of(q11));
    engine.ExportTablesToExel();
}

} // namespace kelmgz::summaries
