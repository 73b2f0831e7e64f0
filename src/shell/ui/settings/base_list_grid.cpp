/*
 * Shows the list of bases in the settings form and keeps it in step with the base in use. spbas
 * prepares the list file, binds the grid to it and moves to the current container or offers to add
 * it. spbas and addbas unbind the grid before they change the file and bind it anew afterwards, so
 * a table or row position must not be kept across them. What may be seen and changed depends on
 * the full rights code.
 */
#include "shell/ui/settings/base_list_grid.h"

#include "base/registration.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "shell/base_list.h"
#include "shell/path_fields.h"

namespace kelmgz::shell {

BaseListGrid::BaseListGrid(SettingsContext& form, QWidget* parent)
    : SettingsGrid(form.session, 1, parent)
    , m_form(form)
    , m_session(form.session)
{
    connect(this, &formgrid::headerDoubleClicked, this, [this](int column) { attempt([&] { toggleColumn(column); }); });
    // Qt passes null for `to` when the whole application loses focus, so switching to another
    // program does not count as leaving. Only a move to another widget under the same parent does.
    connect(qApp, &QApplication::focusChanged, this, [this, parent](QWidget* from, QWidget* to) {
        if (from && to && isAncestorOf(from) && !isAncestorOf(to) && parent->isAncestorOf(to))
            emit left();
    });
}

QString BaseListGrid::tdr() const
{
    return parentOf(m_session.folders.puadm);
}

void BaseListGrid::spbas()
{
    unbind();
    try {
        ensureBaseList(m_session.folders.fplanbas(), tdr());
        updateRegistration(m_session);
    } catch (const Error& error) {
        m_session.desktop.inform("Регистрация превана. \n" + error.message(), "Ошибка 1");
        // The grid stays unbound after a failure, so addbas and moveToBase test table() before
        // they use it.
        return;
    }
    tidyBaseList(m_session.folders.fplanbas(), tdr());
    bind();
    const QString container = m_session.folders.basebdg();
    // moveToBase also fails for a base that is listed but filtered out. addbas then finds it in
    // the table and does not offer to add it twice.
    if (!container.isEmpty() && !moveToBase(container))
        addbas(container, m_session.workplace.grgod);
}

void BaseListGrid::bind()
{
    // This value is fixed until the next bind and decides access and filter, while `readOnlyIf`
    // asks for the rights at each call.
    const bool administers = m_session.rights().fullRightsCode;
    GridColumns columns{{.field = "nputh", .caption = "База данных", .width = 220},
                        {.field = "ngod", .caption = "Год", .width = 50},
                        {.field = "progrn", .caption = "Исполняемый файл", .width = 140},
                        {.field = "dost", .caption = "Доступ", .width = 65},
                        {.field = "pri", .caption = "Примечания", .width = 160},
                        {.field = "oputh", .caption = "Сетевой путь", .width = 180}};
    // The code can change while the list is shown.
    showAsPath(columns[0]);
    showAsPath(columns[5]);
    for (GridColumn& column : columns)
        column.readOnlyIf = [this](const Row&) { return !m_session.rights().fullRightsCode; };
    // Without the code, rows with a filled `dost` are hidden, among them those that carry the
    // unreachable mark.
    showTable(Table::open(m_session.folders.fplanbas(), administers ? Access::Shared : Access::ReadOnly), columns,
              {.filter = [=](const Row& row) { return administers || row.value("dost").isEmpty(); }});
    setReadOnly(!administers);
    setDeletable(false);
}

bool BaseListGrid::addbas(const QString& container, int year)
{
    // The question comes last, so it is put only for a base that can be added: an existing file
    // below tdr() that is not yet listed.
    if (!m_session.rights().fullRightsCode || !table() || !fileExists(container) || !pathBelow(tdr(), container)
        || findBase(*table(), tdr(), container)
        || !m_session.desktop.confirm("Добавить в список базу данных " + shownPath(container) + "?", "Выбор"))
        return false;
    unbind();
    const bool added = attempt([&] { addBase(m_session.folders.fplanbas(), tdr(), container, year); });
    // An addition made earlier in the form stays recorded even if this one fails. The grid is
    // bound again in both cases.
    m_form.outcome.baseAdded |= added;
    bind();
    return added && moveToBase(container);
}

bool BaseListGrid::moveToBase(const QString& container)
{
    const std::optional<Row> row = table() ? findBase(*table(), tdr(), container) : std::nullopt;
    // A record can be in the table but outside the view, where positionOf is negative, so this is
    // tested before moving.
    return row && model().positionOf(row->recordNumber()) >= 0 && moveToRecord(row->recordNumber());
}

void BaseListGrid::clearUnreachableMark()
{
    const std::optional<Row> row = currentRow();
    if (!row || row->text("dost") != unreachableMark)
        return;
    tidyBaseList(m_session.folders.fplanbas(), tdr());
    // The grid stays bound here, so a refresh is enough to show what tidyBaseList changed.
    model().refresh();
}

void BaseListGrid::toggleColumn(int column)
{
    if (!m_session.rights().fullRightsCode || !commitEntry())
        return;
    // At most one column is open to editing. If column 0 is open, a double click on column 3 opens
    // 3 and closes 0; a second one on 3 closes it too. Deleted rows are shown and deletion is
    // allowed only while a column is open.
    const bool editable = model().columns()[column].editing == Editing::Never;
    for (int other = 0; other < model().columns().size(); ++other) {
        model().changeColumn(other, [&](GridColumn& description) {
            description.editing = other == column && editable ? Editing::WithGrid : Editing::Never;
        });
    }
    View view = model().view();
    view.deleted = editable ? Deleted::Shown : Deleted::Hidden;
    model().setView(view);
    setDeletable(editable);
}

} // namespace kelmgz::shell
