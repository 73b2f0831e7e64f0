/*
 * Works out the lock level from the holds that are alive. A hold enters itself in the level's list
 * when constructed and leaves it when destroyed; changed() carries no value, so a listener asks
 * again for what it needs.
 */
#include "base/lock_level.h"

namespace kelmgz {

namespace {

LockLevel::Level levelOf(Activity activity)
{
    switch (activity) {
    case Activity::SettingsForm:
    case Activity::Workbench:
    case Activity::Checklist:
    case Activity::ExchangeForm:
        return LockLevel::WorkingForm;
    case Activity::AccessForm:
    case Activity::DirectoryBrowser:
    case Activity::DocumentImport:
    case Activity::Maintenance:
        return LockLevel::Busy;
    case Activity::OwnRegister:
        return LockLevel::OwnRegister;
    case Activity::SummaryForm:
    case Activity::DirectoryEdit:
        // An activity without a level of its own still counts for isOpen(), and so for closing the
        // main window.
        break;
    }
    return LockLevel::Free;
}

} // namespace

LockLevel::Level LockLevel::level() const
{
    Level latest = Free;
    // Holds stand in order of construction and the last raised one wins, not the highest number:
    // Busy followed by WorkingForm gives WorkingForm.
    for (const LockHold* hold : m_holds) {
        if (const Level level = hold->level(); level != Free)
            latest = level;
    }
    return latest;
}

bool LockLevel::isOpen(Activity activity) const
{
    return std::ranges::count(m_holds, activity, &LockHold::activity) > 0;
}

bool LockLevel::hasWorkingForm() const
{
    // AccessForm is asked for by itself because its level is Busy. A level set on a hold plays no
    // part here.
    return isOpen(Activity::AccessForm) || std::ranges::any_of(m_holds, [](const LockHold* hold) {
               return levelOf(hold->activity()) == WorkingForm;
           });
}

bool LockLevel::mainWindowCanClose() const
{
    return !isOpen(Activity::Workbench) && !isOpen(Activity::SummaryForm) && !isOpen(Activity::DirectoryEdit);
}

LockHold::LockHold(LockLevel& level, Activity activity)
    : m_level(&level)
    , m_activity(activity)
{
    level.m_holds.append(this);
    emit level.changed();
}

LockLevel::Level LockHold::level() const
{
    return m_setLevel.value_or(levelOf(m_activity));
}

void LockHold::setLevel(LockLevel::Level level)
{
    m_setLevel = level;
    if (m_level)
        emit m_level->changed();
}

LockHold::~LockHold()
{
    // The level may be destroyed before the hold; the QPointer is null then.
    if (!m_level)
        return;
    m_level->m_holds.removeOne(this);
    emit m_level->changed();
}

} // namespace kelmgz
