// The main menu. Its prompts keep the wording of the moment when it was made; the lock level decides what is available.
#pragma once

#include "shell/menu_registers.h"
#include "shell/ui/entry_points.h"

#include <QMenuBar>

namespace kelmgz::shell {

class Accessories;

class menu_gz : public QMenuBar {
public:
    /// `tables`: the real paths of the base's tables as start-up listed them, for the marks of the sphere lists.
    menu_gz(Program& program, Accessories& accessories, const QStringList& tables);

private:
    enum class Locked { Never, UnderWorkingForm, WhenBusy, UnlessFree };

    void addRegisterPad(const QStringList& tables);
    void addOutputPad();
    void addServicePad();
    void addEditPad();
    void addStandardPads(Accessories& accessories);

    QMenu* addSubmenu(QWidget* parent, const QString& name, const QString& prompt, const QString& statusText,
                      Locked locked);
    QAction* addItem(QWidget* parent, const QString& name, const QString& prompt, const QString& statusText,
                     Locked locked, Handler handler);
    /// The object name of the pad under which an item of `parent` lies; it is the help button's last menu choice.
    QString padOf(const QWidget* parent, const QString& name) const;
    void addRegisters(QMenu* menu, const QList<MenuRegister>& registers, Locked locked = Locked::WhenBusy);
    void addSwitch(QMenu* menu, const QString& name, const QString& prompt, const char* key, RunSwitch& runSwitch);
    void refresh();

    Program& m_program;
    Session& m_session;
    QList<std::pair<QAction*, Locked>> m_lockable;
};

} // namespace kelmgz::shell
