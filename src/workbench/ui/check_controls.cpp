// The toggles "МДК" / "КВД" and "ГМУ".
#include "base/lock_level.h"
#include "classes/ui/table_view.h"
#include "workbench/checks/orphans.h"
#include "workbench/checks/row_numbers.h"
#include "workbench/site/site_converter.h"
#include "workbench/ui/control_panel.h"

namespace kelmgz::workbench {
namespace {

using Group = ButtonRow::Group;

// Decides both the caption of the first toggle and what its click does. The table is tested first
// because the scheme is reached through it.
bool offersStatement(const Workbench& bench)
{
    return bench.table() && bench.table()->scheme().flag("vkl_kvn") && bench.table()->scheme().vkl_bk();
}

/// Nothing when the user closes the list in any other way than with its delete button.
std::optional<OrphanRemoval> chooseRemoval(const Form& form, Table& qmdk)
{
    TableView view(
        form.session, form.workspace, qmdk,
        {.name = "qmdk",
         .title = "Выберите колонку для удаления: 1. - таблицы, 2. - услуги (работы), 3.- с учетом параметров строки ",
         .columns = {{.field = "im", .caption = "Контроль", .characters = 80},
                     {.field = "kod_ku", .caption = "1. Код таблицы", .characters = 10},
                     {.field = "kod_gu", .caption = "2. Код услуги", .characters = 10},
                     {.field = "kod_org", .caption = "3. Код учреждения", .characters = 12},
                     {.field = "org", .caption = "Учреждение", .characters = 30}}});
    std::optional<OrphanRemoval> removal;
    view.offer(Tool::Choose, [&] {
        // The column under the cursor matters as much as the row: OrphanRemoval::of() takes both
        // to determine what is to be removed. Without a current row the view still closes, with
        // nothing chosen.
        if (const auto entry = view.grid().currentRow())
            removal = OrphanRemoval::of(*entry, view.grid().currentField());
        view.finish(ViewExit::Accepted);
    });
    view.toolbar().member(Tool::Choose).setIcon(icon("delete"));
    // Without the write right, or during editing, the list can be read but nothing can be chosen
    // for removal.
    view.toolbar().allow({Tool::Choose}, form.session.rights().write && !form.bench.isEditing());
    view.toolbar().show(Tool::Exit, false);
    view.toolbar().show(Tool::Freeze, false);
    view.run();
    return removal;
}

void checkData(const Form& form)
{
    bool removed = false;
    {
        // The inner block bounds the lock and the list of orphans: both are gone before the
        // workbench is refreshed below.
        const LockHold hold(form.session.blokirovka, Activity::DirectoryBrowser);
        Table qmdk = findOrphans(form.bench);
        // The list is offered again after each removal, until the user closes it or declines the
        // question. Removals made before that stay done, which is why `removed` is remembered
        // apart from the way the loop ends.
        while (const auto removal = chooseRemoval(form, qmdk)) {
            if (!form.session.desktop.confirm(removal->question(), "ВЫПОЛНЯТЬ ПОСЛЕ КОПИРОВАНИЯ!"))
                break;
            removal->run(form.bench, qmdk);
            removed = true;
        }
    }
    if (removed) {
        form.bench.refresh();
        form.session.desktop.notice("Для завершения корректировки\nвыполните проверку БД.", 10'000);
    }
}

void checkRowNumbers(const Form& form)
{
    Workbench& bench = form.bench;
    if (!bench.table() || !bench.hasInstitution())
        return;
    // The search runs before the lock is taken, so when no row is misnumbered the check ends
    // without a lock or a window.
    Table listed = misnumberedRows(bench);
    if (listed.recordCount() == 0)
        return;
    const LockHold hold(form.session.blokirovka, Activity::DirectoryBrowser);
    TableView view(form.session, form.workspace, listed,
                   {.name = "rowControl",
                    .title = "Контроль строк. Ctrl-W записать из схемы " + bench.table()->templatePath(),
                    .columns = {{"i_sxem", "Из схемы"},
                                {"i_1", "В базе"},
                                {"scst", "Код строки"},
                                {"dv", "Дата ввода"},
                                {"kod_org", "Код учреждения"},
                                {"kod_ku", "Код таблицы"}}});
    // The exit button must not count as Ctrl+W.
    view.offer(Tool::Exit, [&view] { view.finish(ViewExit::Abandoned); });
    // Only an accepting exit, Ctrl+W, writes the numbers from the scheme; any other exit leaves
    // the rows as they are.
    if (view.run() == ViewExit::Accepted)
        renumberRows(bench, listed);
}

} // namespace

void addCheckControls(const Form& form)
{
    Workbench& bench = form.bench;
    QAction* check = form.buttons.addSwitch(
        Group::Checks, {.name = "Check1", .enabled = [&bench] { return bench.panel != Panel::Approval; }},
        [&bench] { return bench.panel == Panel::ControlStatement; },
        [&form](bool on) {
            if (!on)
                form.area.closePanel();
            else if (offersStatement(form.bench))
                ControlPanel::open(form);
            else
                checkData(form);
        });
    // The caption depends on the open table, so it is set at each refresh by the same test that
    // the click uses; the label thus matches the action.
    form.buttons.onRefresh([&bench, check] {
        const bool external = offersStatement(bench);
        check->setIconText(external ? "КВД" : "МДК");
        check->setToolTip(external ? "Контроль внешних данных" : "Контроль оперативных данных\nна  соответствие НСИ");
    });
    form.buttons.onRightClick(check, [&form] { checkRowNumbers(form); });

    QAction* site = form.buttons.addSwitch(
        Group::Checks,
        {.name = "Ch_gmu",
         .toolTip = "Формирование для официального сайта ГМУ",
         .enabled = [&bench] { return canConvertForSite(bench); },
         .caption = "ГМУ"},
        [&bench] { return bench.forOfficialSite; },
        [&bench](bool on) {
            bench.forOfficialSite = on;
            // The conversion is called for both directions and must come after the flag has been
            // set.
            convertForSite(bench);
        });
    // A setting of blanks alone counts as empty and hides the button.
    form.buttons.onRefresh([&form, site] { site->setVisible(!form.session.settings.vvvgmu.trimmed().isEmpty()); });
}

} // namespace kelmgz::workbench
