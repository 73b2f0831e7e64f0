/*
 * Adds the edit mode switch, the fill button, recalculation, saving and the write-back switch to
 * the button row. Whether a button is enabled or on is asked of the workbench through small
 * lambdas, so no second copy of that state is kept here. The work is handed to functions such as
 * `fillTable` and `save`; this code adds the date menu and puts the focus back into the grid.
 */
#include "platform/values/dates.h"
#include "workbench/editing.h"
#include "workbench/table_commands.h"
#include "workbench/ui/form.h"

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

// Needs at least one date, since the maximum of an empty list is undefined. Dismissing the menu
// gives the latest date, while "Не переносить" carries no data and so gives a null date.
QDate chooseCarryDate(const Form& form, const QList<QDate>& dates)
{
    QMenu menu(&form.window);
    menu.setObjectName("carryDates");
    menu.addAction("Выберите дату переноса таблицы");
    for (const QDate date : dates)
        menu.addAction("  " + formatDate(date) + "  ")->setData(date);
    menu.addAction("Не переносить");
    const QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return std::ranges::max(dates);
    form.session.desktop.notice("Выбор данных", 100);
    return chosen->data().toDate();
}

void focusData(const Form& form)
{
    if (form.bench.table())
        form.area.tableGrid().setFocus();
}

} // namespace

void addEditControls(const Form& form)
{
    Workbench& bench = form.bench;
    ButtonRow& buttons = form.buttons;
    const auto isEditing = [&bench] { return bench.isEditing(); };

    // In edit mode the switch is enabled even when `canEdit` says no, otherwise the user could not
    // leave the mode.
    buttons.addSwitch(
        Group::Editing,
        {"Op_edit", "edit", "Режим корректировки", [&bench] { return bench.isEditing() || canEdit(bench); }}, isEditing,
        [&form](bool on) {
            (on ? startEditing : stopEditing)(form.bench);
            focusData(form);
        });

    QAction* fill = buttons.addButton(
        Group::Editing, {"Bcappebutton1", "add", "Создать", [&bench] { return canFill(bench); }}, [&form] {
            fillTable(form.bench, [&form](const QList<QDate>& dates) { return chooseCarryDate(form, dates); });
            focusData(form);
        });
    // One action has two faces: "Обновить" over a table with rows, "Создать" over an empty or
    // absent one. Its tool tip doubles as the record of the face now shown, which spares the icon
    // and text a reset at refreshes that change nothing.
    buttons.onRefresh([&bench, fill] {
        const bool hasRows = bench.table() && !bench.table()->isEmpty();
        const QString toolTip = hasRows ? "Обновить" : "Создать";
        if (fill->toolTip() == toolTip)
            return;
        fill->setIcon(icon(hasRows ? "update" : "add"));
        fill->setText(toolTip);
        fill->setToolTip(toolTip);
    });

    QAction* recalculate = buttons.addButton(Group::Editing,
                                             {"Bcdo", "recalculate",
                                              "Расчитать итоги. \nПрКнМыши - добавить в просмотр \nколонки Ит1,Ит2,...",
                                              [&bench] { return canRecalculate(bench); }, "!"},
                                             [&bench] { recalculateTable(bench); });
    buttons.onRightClick(recalculate, [&form] { form.area.toggleWiringColumns(); });

    buttons.addButton(Group::Editing, {"Bcsavebutton1", "save", "Записать", isEditing}, [&bench] { save(bench); });

    // The table is tested before its scheme is asked for. A `vvvbot` of nothing but spaces counts
    // as empty.
    const auto canWriteBack = [&bench] {
        return bench.isEditing() && bench.table() && bench.table()->scheme().vkl_bd()
               && !bench.session().settings.vvvbot.trimmed().isEmpty();
    };
    buttons.addSwitch(
        Group::Editing,
        {.name = "Opbdu", .toolTip = "Вкл. запись в базу данных учреждений", .enabled = canWriteBack, .caption = "БДУ"},
        [&bench] { return bench.edit.writesBack; }, [&bench](bool on) { bench.edit.writesBack = on; });
}

} // namespace kelmgz::workbench
