#include "workbench/site/site_converter.h"

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace kelmgz::workbench {
namespace {

QChar openPart(const Workbench& bench)
{
    return bench.node() ? bench.node()->part() : part::general;
}

/// Both give no arguments, having told the user, when the file to convert is missing.
QStringList planArguments(const Workbench& bench, const QString& folder)
{
    if (fileExists(folder + "PFXD5.dbf"))
        return {folder.chopped(1), QString(bench.selection().kod_org).remove(' '), "pfxd"};
    bench.session().desktop.noticeAndWait("Нет файла с ПФХД !");
    return {};
}

QStringList assignmentArguments(const Workbench& bench, const QString& folder)
{
    const Selection& selection = bench.selection();
    const auto workbookOf = [&](const QString& code) {
        return resolvePath(folder + nameFromCode("zmz" + code + ".xls"));
    };
    const bool ofGroup = !selection.kod_gru.isEmpty() && fileExists(workbookOf(selection.kod_gru));
    const QString workbook =
        workbookOf(ofGroup ? selection.kod_gru : storedCode(bench.session(), "gsporg", selection.kod_org).mid(3, 5));
    if (!fileExists(workbook)) {
        bench.session().desktop.noticeAndWait("Нет файла МЗ " + workbook);
        return {};
    }
    bench.session().desktop.inform("Информация о МЗ сохранена в \n" + shownPath(folder));
    const auto institution = bench.session().open("gsporg").find({selection.kod_org});
    return {workbook, institution ? institution->text("inn").remove(' ') : QString(), "gmz"};
}

} // namespace

bool canConvertForSite(const Workbench& bench)
{
    return bench.hasInstitution() && openPart(bench) != part::appendices && openPart(bench) != part::plan
           && folderExists(bench.session().settings.vvvgmu);
}

void convertForSite(Workbench& bench)
{
    const Session& session = bench.session();
    const bool isPlan = openPart(bench) == part::site;
    if (isPlan && !bench.forOfficialSite)
        return;
    const QStringList arguments =
        (isPlan ? planArguments : assignmentArguments)(bench, resolveFolder(session.settings.vvvgmu));
    if (arguments.isEmpty())
        return;
    const QString converter = resolvePath(session.folders.dfoxus1 + "Parser/bin/Debug/parser.exe");
    if (fileExists(converter) && session.desktop.startProgram(converter, arguments))
        bench.forOfficialSite = false;
    else
        session.desktop.warn("Выполните установку дополнительного ПО", "Внимание!");
}

} // namespace kelmgz::workbench
