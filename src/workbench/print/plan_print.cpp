/*
 * Prints one institution's plan by sorting its stored rows into sections and handing them to the
 * export engine. Both entry points first go through existingTemplate, so a missing template ends
 * the work with a notice before a plan row is read. printPlan sets the numbered texts, gathers the
 * rows of all plan versions up to the working date into one list, and cuts that list by the start
 * of `kod_ku`. Section 4 is summed across versions; the other sections get a row for each stored
 * one.
 */
#include "workbench/print/plan_print.h"

#include "output/engine/export_engine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "workbench/print/columns_cursor.h"

namespace kelmgz::workbench {
namespace {

constexpr auto planTablePrefix = "PFXD";
constexpr auto signatureTemplate = "Plan_FHD.XLT";
/// Section 1 texts stand in a merged area; a short one is padded so that the spreadsheet wraps it the same way.
constexpr int paddedBelow = 100;

// Only the start of `kod_ku` is compared, so "PFXD1" also takes longer codes that begin with it.
// The rows keep the order they were gathered in.
std::vector<Row> rowsOfSection(const std::vector<Row>& plan, const QString& prefix)
{
    std::vector<Row> rows;
    std::ranges::copy_if(plan, std::back_inserter(rows), [&](const Row& row) {
        return row.text("kod_ku").trimmed().startsWith(prefix, Qt::CaseInsensitive);
    });
    return rows;
}

/// Section 4: one row per row number, the amounts of all versions added up.
output::DataTable summedSection(const std::vector<Row>& rows)
{
    const QStringList texts{"c_2", "c_3", "c_4"};
    const QStringList amounts{"n_5", "n_6", "n_7", "n_8", "n_9", "n_10"};
    output::DataTable table = output::DataTable::withFields(
        {"C_2", "C_3", "C_4", "C_5", "C_6", "C_7", "C_8", "C_9", "C_10", "C_11", "C_12", "C_13", "C_14"});
    // The map puts the rows in ascending order of `i_1`. Texts come from the row met last under a
    // number, while amounts add up: 100 and 50 in `n_5` under number 3 become one row with 150.
    std::map<int, std::pair<Row, std::vector<Decimal>>> byNumber;
    for (const Row& row : rows) {
        auto& [last, sums] = byNumber[row.integer("i_1")];
        last = row;
        sums.resize(amounts.size());
        for (qsizetype i = 0; i < amounts.size(); ++i)
            sums[i] += row.has(amounts[i]) ? row.number(amounts[i]) : Decimal();
    }
    for (const auto& [number, entry] : byNumber) {
        const auto& [last, sums] = entry;
        output::DataRow values;
        values << columnsCursor(texts, {last}).rows.front();
        for (size_t i = 0; i < sums.size(); ++i) {
            values << Value(sums[i]);
            // An empty value follows each of the first four sums, which makes 3 + 6 + 4 = 13
            // values, one for each field from C_2 to C_14.
            if (i + 2 < sums.size())
                values << Value(QString());
        }
        table.rows.push_back(values);
    }
    return table;
}

std::optional<QString> existingTemplate(const Workbench& bench)
{
    // planTemplate counts character positions, hence the code as stored. The name is returned as
    // built, so a caller that needs a path has to apply nameFromCode itself.
    const QString name = planTemplate(storedCode(bench.session(), "gsporg", bench.selection().kod_org));
    if (fileExists(bench.session().folders.puth + nameFromCode(name)))
        return name;
    bench.session().desktop.noticeAndWait("Нет шаблона для печати " + name);
    return {};
}

} // namespace

QString planTemplate(const QString& storedCode)
{
    // Characters 6 to 10 being "678  " give "pfx67800.xlt"; a single blank stays a blank.
    return "pfx" + storedCode.mid(5, 5).replace("  ", "00") + ".xlt";
}

void printPlan(Workbench& bench)
{
    const auto name = existingTemplate(bench);
    if (!name)
        return;
    const Session& session = bench.session();
    const QString kod_org = bench.selection().kod_org;
    output::CExportTableToExcel engine(session, output::EngineVariant::ManyTexts, *name, bench.rdv());
    const int year = session.workplace.grgod;
    engine.SetText(999, QString::number(year));
    engine.SetText(998, QString::number(year + 1));
    engine.SetText(997, QString::number(year + 2));
    const auto institution = session.open("gsporg").find({kod_org});
    engine.SetText(996, institution ? institution->text("org").trimmed() : QString());
    const auto signatures = session.open("ustprint").first([&](const Row& row) {
        return row.text("shablon").trimmed() == signatureTemplate && row.text("kod_org").trimmed() == kod_org;
    });
    // Positions go to texts 800 to 803 and names to 810 to 813; without a signature row none of
    // them is set.
    for (int i = 1; i <= 4 && signatures; ++i) {
        engine.SetText(799 + i, signatures->text("dolg" + QString::number(i)).trimmed());
        engine.SetText(809 + i, signatures->text("fio" + QString::number(i)).trimmed());
    }

    std::vector<Row> plan;
    for (const VersionKey& version : bench.stored().tableVersions(kod_org)) {
        if (version.dv > bench.rdv() || !version.kod_ku.startsWith(planTablePrefix, Qt::CaseInsensitive))
            continue;
        for (const Row& row : bench.stored().rowsOf(version)) {
            if (!row.logical("iskl_print"))
                plan.push_back(row);
        }
    }
    output::DataTable section1 = columnsCursor({"c_2", "", "", "", "", "c_3"}, rowsOfSection(plan, "PFXD1"));
    for (output::DataRow& values : section1.rows) {
        // Index 5 is the place of `c_3` in the field list above, and the two must move together. A
        // text of 30 characters becomes 131 long: itself, 100 blanks and a carriage return.
        const QString text = values[5].text();
        if (text.size() < paddedBelow)
            values[5] = text + QString(paddedBelow, ' ') + '\r';
    }
    engine.SetEnableNull(false);
    engine.addTable("rasd1", section1);
    engine.addTable("rasd3", columnsCursor({"c_2", "", "", "", "", "", "", "", "n_3"}, rowsOfSection(plan, "PFXD3")));
    engine.addTable("rasd4", summedSection(rowsOfSection(plan, "PFXD4")));
    engine.addTable("rasd5", columnsCursor({"c_2", "", "c_3", "c_4", "n_5", "n_6", "n_7", "n_8", "", "n_9", "", "n_10",
                                            "n_11", "n_12", "n_13"},
                                           rowsOfSection(plan, "PFXD5")));
    engine.addTable("rasd6", columnsCursor({"c_2", "", "", "", "c_3", "", "c_4"}, rowsOfSection(plan, "PFXD6")));
    engine.addTable("rasd7", columnsCursor({"c_2", "", "", "", "c_3", "", "c_4"}, rowsOfSection(plan, "PFXD7")));
    engine.SetPath(session.folders.puth, session.folders.dfoxus);
    engine.SetPath(session.folders.puth, session.folders.dfoxus, QString());
    engine.ExportTablesToExel("rasd1,rasd3,rasd4,rasd5,rasd6,rasd7");
}

void openPlanTemplate(Workbench& bench)
{
    if (const auto name = existingTemplate(bench))
        bench.session().desktop.openDocument(resolvePath(bench.session().folders.puth + nameFromCode(*name)));
}

} // namespace kelmgz::workbench
