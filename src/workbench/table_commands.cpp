/*
 * Carries out the commands that recalculate and fill the open table. Rows are copied out of the
 * working table, calculated, and put back as a whole, after which `rowsChanged` is emitted.
 * `fillTable` creates rows for an empty table and recalculates any other in Fill mode. It and
 * `createRows` use the open table without a check, so a table must be open when they are called.
 */
#include "workbench/table_commands.h"

#include "workbench/calculation/recalculation.h"
#include "workbench/table/saved_sources.h"

namespace kelmgz::workbench {
namespace {

// Built anew for each calculation, since it keeps what it has read. It refers to the table's
// scheme, which must not be replaced while the sources are in use.
SavedSources sourcesOf(const Workbench& bench)
{
    return {{bench.session(), bench.stored(), bench.items().schemes(), bench.budget()},
            bench.table()->scheme(),
            bench.selection(),
            bench.rdv()};
}

TableContext contextOf(const Workbench& bench, LinkMode mode)
{
    // `edit.writesBack` turns the last value of the context off in any mode; otherwise Fill mode,
    // `svod_gor` or editing turns it on.
    const bool fills = mode == LinkMode::Fill || bench.table()->scheme().svod_gor();
    return {bench.version(), part::hasServices(bench.node()->part()),
            !bench.edit.writesBack && (fills || bench.isEditing())};
}

void tell(Desktop& desktop, const QList<Problem>& problems)
{
    for (const Problem& problem : problems)
        desktop.stop(problem.text, problem.title);
}

void report(Workbench& bench, const Recalculated& result, LinkMode mode)
{
    Desktop& desktop = bench.session().desktop;
    tell(desktop, result.links.problems + result.formulaProblems);
    if (mode == LinkMode::Fill && !result.links.deadLinks.isEmpty())
        desktop.warn("Не найдена таблица или колонка, на которую указывает связь:\n"
                         + result.links.deadLinks.mid(0, 10).join('\n'),
                     "Внимание!");
    for (const int number : result.rowsWithBadText)
        desktop.notice(QString("Ошибка формулы в строке %1").arg(number), 200);
    // While the table is being edited or `korr_sxem` is off, the flag stays set for a later
    // report. Once the user is told, it is cleared so that the reminder is not repeated.
    if (bench.schemeChanged && !bench.isEditing() && bench.table()->scheme().flag("korr_sxem")) {
        bench.schemeChanged = false;
        desktop.inform("\n\nСхема была изменена. Выполните запись данных.", "Внимание!");
    }
    desktop.notice("Схема обновлена. Итоги пересчитаны.");
}

} // namespace

bool canRecalculate(const Workbench& bench)
{
    // Having no record is fine; a closed one forbids recalculation.
    return bench.table() && bench.panel != Panel::ControlStatement && !(bench.record() && bench.record()->isClosed());
}

bool recalculateTable(Workbench& bench, LinkMode mode)
{
    // Having nothing to calculate counts as success, and no signal is emitted.
    if (bench.isYearToDate() || !bench.table() || bench.table()->isEmpty())
        return true;
    emit bench.aboutToRecalculate();
    WorkingTable& table = *bench.table();
    const auto templateRows = table.templateRows();
    if (templateRows)
        table.makeRoomFor(*templateRows);
    SavedSources sources = sourcesOf(bench);
    const Recalculated result =
        recalculate({table.scheme(), templateRows, sources, contextOf(bench, mode), mode, table.consolidatedColumns()},
                    table.liveRows());

    // The calculation worked on a copy, and `replaceRows` fills a table aside before swapping it
    // in. An exception up to this point leaves the old rows and the flags below untouched.
    table.replaceRows(result.rows);
    table.hasLinks = result.hasLinks;
    bench.schemeChanged |= result.reshaped;
    bench.edit.tableChanged |= result.links.changedValues && mode == LinkMode::Fill && bench.isEditing();
    emit bench.rowsChanged();
    report(bench, result, mode);
    // Link problems have been shown to the user but do not count as failure.
    return result.formulaProblems.isEmpty();
}

void applyChangedScheme(Workbench& bench)
{
    if (!bench.rereadScheme())
        return;
    bench.session().desktop.notice("Выполняется обновление параметров и пересчет итогов.", 1000);
    if (canRecalculate(bench))
        recalculateTable(bench);
}

bool canFill(const Workbench& bench)
{
    // A table of an institution can be filled only while it is being edited; one without an
    // institution needs no editing.
    if (!canRecalculate(bench) || (bench.hasInstitution() && !bench.isEditing()))
        return false;
    const WorkingTable& table = *bench.table();
    return table.isEmpty() || (table.hasLinks && !table.scheme().svod_gor());
}

void fillTable(Workbench& bench, const DateChooser& chooseDate)
{
    if (bench.table()->isEmpty())
        createRows(bench, chooseDate);
    else
        recalculateTable(bench, LinkMode::Fill);
}

void createRows(Workbench& bench, const DateChooser& chooseDate)
{
    WorkingTable& table = *bench.table();
    // Noted now, because `changeRows` below gives the table its rows.
    const bool wasEmpty = table.isEmpty();
    const bool expands = table.scheme().svod_gor();
    // A refusal throws here, before `CarryOver` can ask for a date.
    std::vector<Row> rows = firstRows(bench.session(), bench.stored(), table);
    const CarryOver carryOver(bench.session(), bench.stored(), bench.tree(), table, chooseDate);
    if (expands) {
        SavedSources sources = sourcesOf(bench);
        drugie_tab(table.scheme(), rows, sources, contextOf(bench, LinkMode::Fill), LinkMode::Fill);
    } else {
        carryOver.applyTo(rows);
    }
    changeRows(bench, rows);
    // The rows of a table that was empty come from templates, so its linked values still have to
    // be fetched in Fill mode.
    if (bench.version().kod_gu.isEmpty())
        recalculateTable(bench, wasEmpty ? LinkMode::Fill : LinkMode::Check);
    // With `svod_gor` the carried values go in last. The rows are fetched again because a
    // recalculation may have replaced them, and another one then brings the results in line with
    // the carried values.
    if (expands && !carryOver.isEmpty()) {
        rows = table.liveRows();
        carryOver.applyTo(rows);
        changeRows(bench, rows);
        recalculateTable(bench);
    }
}

void changeRows(Workbench& bench, const std::vector<Row>& rows)
{
    bench.table()->replaceRows(rows);
    // Rows put in outside editing do not mark the table as changed.
    bench.edit.tableChanged |= bench.isEditing();
    emit bench.rowsChanged();
}

} // namespace kelmgz::workbench
