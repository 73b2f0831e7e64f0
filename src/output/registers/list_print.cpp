/*
 * Prints a departmental list by building two tables in memory and handing them, with a title, to
 * the export engine; it also opens the same template for editing. The main rows come first and get
 * the department's name as an extra last field. The grouped table is then folded from them and
 * inherits that field. The title comes last, as it depends on the grouped table's first row.
 */
#include "output/registers/list_print.h"

#include "output/engine/export_engine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::output {
namespace {

constexpr auto listTemplate = "perehen.xlt";
constexpr int titleSlot = 35;

/// Rows with a number `npp` only add further indicators to a main row.
DataTable mainRows(const Session& session, const Table& list)
{
    QHash<QString, QString> departments;
    session.open("gspved", Access::ReadOnly).scan([&](const Row& row) {
        departments[row.text("kod").trimmed()] = row.text("imp");
    });
    DataTable cur22 = DataTable::of(list, {.filter = [](const Row& row) { return row.value("npp").isEmpty(); }});
    cur22.fields += Field::memo("im_ved");
    const int department = list.layout().indexOf("kod_ved");
    // Each row gains one value to match the field added above; a code that the department register
    // lacks gives an empty text.
    for (DataRow& row : cur22.rows)
        row += departments.value(row[department].text().trimmed());
    return cur22;
}

// Groups through a sorted map, so the result is ordered by `kod`. Rows with the codes 7, 5, 7 give
// two rows: 5 with `i_1` = 1, then 7 with `i_1` = 2 and both institutions joined. Positions taken
// from `layout` hold here because the added field stands behind the stored ones.
DataTable byRegistryNumber(const DataTable& cur22, const Layout& layout)
{
    std::map<Value, std::vector<const DataRow*>> groups;
    for (const DataRow& row : cur22.rows)
        groups[row[layout.indexOf("kod")]].push_back(&row);
    const auto joined = [&](const std::vector<const DataRow*>& rows, const char* field) {
        QStringList texts;
        for (const DataRow* row : rows)
            texts += row->at(layout.indexOf(field)).text().trimmed();
        return texts.join(',');
    };

    DataTable ann{cur22.fields};
    for (const auto& [kod, rows] : groups) {
        DataRow& row = ann.rows.emplace_back(*rows.front());
        row[layout.indexOf("i_1")] = ann.rowCount();
        row[layout.indexOf("c_20_mem")] = joined(rows, "im_org");
        row[layout.indexOf("c_21_mem")] = joined(rows, "kod_org");
    }
    return ann;
}

QString printedTitle(QString title, const DataTable& ann, const InstallationSettings& installation)
{
    QString words =
        "Ведомственный перечень муниципальных услуг (работ), оказываемых (выполняемых) муниципальными учреждениями";
    // The row with the lowest registry number decides for the whole list; an empty list has no
    // department and gets no place name.
    const QString department = ann.rows.empty() ? QString() : ann.rows.front()[ann.find("kod_ved")].text().trimmed();
    if (!department.isEmpty() && department == installation.listPlaceDepartment)
        words += ' ' + installation.listPlace;
    return title.replace("ВЕДОМСТВЕННЫЙ ПЕРЕЧЕНЬ УСЛУГ И РАБОТ", words);
}

} // namespace

void printDepartmentalList(const Session& session, const QString& tableName, const QString& title)
{
    const Table list = session.open(tableName, Access::ReadOnly);
    DataTable cur22 = mainRows(session, list);
    const DataTable ann = byRegistryNumber(cur22, list.layout());

    CExportTableToExcel engine(session, EngineVariant::ManyTexts, listTemplate, session.rdv);
    engine.SetText(titleSlot, printedTitle(title, ann, session.installation));
    engine.SetPath(session.folders.puth, session.folders.dfoxus);
    // Moved only now: `ann` was built from these rows above.
    engine.addTable("cur22", std::move(cur22));
    engine.addTable("ann", ann);
    engine.setCurrentTable(ann);
    engine.ExportTablesToExel();
}

void editListTemplate(const Session& session)
{
    const QString path = resolvePath(session.folders.puth + listTemplate);
    if (!fileExists(path))
        session.desktop.stop("Нет шаблона");
    else if (!session.desktop.startProgram("soffice", {"-o", path})) // opened plainly, a template gives a new document
        session.desktop.openDocument(path);
}

} // namespace kelmgz::output
