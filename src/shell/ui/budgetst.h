// The main toolbar. What it offers follows from the lock level's holds; no window switches its members.
#pragma once

#include "base/session.h"
#include "shell/ui/entry_points.h"

#include <QToolBar>

namespace kelmgz::shell {

class Accessories;

class budgetst : public QToolBar {
public:
    explicit budgetst(Program& program);

    Accessories& accessories() const { return *m_accessories; }
    /// Saves the edge at which the toolbar is docked.
    void rememberEdge();

private:
    using Condition = std::function<bool()>;

    void addWorkMembers();
    void addAidMembers();
    QAction* addMember(const QString& name, const QString& iconName, const QString& toolTip, Handler handler,
                       Condition available = {});
    void refresh();
    void openInstruction(const QString& fileName) const;
    void chooseBackground() const;

    Program& m_program;
    Session& m_session;
    Accessories* m_accessories;
    QList<std::pair<QAction*, Condition>> m_conditions;
    bool m_accessoryOpened = false; ///< since the last change of the lock level; it switches the colour button off
};

} // namespace kelmgz::shell
