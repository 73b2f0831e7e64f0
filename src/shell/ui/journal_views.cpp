/*
 * Each view opens a table or is given one, describes the grid columns and hands both to a
 * TableView. Its `run` lasts until the window closes, so the local table and view stay alive as
 * long as the grid and the callbacks need them. The edit journal also has a computed mode column
 * and a row colour, which share one lock test.
 */
#include "shell/ui/journal_views.h"

#include "base/container.h"
#include "classes/ui/table_view.h"

namespace kelmgz::shell {

namespace {

// The lock lasts while `regim` is true and `timk` is empty. Once `timk` is filled the row loses
// its colour, though modeOf may still call it an edit.
bool holdsLock(const Row& row)
{
    return row.logical("regim") && row.value("timk").isEmpty();
}

Value modeOf(const Row& row)
{
    // One filled field of the three is enough: a row with `timk` filled and only `pri_kor` set
    // still reads as an edit.
    const bool changedTables =
        std::ranges::any_of(row.values({"pri_soz", "pri_kor", "pri_del"}), std::not_fn(&Value::isEmpty));
    return holdsLock(row) || changedTables ? " корр." : "чтение";
}

/// Paints the rows that hold an edit lock.
void palit(const Row& row, CellStyle& style)
{
    if (holdsLock(row))
        style.background = QColor(193, 255, 193);
}

} // namespace

void showEditJournal(Session& session, Workspace& workspace)
{
    Table protokol = session.open("protokol", Access::ReadOnly);
    const QHash<QString, QString> captions = fieldCaptions(session.folders.puth, "protokol");
    GridColumns columns = columnsOfFields(protokol.layout());
    for (GridColumn& column : columns) {
        column.caption = captions.value(column.field, column.caption).remove('#');
        // The whole description is replaced, so the caption found above is dropped for this column
        // and the text from modeOf stands in place of the logical value.
        if (column.field == "regim")
            column = {.field = "regim", .caption = "Режим", .compute = modeOf, .kind = CellKind::Text};
    }
    TableView view(session, workspace, protokol,
                   {.name = "protokol", .title = "ПРОТОКОЛ КОРРЕКТИРОВКИ ЗАДАНИЯ.", .columns = columns});
    view.grid().model().setRowStyle(palit);
    // The journal's own toolbar has no exit: the window is closed as any other.
    view.toolbar().show(Tool::Exit, false);
    view.whenShown = [&] { view.grid().step(formgrid::Step::Last); };
    view.run();
}

void showMemoryJournal(Session& session, Workspace& workspace)
{
    if (!session.hasTable("gyr_mem"))
        return;
    GridColumns columns{{"klient", "Клиент"},
                        {"gdat", "Дата записи"},
                        {"gtimn", "Время записи"},
                        {"sys30501", "Размер приоритетного буфера"},
                        {"sys30502", "Размер фонового буфера"},
                        {"sys1001", "Объём виртуальной памяти"},
                        {"sys1016", "Объём памяти объекта"},
                        {"sys12", "Объём базовой памяти"},
                        {"gprog", "Имя программы"},
                        {"gform", "Имя формы"}};
    for (GridColumn& column : columns)
        column.characters = 15;
    Table journal = session.open("gyr_mem", Access::ReadOnly);
    TableView view(session, workspace, journal,
                   {.name = "mgyr",
                    .title = "Журнал распределения оперативной памяти.",
                    .columns = columns,
                    .layoutName = "mgyr"});
    view.offerSum();
    view.run();
}

void showRawTable(Session& session, Workspace& workspace, Table table)
{
    // Title and columns come from the table itself, so a table of any layout can be passed.
    TableView view(session, workspace, table,
                   {.name = "rawTable",
                    .title = table.name(),
                    .columns = columnsOfFields(table.layout()),
                    .view = {.deleted = Deleted::Shown}});
    view.offerChanges();
    view.run();
}

} // namespace kelmgz::shell
