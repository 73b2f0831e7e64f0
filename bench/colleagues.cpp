#include "colleagues.h"
#include "grown_base.h"

#include "workbench/storage/saving.h"

#include <QThread>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::bench {
namespace {

using namespace workbench;

/// Beyond the institutions that the benchmarks' users and packages work on.
constexpr int firstInstitution = 200;

/// The colleague's day: his tables stay open, and his save comes round at its pace. A save that has to give way to
/// another workstation's change longer than its patience is tried again at the next round.
[[noreturn]] void work(const Session& session, int index, std::chrono::milliseconds pace, int ready)
{
    try {
        StoredData stored(session);
        const QList<VersionKey> versions = stored.tableVersions(institutionCode(firstInstitution + index));
        if (versions.isEmpty())
            throw Error("the colleague's institution has no tables");
        const VersionKey version = versions.front();
        const char byte = 1;
        if (::write(ready, &byte, 1) != 1)
            ::_exit(1);
        ::close(ready);
        for (int round = 0;; ++round) {
            QThread::msleep(pace.count());
            try {
                const std::vector<Row> rows = stored.rowsOf(version);
                Transaction transaction(stored.gz_gu, stored.gu_tab);
                storeVersion(stored, version, rows, session.stamp());
                transaction.commit();
            } catch (const Error& error) {
                std::fprintf(stderr, "colleague %d, round %d: %s\n", index, round, qPrintable(error.message()));
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "colleague %d: %s\n", index, error.what());
    }
    ::_exit(1);
}

} // namespace

Colleagues::Colleagues(const Session& session, int count, std::chrono::milliseconds pace)
{
    for (int index = 0; index < count; ++index) {
        int ready[2];
        if (::pipe(ready) != 0)
            throw Error("no pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            work(session, index, pace, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        m_processes.push_back(child);
        if (!started) {
            stop();
            throw Error("a colleague did not start");
        }
    }
}

Colleagues::~Colleagues()
{
    stop();
}

void Colleagues::stop() noexcept
{
    for (const int process : m_processes) {
        ::kill(process, SIGTERM);
        ::waitpid(process, nullptr, 0);
    }
    m_processes.clear();
}

} // namespace kelmgz::bench
