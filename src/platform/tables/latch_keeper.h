// The shared latches of tables read a moment ago, kept for the next read. Internal to the table engine.
//
// On a share every lock, stat and unlock is a round trip, and a click reads the same table several times in a row:
// its opening, a scan, a find. A latch that is kept needs none of them again, and nothing can have been committed while
// it was held. A kept latch holds up a colleague's commit, so it is let go within a moment whatever this process does:
// by a watch of its own after `limit` from its taking, before the event loop of its thread waits, before this process
// takes any latch exclusively (two handles of one file conflict) and before the process forks. A writer that has to
// wait says so, and a reader that keeps on reading then lets him in at its next read.
#pragma once

#include "platform/files/file.h"

#include <chrono>

namespace kelmgz {

class LatchKeeper {
public:
    using Clock = std::chrono::steady_clock;
    /// How long after its taking a latch may be kept.
    static constexpr auto limit = std::chrono::milliseconds(50);
    /// Within this time of its taking, or of the last look that found nobody waiting, a latch is taken back without a
    /// look for a colleague who waits to commit.
    static constexpr auto unaskedTakeBacks = std::chrono::milliseconds(10);

    /// One table handle's place among the kept latches. Only the keeper touches it. It goes with its file, just before
    /// the file is closed: the closing lets the latch go, and the place leaves it to that, unless the process forked
    /// since the file was opened and a child may share the handle.
    class Place {
    public:
        explicit Place(File& file);
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        friend class LatchKeeper;
        File& m_file;
        LockRange m_range;
        Clock::time_point m_until;
        bool m_isKept = false;
        unsigned m_forks; ///< of the process when the file was opened
    };

    /// Keeps the shared latch on `range`, which the place's file holds since `taken`, or lets it go when its time
    /// is up.
    static void keep(Place& place, LockRange range, Clock::time_point taken);
    /// Whether the place's latch was still kept; it is then the caller's again.
    static bool takeBack(Place& place);
    /// Lets every kept latch of this process go.
    static void letGoAll() noexcept;

private:
    static void letGo(Place& place) noexcept;
    /// The watch's thread: lets each latch go at its limit.
    static void watch();
    static void listenToEventLoop();
};

} // namespace kelmgz
