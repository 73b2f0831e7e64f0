/*
 * Builds a toolbar whose controls stand in fixed groups and follow the state of the program
 * through registered update functions. Adding a control puts it in its group and may register an
 * update with onRefresh(). A click goes through run(), which asks m_prepare, executes the command
 * under guarded() and then calls refresh(), so that the updates read the state anew.
 */
#include "workbench/ui/button_row.h"

#include <QWidgetAction>

namespace kelmgz::workbench {

ButtonRow::ButtonRow(Desktop& desktop, Condition prepare, QWidget* parent)
    : QToolBar(parent)
    , m_desktop(desktop)
    , m_prepare(std::move(prepare))
{
    setObjectName("Cont1");
    setIconSize({20, 20});
    for (int group = 0; group <= static_cast<int>(Group::Settings); ++group) {
        // insert() puts actions in front of these hidden separators, so features may fill the
        // groups in any order. Settings has to stay the last value of Group, because the loop ends
        // there.
        m_groupEnds[static_cast<Group>(group)] = addSeparator();
        actions().last()->setVisible(false);
    }
}

void ButtonRow::insert(Group group, QAction* action, Condition enabled)
{
    insertAction(m_groupEnds[group], action);
    m_groupEnds[group]->setVisible(group != Group::Settings);
    if (enabled)
        onRefresh([action, enabled = std::move(enabled)] { action->setEnabled(enabled()); });
}

QAction* ButtonRow::addButton(Group group, const Button& button, Handler handler)
{
    QAction* added = action(m_desktop, this, button.name, button.icon, button.toolTip,
                            [this, handler = std::move(handler)] { run(handler); });
    added->setToolTip(button.toolTip);
    if (!button.caption.isEmpty())
        added->setIconText(button.caption);
    insert(group, added, button.enabled);
    // widgetForAction() finds the button only once insert() has put the action on the bar. With
    // TabFocus a mouse click leaves the keyboard focus where it was.
    widgetForAction(added)->setFocusPolicy(Qt::TabFocus);
    return added;
}

QAction* ButtonRow::addSwitch(Group group, const Button& button, Condition isOn, std::function<void(bool)> turn)
{
    // The target state comes from isOn() at the click, not from the checked flag that Qt has
    // already flipped; the update below then sets the flag to what isOn() says.
    QAction* added = addButton(group, button, [isOn, turn = std::move(turn)] { turn(!isOn()); });
    added->setCheckable(true);
    onRefresh([added, isOn = std::move(isOn)] { added->setChecked(isOn()); });
    return added;
}

QAction* ButtonRow::addControl(Group group, QWidget* widget, Condition enabled)
{
    auto* holder = new QWidgetAction(this);
    holder->setDefaultWidget(widget);
    insert(group, holder, std::move(enabled));
    return holder;
}

void ButtonRow::onRightClick(QAction* button, Handler handler)
{
    kelmgz::onRightClick(m_desktop, widgetForAction(button), [this, handler = std::move(handler)] { run(handler); });
}

void ButtonRow::run(const Handler& command)
{
    // The command may destroy this row, so members are touched afterwards only while the pointer
    // holds. A refresh follows even when m_prepare returned false.
    const QPointer<ButtonRow> alive(this);
    guarded(m_desktop, [&] {
        if (m_prepare())
            command();
    });
    if (alive)
        refresh();
}

void ButtonRow::refresh()
{
    for (const Handler& update : std::as_const(m_updates))
        update();
}

void addDeletedRowsSwitch(ButtonRow& buttons, ButtonRow::Group group, ButtonRow::Condition enabled,
                          const ButtonRow::Condition& isOn, std::function<void(bool)> turn)
{
    QAction* added = buttons.addSwitch(group, {"Chdel", "deleted-rows", {}, std::move(enabled)}, isOn, std::move(turn));
    buttons.onRefresh([added, isOn] {
        added->setIconText(isOn() ? "-" : "+");
        added->setToolTip(QString(isOn() ? "Исключить " : "Включить ") + " удаленные записи");
    });
}

} // namespace kelmgz::workbench
