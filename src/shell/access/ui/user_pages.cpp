#include "shell/access/ui/user_pages.h"

#include "platform/values/dates.h"
#include "shell/access/access_lists.h"

namespace kelmgz::shell {

namespace {

GridColumns userColumns(const Session& session)
{
    return {
        {.field = "klient", .caption = "Клиент сети"},
        {.field = "otdel", .caption = "Подразделение"},
        accessCodeColumn(session),
        {.field = "dat",
         .caption = "Дата",
         .sortKey = [](const Row& row) { return Value(parseDate(row.text("dat"))); }},
    };
}

GridColumns sessionColumns(const Session& session)
{
    return userColumns(session)
           + GridColumns{{.field = "tim_begin", .caption = "Время входа", .characters = 10},
                         {.field = "mesage", .caption = "Сообщение"}};
}

GridColumns registrationColumns(const Session& session)
{
    GridColumns columns = userColumns(session);
    for (GridColumn& column : columns) {
        if (column.field != "otdel" && column.field != "parol") {
            column.editing = Editing::Never;
            continue;
        }
        column.kind = CellKind::List;
        column.items = [&session, field = column.field](const Row&) { return workplaceItems(session, field); };
        column.store = [&session](Row& user, const Value& workplace) {
            assignWorkplace(session, static_cast<RecordNumber>(workplace.number().toInteger()), user);
        };
    }
    return columns;
}

} // namespace

SessionPage::SessionPage(Session& session)
    : AccessPage(session, "current", session.tablePath("current"), sessionColumns(session))
{
    grid().setReadOnly(!session.rights().fullRightsCode);
    connect(&grid(), &formgrid::headerClicked, this, guard(session.desktop, [this] { sortByCurrentColumn(); }));
}

RegistrationPage::RegistrationPage(Session& session, bool& cellChosen)
    : EditablePage(session, "registr", session.folders.registr_journ(), registrationColumns(session), cellChosen,
                   session.rights().fullRightsCode)
{
}

} // namespace kelmgz::shell
