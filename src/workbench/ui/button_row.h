// `Cont1`: the row of controls along the top of the workbench. Each feature adds its own, with the rule that enables
// it.
#pragma once

#include "platform/desktop/ui/controls.h"

#include <QToolBar>

namespace kelmgz::workbench {

class ButtonRow : public QToolBar {
public:
    /// From left to right; within a group the controls stand in the order of their adding.
    enum class Group { Date, Tree, Editing, Rows, View, Scheme, Output, Checks, Settings };
    using Condition = std::function<bool()>;

    struct Button {
        QString name;
        QString icon; ///< empty for a button that shows its `caption`
        QString toolTip;
        Condition enabled; ///< empty: always
        QString caption;
    };

    /// `prepare` runs before every command, and stops it by returning false.
    ButtonRow(Desktop& desktop, Condition prepare, QWidget* parent);

    QAction* addButton(Group group, const Button& button, Handler handler);
    /// A button that stays down while `isOn` holds.
    QAction* addSwitch(Group group, const Button& button, Condition isOn, std::function<void(bool on)> turn);
    /// The returned action shows and hides the widget.
    QAction* addControl(Group group, QWidget* widget, Condition enabled = {});
    void onRightClick(QAction* button, Handler handler);

    /// Runs a command the way the buttons do: after `prepare`, under guarded(), and followed by refresh().
    void run(const Handler& command);
    /// `update` joins every refresh.
    void onRefresh(Handler update) { m_updates << std::move(update); }
    /// Brings every control into line with the state of the workbench.
    void refresh();

private:
    void insert(Group group, QAction* action, Condition enabled);

    Desktop& m_desktop;
    Condition m_prepare;
    QMap<Group, QAction*> m_groupEnds;
    QList<Handler> m_updates;
};

/// `Chdel`: shows or hides the rows that are marked deleted.
void addDeletedRowsSwitch(ButtonRow& buttons, ButtonRow::Group group, ButtonRow::Condition enabled,
                          const ButtonRow::Condition& isOn, std::function<void(bool on)> turn);

} // namespace kelmgz::workbench
