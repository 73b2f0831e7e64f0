// The lock level: what is open or running decides what the menu and the main toolbar offer.
#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

namespace kelmgz {

enum class Activity {
    SettingsForm,
    Workbench,
    Checklist,
    ExchangeForm,
    AccessForm,
    SummaryForm,
    DirectoryBrowser,
    DirectoryEdit, ///< a register row is in edit mode
    OwnRegister,   ///< a form shows a register for its own sake, not to choose a row from it
    DocumentImport,
    Maintenance, ///< the database check or the structure change
};

class LockHold;

/// Nobody sets the level: it follows from the holds that are alive, so it fits the open windows in whatever order they
/// close.
class LockLevel : public QObject {
    Q_OBJECT

public:
    enum Level { Free = 0, WorkingForm = 1, Busy = 2, OwnRegister = 99 };

    /// The level of the latest hold that raises it.
    Level level() const;
    bool isOpen(Activity activity) const;
    /// Whether one of the five working forms is open.
    bool hasWorkingForm() const;
    /// False while the workbench, a summary form or a directory edit is in progress.
    bool mainWindowCanClose() const;

signals:
    void changed();

private:
    friend class LockHold;
    QList<const LockHold*> m_holds;
};

/// Kept by a window for its life, or by an operation for its run: `LockHold hold(session.blokirovka, Activity::…)`.
class LockHold {
public:
    LockHold(LockLevel& level, Activity activity);
    ~LockHold();
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

    Activity activity() const { return m_activity; }
    LockLevel::Level level() const;
    /// The window goes on at another level than its activity's, keeping its place among the holds.
    void setLevel(LockLevel::Level level);

private:
    QPointer<LockLevel> m_level;
    Activity m_activity;
    std::optional<LockLevel::Level> m_setLevel;
};

} // namespace kelmgz
