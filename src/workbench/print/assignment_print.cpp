/*
 * Turns one print order into a file and opens it. printAssignment settles the template, the
 * working date and the way out, then runs a chain: the layout is built from the bench, the
 * template is filled by the export engine, and the layout's lines are rendered below the template
 * on the first sheet. Stops and cancelled steps end in an empty outcome. The bench is shared
 * state: a print may move its working date, and it clears and sets the record of the last printed
 * sheet, so the order of the steps matters.
 */
#include "workbench/print/assignment_print.h"

#include "base/stored_workbook.h"
#include "output/engine/export_engine.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/workbook/html.h"
#include "workbench/print/assignment_sheet.h"

namespace kelmgz::workbench {
namespace {

constexpr auto stopTitle = "Прерывание.";
constexpr auto printedName = "zadanie3";

// Gives trimmed text, and empty text both for a missing row and for a missing field, so callers
// chain fallbacks on isEmpty() alone.
QString fieldOf(const std::optional<Row>& row, const QString& field)
{
    return row && row->has(field) ? row->text(field).trimmed() : QString();
}

/// The template of the node that covers the open one, else the first.
PrintTemplate templateFor(const Workbench& bench, const PrintTemplate& chosen)
{
    // An order that names a template file stands as it is. With no template in the tree either,
    // the result has an empty `sh_exl`, which printAssignment takes as the signal to stop.
    if (!chosen.sh_exl.isEmpty())
        return chosen;
    const QList<PrintTemplate> templates = printTemplates(bench.tree());
    return templates.isEmpty() ? PrintTemplate() : templates.first();
}

bool isWholeAssignment(const PrintTemplate& chosen)
{
    return chosen.kod.trimmed() == keyPrefix + part::general;
}

/// Text slots of the template's parameter table: column 4 names the slot, column 3 holds the text.
void addParameterTexts(const Workbench& bench, const QString& shablon, QMap<int, QString>& texts)
{
    // When several outline rows share the template, the last one with a filled `sh_param` decides
    // the table.
    QString code;
    for (const OutlineRow& row : bench.items().outline().rows()) {
        if (sameCode(row.sh_exl, shablon) && row.row.has("sh_param") && !row.row.text("sh_param").trimmed().isEmpty())
            code = row.row.text("sh_param").trimmed();
    }
    if (code.isEmpty())
        return;
    for (const VersionKey& version : bench.stored().tableVersions(bench.selection().kod_org)) {
        // Versions dated after the working date are left out. The remaining ones are laid over
        // each other slot by slot, so a slot missing from a later-read version keeps the text of
        // an earlier-read one.
        if (!sameCode(version.kod_ku, code) || version.dv > bench.rdv())
            continue;
        for (const Row& row : bench.stored().rowsOf(version)) {
            // A cell "<TEXT12>" becomes "<text12>", then "12", and fills slot 12. Anything that
            // leaves no positive whole number, such as an empty cell or a heading, gives 0 or less
            // and is skipped.
            QString slot = fieldOf(row, "c_4").toLower();
            slot.remove("<text").remove('>');
            if (const int number = slot.trimmed().toInt(); number > 0)
                texts[number] = fieldOf(row, "c_3");
        }
    }
}

workbook::Workbook* fillTemplate(const Workbench& bench, output::CExportTableToExcel& engine, const QString& shablon,
                                 const PrintLayout& layout)
{
    // The texts go to the engine before the export, which is what fills the template. KeepOpen
    // leaves the workbook open for the caller, who still has lines to add and must save before
    // quitting the engine.
    const QMap<int, QString> texts = templateTexts(bench, shablon, layout);
    for (auto text = texts.begin(); text != texts.end(); ++text)
        engine.SetText(text.key(), text.value());
    const Session& session = bench.session();
    engine.SetPath(session.folders.dfoxus, session.folders.dfoxus);
    engine.SetName(shablon, printedName);
    return engine.ExportTablesToExel({}, output::Finish::KeepOpen);
}

void storeProtected(const Session& session, workbook::Workbook& book, const QString& path)
{
    // Protection comes before the save so that the file carries it. The save goes to a name beside
    // the target and is moved over afterwards: if writing fails halfway, the workbook stored under
    // `path` is still untouched.
    book.sheet(1).protect(session.installation.sheetPassword);
    makeFolder(QFileInfo(path).absolutePath());
    const QString aside = path + ".new";
    book.save(aside);
    movePath(aside, path);
}

/// A working date without data for what is printed moves to the latest date that has some, and stays there.
void moveToDateWithData(Workbench& bench, const PrintTemplate& chosen)
{
    // For the whole assignment, or with no node open, items of every part up to the works count;
    // otherwise only those of the open node's part.
    const QChar printed = isWholeAssignment(chosen) || !bench.node() ? part::general : bench.node()->part();
    const auto counts = [&](const OutlineNode& node) {
        return node.isItem && node.stored
               && (printed == part::general ? node.part() <= part::works : node.part() == printed);
    };
    QDate latest;
    for (const OutlineNode& node : bench.tree()) {
        if (!counts(node))
            continue;
        // One counted item at the working date is enough to leave the date alone.
        if (node.version.dv == bench.rdv())
            return;
        // An invalid QDate sorts before every valid one, so the first counted item replaces it. If
        // nothing counts, it stays invalid and the date is not moved.
        latest = std::max(latest, node.version.dv);
    }
    if (latest.isValid())
        bench.setDate(latest);
}

/// The sizes that the user kept from an earlier print of the template for the institution, unless its settings say
/// to leave them.
std::optional<Variables> savedLayout(const Workbench& bench, const PrintTemplate& chosen, const PrintSettings& settings)
{
    const QString file = sheetLayoutFile(bench.session(), bench.selection().kod_org, chosen.sh_exl);
    if (settings.ignoresSavedLayout || !fileExists(file))
        return std::nullopt;
    return Variables::load(file);
}

} // namespace

Approval assignmentApproval(const Workbench& bench)
{
    for (const OutlineNode& node : bench.tree()) {
        if (node.isItem && node.outline.listsServices() && node.version.dv == bench.rdv() && !node.isTable())
            return node.approval;
    }
    return {};
}

// Built in layers, where a later layer replaces a slot even with an empty text. If the template's
// own rule fills slot 2 and a table cell also assigns slot 2, the cell's text prints, unless the
// parameter table names slot 2 as well.
QMap<int, QString> templateTexts(const Workbench& bench, const QString& shablon, const PrintLayout& layout)
{
    const Session& session = bench.session();
    const std::optional<Row>& institution = layout.institution;
    const std::optional<Row>& department = layout.department;
    const QString name = shablon.toLower();
    QMap<int, QString> texts;
    texts[1] = fieldOf(institution, name == "zadanie_tl.xlt" ? "org_mem" : "org");
    if (texts[1].isEmpty())
        texts[1] = fieldOf(institution, "korg");
    if (name == "zadanie_tl.xlt") {
        const auto settings = settingsRow(session.open("ustprint"), shablon, bench.selection().kod_org);
        texts[2] = fieldOf(settings, "fio1");
        texts[3] = fieldOf(settings, "fio2");
        texts[6] = fieldOf(settings, "dolg1");
        texts[7] = fieldOf(settings, "dolg2");
        for (const OutlineRow& row : bench.items().outline().rows()) {
            if (row.kodur == "03")
                texts[4] = fieldOf(row.row, "const");
        }
        texts[5] = "МУНИЦИПАЛЬНОЕ ЗАДАНИЕ № " + fieldOf(institution, "npu");
    } else if (name == "sogl.xlt" || name == "sogl1.xlt") {
        texts[2] = fieldOf(department, "im");
        texts[3] = fieldOf(department, "fio_r");
        texts[4] = fieldOf(department, "de_osn");
        texts[5] = fieldOf(institution, "org");
        texts[6] = fieldOf(institution, "fio_r");
        texts[7] = fieldOf(institution, "de_osn");
    }
    texts[8] = bench.node() && bench.node()->isItem ? bench.node()->im_gu : QString();
    texts.insert(layout.texts);
    addParameterTexts(bench, shablon, texts);
    return texts;
}

PrintOutcome printAssignment(Workbench& bench, const PrintOrder& order)
{
    Session& session = bench.session();
    Desktop& desktop = session.desktop;
    // The workbook of the previous print is done with: from now on the layout button keeps the screen's layout.
    bench.printed.reset();
    if (!bench.rdv().isValid()) {
        desktop.stop("Не указана дата.", stopTitle);
        return {};
    }
    if (!bench.hasInstitution()) {
        desktop.stop("Не выбрано учреждение.", stopTitle);
        return {};
    }
    const PrintTemplate chosen = templateFor(bench, order.chosen);
    if (chosen.sh_exl.isEmpty()) {
        desktop.stop("Нет шаблона для печати", stopTitle);
        return {};
    }
    const Selection& selection = bench.selection();
    // Must run before the approval is looked up and the layout is built, since both read the
    // working date.
    moveToDateWithData(bench, chosen);
    const bool fromTheTop = !bench.node() || bench.node()->part() == part::general;
    // An approved assignment is opened from its stored file only when the whole of it is asked for
    // from the top. An order with `storedName` has to produce that file, so it skips this; a
    // missing file falls through to a fresh print.
    if (isWholeAssignment(chosen) && fromTheTop && !order.storedName) {
        const Approval approval = assignmentApproval(bench);
        if (approval.isApproved()) {
            const QString path = storedWorkbookPath(
                session, selection.kod_ved, storedWorkbookName(selection.kod_org, approval.npu, approval.gotov));
            if (fileExists(path)) {
                desktop.openDocument(path);
                return {path, true};
            }
        }
    }
    if (!output::fetchTemplate(session, chosen.sh_exl, "для формирования отчета\n" + chosen.im))
        return {};

    PrintLayout layout;
    const PrintRequest request{chosen.kod, chosen.sh_exl, order.approval, order.yearToDate || bench.isYearToDate()};
    const bool built = guarded(desktop, [&] {
        layout = assignmentLayout(
            bench, request, [&](const QString& text, const QString& title) { return desktop.confirm(text, title); });
    });
    if (!built || bench.forOfficialSite)
        return {};
    // A template of its own, such as a title page, may have nothing to add; the whole assignment always has.
    if (layout.lines.isEmpty() && isWholeAssignment(chosen)) {
        desktop.stop("Задание не сформировано.", stopTitle);
        return {};
    }

    output::CExportTableToExcel engine(session, output::EngineVariant::Standard, chosen.sh_exl, bench.rdv());
    workbook::Workbook* book = fillTemplate(bench, engine, chosen.sh_exl, layout);
    if (!book)
        return {};
    workbook::Sheet& sheet = book->sheet(1);
    // The lines start two rows below the template's last row: if that is row 12, row 13 stays
    // blank and writing begins at 14.
    const RenderedSheet rendered =
        renderLayout(sheet, layout, sheet.lastRow() + 2, request.today, savedLayout(bench, chosen, layout.settings));
    book->activeSheet = 1;

    PrintOutcome outcome;
    const bool done = guarded(desktop, [&] {
        // `storedName` is tested first and so outranks the target.
        if (order.storedName) {
            outcome.path = storedWorkbookPath(session, selection.kod_ved, *order.storedName);
            storeProtected(session, *book, outcome.path);
        } else if (order.target == PrintTarget::WordProcessor) {
            outcome.path = session.folders.dfoxus + printedName + ".html";
            workbook::saveAsHtml(*book, outcome.path);
        } else {
            outcome.path = session.folders.dfoxus + printedName + ".xls";
            // Throwing inside guarded() makes a refusal to clear the old work file end like a
            // failed save, so the engine below is still quit.
            if (!output::eraseWorkFile(session, QString(printedName) + ".xls"))
                throw Cancelled();
            book->save(outcome.path);
        }
    });
    // Runs whether or not the save succeeded, and before the document is opened. `book` and
    // `sheet` are not used after this; `rendered` holds plain numbers of its own.
    engine._quit_Excel_File();
    // `outcome.path` is set before the writing, so after a failure a fresh empty outcome is
    // returned instead of naming a file that may not exist.
    if (!done)
        return {};
    desktop.openDocument(outcome.path);
    if (order.target == PrintTarget::Spreadsheet)
        bench.printed = PrintedSheet{outcome.path, chosen.sh_exl, rendered.columns};
    return outcome;
}

} // namespace kelmgz::workbench
