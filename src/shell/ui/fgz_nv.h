// The first-run checklist `fgz_nv`: the reference data that a new base needs before assignments can be formed, in
// the order in which it is entered, each item opening its register or program.
#pragma once

#include "shell/first_codes.h"
#include "shell/ui/entry_points.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace kelmgz {
class Workspace;
class LockHold;
} // namespace kelmgz

namespace kelmgz::shell {

class fgz_nv : public QWidget {
    Q_OBJECT

public:
    /// Opens the checklist beside the other windows.
    static void open(Session& session, Workspace& workspace, const EntryPoints& entries);

    fgz_nv(Session& session, Workspace& workspace, const EntryPoints& entries);
    ~fgz_nv() override;

    const FirstCodes& firstCodes() const { return m_codes; }
    /// Which items can be pressed now.
    void evaluate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Needs { Nothing, Department, DepartmentAndService, InstitutionAndService };
    struct Item {
        QPushButton* button;
        Needs needs;
    };

    void addReferenceItems(QVBoxLayout& column, const Wording& words);
    void addServiceItems(QVBoxLayout& column, const Wording& words);
    void addFormingItems(QVBoxLayout& column);
    void addClosingControls(QVBoxLayout& column);
    QWidget* section(const QString& heading);
    void addItem(QWidget* section, const QString& name, const QString& caption, Needs needs, const QString& helpKey,
                 std::function<void()> action, bool closableWithHelp = false);
    void run(const std::function<void()>& action);
    void completenessLoop(const QString& table, const QString& title, QString FirstCodes::*code);
    void registerView(const QString& table, const QString& key, const QString& title, bool defaultLayout);
    /// The founder's archive goes to the import page of the exchange form.
    void importFounderBase();
    void openWorkbench();
    /// The help of an item lies over the checklist, which is twice as wide while it is shown.
    void showHelp(const QString& key, bool closableWithHelp);
    bool isAvailable(Needs needs) const;

    Session& m_session;
    Workspace& m_workspace;
    const EntryPoints& m_entries;
    std::unique_ptr<LockHold> m_hold;
    FirstCodes m_codes;
    QList<Item> m_items;
    QCheckBox* m_startSwitch;
    bool m_helpBlocksClosing = false;
};

} // namespace kelmgz::shell
