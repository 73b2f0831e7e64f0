/*
 * Shows the findings of a row check in up to two successive grids and, if the second is accepted,
 * has the saved rows renumbered. checkSavedRows() runs the comparison once, and showFindings()
 * holds up its caller until the grid is closed. findingsView() decides whether all findings appear
 * or one for each institution and date.
 */
#include "directories/templates/ui/row_check_views.h"

#include "directories/templates/row_check.h"
#include "platform/values/dates.h"

#include <QFileInfo>
#include <QSet>

namespace kelmgz::directories {

namespace {

enum class Detail { EveryRow, OnePerVersion };

View findingsView(const Table& findings, Detail detail)
{
    View view{.order = {{"kod_org"}, {"dv"}}};
    if (detail == Detail::EveryRow)
        return view;
    QSet<QString> versions;
    QSet<RecordNumber> firstRows;
    findings.scan([&](const Row& row) {
        const QString version = row.text("kod_org") + '\n' + formatDate(row.date("dv"));
        // The first row scanned for an institution and date represents the others: five findings
        // that share both leave one record number here.
        if (!versions.contains(version))
            firstRows.insert(row.recordNumber());
        versions.insert(version);
    });
    // The set is captured by copy because the filter outlives this call.
    view.filter = [firstRows](const Row& row) { return firstRows.contains(row.recordNumber()); };
    return view;
}

ViewExit showFindings(const Browsing& browsing, Table& findings, bool withNames, const QString& title, Detail detail)
{
    GridColumns columns{
        {.field = "i_1", .caption = "Из схемы"},
        {.field = "gu_i_1", .caption = "В базе"},
        {.field = "scst", .caption = "Код строки"},
        {.field = "dv", .caption = "Дата ввода"},
        {.field = "kod_org", .caption = "Код учреждения", .characters = 12},
        {.field = "kod_ku", .caption = "Код таблицы", .characters = 10},
        {.field = "klient", .caption = "Клиент"},
    };
    if (withNames)
        columns +=
            GridColumns{{.field = "basa", .caption = "Строка в базе"}, {.field = "cxema", .caption = "Строка в схеме"}};
    TableView view(browsing.session, browsing.workspace, findings,
                   {.name = "nkont", .title = title, .columns = columns, .view = findingsView(findings, detail)});
    const auto proc_ind = [&] {
        // Flips the level of detail and rebuilds the view from the whole table. `detail` is
        // captured by reference, which holds because run() returns before the parameter goes out
        // of scope.
        detail = detail == Detail::EveryRow ? Detail::OnePerVersion : Detail::EveryRow;
        view.grid().model().setView(findingsView(findings, detail));
    };
    view.grid().bindKey(Qt::ALT | Qt::Key_I, proc_ind);
    view.offer(Tool::Exit, [&] { view.finish(ViewExit::Abandoned); }); // only Ctrl+W writes
    return view.run();
}

} // namespace

void checkSavedRows(const Browsing& browsing, const Scheme& scheme, const Table& rowTemplate, bool offersRenumbering)
{
    RowCheck check = scst_i_1(browsing.session, scheme, rowTemplate);
    const bool withNames = rowTemplate.layout().has("c_2");
    // The result is not used: however this grid is closed, these rows are not renumbered.
    if (check.unknown.recordCount() > 0)
        showFindings(browsing, check.unknown, withNames, "Контроль строк. Нет в схеме. Alt-i -отменить индекс",
                     Detail::EveryRow);
    if (!offersRenumbering || check.renumbered.recordCount() == 0)
        return;

    const QDateTime changed = QFileInfo(rowTemplate.path()).lastModified();
    const QString title = "Контроль строк. Ctrl-W записать из схемы. Alt-i -отменить индекс" + rowTemplate.path()
                          + "  от " + formatDate(changed.date()) + ' ' + formatTime(changed.time());
    if (showFindings(browsing, check.renumbered, withNames, title, Detail::OnePerVersion) != ViewExit::Accepted)
        return;
    // Takes the whole table, not just the rows on show: with one row visible per institution and
    // date, the hidden findings are renumbered too. A message of 3 out of 5 means that two saved
    // rows were deleted or no longer matched.
    const int replaced = renumberSavedRows(browsing.session, check.renumbered);
    browsing.session.desktop.noticeAndWait(
        QString("Выполнена замена %1 из %2").arg(replaced, 10).arg(check.renumbered.recordCount(), 10));
}

} // namespace kelmgz::directories
