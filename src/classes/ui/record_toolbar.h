// The toolbar with which every table view is worked. It holds no data: its view says what each member does.
#pragma once

#include "platform/desktop/ui/controls.h"

#include <QToolBar>

#include <map>

class QSpinBox;

namespace kelmgz {

class Session;

/// The members, in their order.
enum class Tool {
    Synchronise,
    Import,
    ScreenSettings,
    Filter,
    Sum,
    SortDescending,
    SortAscending,
    Choose,
    First,
    Previous,
    Last,
    Next,
    Find,
    Edit,
    Cancel,
    Add,
    AddRow,
    Delete,
    Save,
    Print,
    Spreadsheet,
    Carry,         ///< a switch: a new row starts as a copy of the current one
    Turn,          ///< a switch: the one-record layout; in a row template, the link columns
    Freeze,        ///< a spinner
    SchemeColumns, ///< a spinner
    Designer,
    Build,
    Calculate,
    Transfer, ///< a switch
    Update,
    Exit,
};

/// A member is hidden until it is offered. It is enabled while it has a handler and is allowed; those that change data
/// are never enabled under the read-only code.
class bcbrwtoolbar : public QToolBar {
    Q_OBJECT

public:
    explicit bcbrwtoolbar(Session& session);

    /// Shows the member. The handler of a switch or a spinner runs when the user has changed its value.
    void offer(Tool tool, Handler handler);
    void offerRightClick(Tool tool, Handler handler);
    void show(Tool tool, bool shown);
    using QToolBar::show;
    /// For a member that comes and goes while the view is worked with: its place stays empty while it is hidden, so
    /// that no other member moves under the pointer when it appears.
    void keepPlace(Tool tool);
    void allow(std::initializer_list<Tool> tools, bool allowed);
    /// Runs the handler, if the member is enabled.
    void run(Tool tool);

    QAction& member(Tool tool) const { return *m_members.at(tool).action; }
    bool isOn(Tool tool) const;
    QSpinBox& spinner(Tool tool) const;

private:
    struct Member {
        QAction* action = nullptr;
        QAction* place = nullptr; ///< the empty place that it keeps while hidden
        bool writes = false;
        bool allowed = true;
        Handler handler;
    };

    void updateEnabled(Tool tool);

    Session& m_session;
    std::map<Tool, Member> m_members;
};

} // namespace kelmgz
