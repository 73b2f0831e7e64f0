/*
 * Builds the record toolbar from a table of descriptions and works out when each member is
 * enabled. The constructor makes a hidden action per description; offer() gives it a handler and
 * shows it, and show() and allow() change its state through updateEnabled(). Clicks, spinner
 * changes and calls from a view meet in run(), which runs the handler only while the member is
 * enabled.
 */
#include "classes/ui/record_toolbar.h"

#include "base/session.h"

#include <QAction>
#include <QSpinBox>
#include <QToolButton>

namespace kelmgz {

namespace {

// WritingButton differs from Button only in needing the write right. Switch gives a checkable
// action, Spinner a QSpinBox in place of a button.
enum class Kind { Button, WritingButton, Switch, Spinner };

// A spinner uses only the tool, name and tip.
struct MemberDescription {
    Tool tool;
    const char* name;
    Kind kind;
    const char* icon;
    const char* tip;
    const char* caption = ""; ///< of a button without an icon
};

// The constructor appends in this order, so it is the order on screen. Each Tool needs a row here,
// because members are looked up with at(), which throws for a missing one.
const MemberDescription descriptions[] = {
    {Tool::Synchronise, "Bcsverbutton1", Kind::WritingButton, "", "Синхронизация с базовым перечнем", "S"},
    {Tool::Import, "Bcmailbutton1", Kind::WritingButton, "import", "Импорт"},
    {Tool::ScreenSettings, "Bcustklbutton1", Kind::Button, "columns", "Установки экрана"},
    {Tool::Filter, "Bcfilterbutton1", Kind::Button, "filter", "Поиск по фильтру"},
    {Tool::Sum, "Bcsummbutton1", Kind::Button, "sum", "Суммирование"},
    {Tool::SortDescending, "Bcsortubutton1", Kind::Button, "sort-descending", "Сортировка  по убыванию"},
    {Tool::SortAscending, "Bcsortvbutton1", Kind::Button, "sort-ascending", "Сортировка  по возрастанию"},
    {Tool::Choose, "Bcctrlwbutton1", Kind::Button, "folder", "Выбор"},
    {Tool::First, "Bcgotopbutton1", Kind::Button, "first", "Переход на первую запись"},
    {Tool::Previous, "Bcprevbutton1", Kind::Button, "previous", "Переход на предыдущую запись"},
    {Tool::Last, "Bcbottombutton1", Kind::Button, "last", "Переход на последнюю запись"},
    {Tool::Next, "Bcnextbutton1", Kind::Button, "next", "Переход на следующую запись"},
    {Tool::Find, "Bcfindbutton1", Kind::Button, "find", "Поиск по значению"},
    {Tool::Edit, "Bceditbutton1", Kind::WritingButton, "edit", "Корректировка. ПрКнМыши по строке таблицы."},
    {Tool::Cancel, "BCVOSVRATBUTTON1", Kind::Button, "undo", "Отмена изменений "},
    {Tool::Add, "Bcappebutton1", Kind::WritingButton, "add", "Добавление записи"},
    {Tool::AddRow, "Bcctrlybutton1", Kind::WritingButton, "add-row", "Добавление записи"},
    {Tool::Delete, "Bcdelebutton1", Kind::WritingButton, "delete", "Удаление записи"},
    {Tool::Save, "Bcsavebutton1", Kind::WritingButton, "save", "Выход с записью информации"},
    {Tool::Print, "Bcprintbutton1", Kind::Button, "print", "Печать "},
    {Tool::Spreadsheet, "Bcexlbutton1", Kind::Button, "spreadsheet", "Передача  в Excel"},
    {Tool::Carry, "cop", Kind::Switch, "carry", "Перенос значений в новую строку"},
    {Tool::Turn, "Op", Kind::Switch, "one-record", "Поворот колонок"},
    {Tool::Freeze, "Sp", Kind::Spinner, "", "Закрепление колонок на экране"},
    {Tool::SchemeColumns, "Spkol", Kind::Spinner, "", "Количество колонок схем на экране"},
    {Tool::Designer, "Bcmodistrubutton1", Kind::Button, "designer", "Конструктор схем"},
    {Tool::Build, "Bcbuildbutton1", Kind::WritingButton, "build", "Формирование схем"},
    {Tool::Calculate, "Bcdobutton1", Kind::WritingButton, "", "Расчет", "!"},
    {Tool::Transfer, "Checkdbf", Kind::Switch, "transfer", "Передача схем"},
    {Tool::Update, "Bcobnovbutton1", Kind::WritingButton, "update", "Обновление"},
    {Tool::Exit, "Bcexibutton1", Kind::Button, "exit", "Выход"},
};

} // namespace

bcbrwtoolbar::bcbrwtoolbar(Session& session)
    : QToolBar("Элементы управления записями")
    , m_session(session)
{
    setObjectName("brotlb");
    setIconSize({22, 22});
    for (const MemberDescription& description : descriptions) {
        const auto runIt = [this, tool = description.tool] { run(tool); };
        QAction* action = nullptr;
        if (description.kind == Kind::Spinner) {
            auto* spinner = new QSpinBox;
            spinner->setObjectName(description.name);
            spinner->setToolTip(description.tip);
            // Without this, typing 12 would report 1 first and then 12.
            spinner->setKeyboardTracking(false);
            spinner->setFocusPolicy(Qt::ClickFocus);
            // Queued, so that the handler runs after the spinner has finished its own event and
            // may change its range or visibility.
            connect(spinner, &QSpinBox::valueChanged, this, runIt, Qt::QueuedConnection);
            action = addWidget(spinner);
        } else {
            action = addAction(icon(description.icon), *description.caption ? description.caption : description.tip);
            action->setObjectName(description.name);
            action->setToolTip(description.tip);
            action->setCheckable(description.kind == Kind::Switch);
            connect(action, &QAction::triggered, this, runIt);
            QFont bold = font();
            bold.setBold(true);
            // The button exists only once the action has been added. With icons of 22 by 22 its
            // minimum size is 29 by 28, which also holds for a button that has just a caption.
            widgetForAction(action)->setFont(bold);
            widgetForAction(action)->setMinimumSize(iconSize() + QSize(7, 6));
        }
        action->setVisible(false);
        m_members[description.tool] = {.action = action, .writes = description.kind == Kind::WritingButton};
    }
}

// An empty handler still shows the member, but disabled. Offering a tool again replaces its
// handler.
void bcbrwtoolbar::offer(Tool tool, Handler handler)
{
    m_members.at(tool).handler = std::move(handler);
    show(tool, true);
}

// This handler is kept apart from the member's own: it neither shows nor enables the member.
void bcbrwtoolbar::offerRightClick(Tool tool, Handler handler)
{
    onRightClick(m_session.desktop, widgetForAction(&member(tool)), std::move(handler));
}

void bcbrwtoolbar::show(Tool tool, bool shown)
{
    member(tool).setVisible(shown);
    if (QAction* place = m_members.at(tool).place)
        place->setVisible(!shown);
    // Comes after the change of visibility, which updateEnabled() reads.
    updateEnabled(tool);
}

// Works whether the member is shown or hidden: the place starts in the opposite state, and show()
// then swaps the two. A second call changes nothing.
void bcbrwtoolbar::keepPlace(Tool tool)
{
    Member& kept = m_members.at(tool);
    if (kept.place)
        return;
    // Both get one size, which a spinner would otherwise change with its range.
    QWidget* member = widgetForAction(kept.action);
    member->setFixedSize(member->sizeHint());
    auto* empty = new QWidget(this);
    empty->setFixedSize(member->size());
    kept.place = insertWidget(kept.action, empty);
    kept.place->setVisible(!kept.action->isVisible());
}

void bcbrwtoolbar::allow(std::initializer_list<Tool> tools, bool allowed)
{
    for (const Tool tool : tools) {
        // Remembered apart from the action's state, so a member can be disallowed while hidden and
        // is still disabled when it is shown.
        m_members.at(tool).allowed = allowed;
        updateEnabled(tool);
    }
}

void bcbrwtoolbar::updateEnabled(Tool tool)
{
    const Member& member = m_members.at(tool);
    // All conditions must hold: an offered and allowed writing button stays off without the write
    // right. The right is read only here, so a change in it takes effect at the member's next
    // offer(), show() or allow().
    member.action->setEnabled(member.handler && member.allowed && member.action->isVisible()
                              && (!member.writes || m_session.rights().write));
}

void bcbrwtoolbar::run(Tool tool)
{
    if (member(tool).isEnabled())
        guarded(m_session.desktop, Handler(m_members.at(tool).handler));
}

bool bcbrwtoolbar::isOn(Tool tool) const
{
    return member(tool).isChecked();
}

QSpinBox& bcbrwtoolbar::spinner(Tool tool) const
{
    // Valid only for the members described as Spinner; the widget of another member is a button,
    // and the cast would be wrong.
    return *static_cast<QSpinBox*>(widgetForAction(&member(tool)));
}

} // namespace kelmgz
