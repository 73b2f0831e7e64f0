#include "shell/access/ui/codes_list.h"

#include "classes/ui/table_view.h"
#include "shell/access/access_lists.h"
#include "shell/access/ui/access_page.h"

namespace kelmgz::shell {

namespace {

/// Tells the user when the cursor may not leave the code on which it stands.
bool acceptsCurrentCode(const Session& session, const formgrid& grid)
{
    const std::optional<Row> row = grid.currentRow();
    if (!row || grid.currentField() != "parol" || row->isDeleted()
        || hasCodePrefix(session.installation, row->text("parol")))
        return true;
    session.desktop.inform("Первые символы пароля - " + session.installation.codePrefixes.join(" или  ") + ' ',
                           "Ошибка!");
    return false;
}

} // namespace

void showCodesList(Session& session, Workspace& workspace)
{
    const LockHold hold(session.blokirovka, Activity::OwnRegister);
    const bool mayEdit = session.rights().fullRightsPrefix;
    Table parol = session.open("parol");
    TableView view(session, workspace, parol,
                   {.name = "parol",
                    .title = mayEdit ? "Список паролей. Режим корректировки." : "Список паролей.",
                    .columns = {accessCodeColumn(session), {.field = "pri", .caption = "Примечания", .characters = 50}},
                    .view = {.deleted = mayEdit ? Deleted::Shown : Deleted::Hidden}});
    view.toolbar().show(Tool::Exit, false);
    if (mayEdit) {
        view.offerChanges();
        view.toolbar().member(Tool::AddRow).setToolTip("Режим добавления записи");
        view.toolbar().show(Tool::Delete, false);
        const auto acceptsCode = [&] { return acceptsCurrentCode(session, view.grid()); };
        view.grid().mayLeave = [=](const Cell&, const Cell&) { return acceptsCode(); };
        view.mayClose = [=](ViewExit) { return acceptsCode(); };
    }
    view.run();
}

} // namespace kelmgz::shell
