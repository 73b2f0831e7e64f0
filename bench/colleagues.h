// Colleagues at other workstations of the same base: processes that hold the plan's tables open as the workbench does
// and save a table version at a steady pace, for the benchmarks of the office's day.
#pragma once

#include "base/session.h"

#include <chrono>
#include <vector>

namespace kelmgz::bench {

class Colleagues {
public:
    /// Starts `count` processes; each opens `gz_gu` and `gu_tab` with their keys and, every `pace`, saves again one
    /// version of a table of an institution of its own, from the 200th of the grown base on, as the save button does.
    Colleagues(const Session& session, int count, std::chrono::milliseconds pace);
    /// Ends the processes.
    ~Colleagues();
    Colleagues(const Colleagues&) = delete;
    Colleagues& operator=(const Colleagues&) = delete;

private:
    void stop() noexcept;

    std::vector<int> m_processes;
};

} // namespace kelmgz::bench
