#include "platform/tables/latch_keeper.h"

#include <QAbstractEventDispatcher>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <pthread.h>
#endif

namespace kelmgz {
namespace {

/// What the process keeps. It is never destroyed, as the watch may wake while the process ends.
struct Kept {
    std::mutex mutex;
    /// A child gets one of its own: the waits of threads that did not come along with the fork would stop it.
    std::condition_variable* wake = new std::condition_variable;
    std::vector<LatchKeeper::Place*> places;
    bool isWatched = false;
    /// The forks made so far: a handle opened before one may be shared with a child, whose copy keeps its locks.
    std::atomic<unsigned> forks = 0;

    static Kept& instance();
};

#ifdef Q_OS_UNIX
// A child gets the parent's open files and with them its latches, but not the watch that would let them go: they are
// let go before the fork, and the child starts a watch of its own when it keeps one.
void beforeFork()
{
    LatchKeeper::letGoAll();
    Kept::instance().mutex.lock();
}

void afterForkInParent()
{
    ++Kept::instance().forks;
    Kept::instance().mutex.unlock();
}

void afterForkInChild()
{
    Kept& kept = Kept::instance();
    ++kept.forks;
    kept.isWatched = false;
    kept.wake = new std::condition_variable;
    kept.mutex.unlock();
}
#endif

Kept& Kept::instance()
{
    static Kept* const kept = [] {
        auto* made = new Kept;
#ifdef Q_OS_UNIX
        ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
#endif
        return made;
    }();
    return *kept;
}

} // namespace

LatchKeeper::Place::Place(File& file)
    : m_file(file)
    , m_forks(Kept::instance().forks)
{
}

LatchKeeper::Place::~Place()
{
    Kept& kept = Kept::instance();
    const std::lock_guard lock(kept.mutex);
    if (!m_isKept)
        return;
    // An unlock here would cost a round trip on a share, which the closing of the file makes anyway; but a child's copy
    // of the handle would keep the latch after the closing.
    if (kept.forks != m_forks)
        letGo(*this);
    std::erase(kept.places, this);
}

void LatchKeeper::keep(Place& place, LockRange range, Clock::time_point taken)
{
    const auto until = taken + limit;
    try {
        if (Clock::now() < until) {
            listenToEventLoop();
            Kept& kept = Kept::instance();
            const std::lock_guard lock(kept.mutex);
            if (!kept.isWatched) {
                std::thread(&LatchKeeper::watch).detach();
                kept.isWatched = true;
            }
            place.m_range = range;
            place.m_until = until;
            place.m_isKept = true;
            kept.places.push_back(&place);
            kept.wake->notify_one();
            return;
        }
    } catch (const std::exception&) {
        // Without a watch nothing is kept.
    }
    place.m_file.unlock(range);
}

bool LatchKeeper::takeBack(Place& place)
{
    Kept& kept = Kept::instance();
    const std::lock_guard lock(kept.mutex);
    if (!place.m_isKept)
        return false;
    place.m_isKept = false;
    std::erase(kept.places, &place);
    return true;
}

void LatchKeeper::letGoAll() noexcept
{
    Kept& kept = Kept::instance();
    const std::lock_guard lock(kept.mutex);
    for (Place* place : kept.places)
        letGo(*place);
    kept.places.clear();
}

void LatchKeeper::letGo(Place& place) noexcept
{
    place.m_file.unlock(place.m_range);
    place.m_isKept = false;
}

void LatchKeeper::watch()
{
    Kept& kept = Kept::instance();
    std::unique_lock lock(kept.mutex);
    for (;;) {
        if (kept.places.empty()) {
            kept.wake->wait(lock);
            continue;
        }
        // A copy: the place may go while the watch waits.
        const Clock::time_point first = std::ranges::min(kept.places, {}, &Place::m_until)->m_until;
        if (Clock::now() < first) {
            kept.wake->wait_until(lock, first);
            continue;
        }
        const auto now = Clock::now();
        std::erase_if(kept.places, [&](Place* place) {
            if (place->m_until > now)
                return false;
            letGo(*place);
            return true;
        });
    }
}

void LatchKeeper::listenToEventLoop()
{
    // A click's reads end where its thread waits for the user: the latches go then, not at their limit.
    thread_local QPointer<QAbstractEventDispatcher> listened;
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || dispatcher == listened)
        return;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { letGoAll(); });
    listened = dispatcher;
}

} // namespace kelmgz
