// Merges, structure changes, restores and code cascades, each on a small base of its own, killed at random moments
// while a colleague may hold one of its tables open: after every round the base, opened as the program opens it,
// holds every table as before the change or every one as after it, and the colleague reads his table as the opener
// does.
// Run by `./dev stress` for KELMGZ_STRESS_SECONDS (default 60); its random choices follow KELMGZ_STRESS_SEED.

#include "platform/files/file_system.h"
#include "stressed_operations.h"
#include "support/program/base_changes.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::test {
namespace {

/// A base before and after one change, and how long the change takes when nothing cuts it.
struct Subject {
    explicit Subject(BaseChange what)
        : kind(what)
        , changing(what)
        , pristine(changing.folder.path("pristine/"))
    {
        copyFolder(changing.base(), pristine);
        before = readBase(changing.base());
        QElapsedTimer clock;
        clock.start();
        changing.change();
        milliseconds = std::max<qint64>(clock.elapsed(), 1);
        after = readBase(changing.base());
    }

    BaseChange kind;
    ChangingBase changing;
    QString pristine;
    BaseState before, after;
    qint64 milliseconds = 0;
};

} // namespace

TEST(KilledBaseChanges, LeaveEveryBaseWhollyOldOrWhollyNew)
{
    const int seconds = setting("KELMGZ_STRESS_SECONDS", 60);
    const auto seed = static_cast<unsigned>(setting("KELMGZ_STRESS_SEED", static_cast<int>(::time(nullptr) % 100000)));
    std::printf("seed %u, %d s\n", seed, seconds);
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<Subject>> subjects;
    for (const BaseChange what :
         {BaseChange::PackageMerge, BaseChange::StructureChange, BaseChange::Restore, BaseChange::CodeCascade})
        subjects.push_back(std::make_unique<Subject>(what));

    QElapsedTimer clock;
    clock.start();
    std::map<BaseChange, std::array<int, 3>> counts; // rounds, killed before the end, found as after
    std::map<BaseChange, int> colleagueRounds;
    while (clock.elapsed() < seconds * 1000 && !testing::Test::HasFailure()) {
        Subject& subject = *subjects[random() % subjects.size()];
        const QString base = subject.changing.base();
        copyFolder(subject.pristine, base);
        // Every other round a colleague holds one of the tables that the changes write, through the kill and the
        // recovery.
        static const QStringList heldTables{"gsporg.dbf", "gz_gu.dbf", "gu_tab.dbf", "gspku.dbf"};
        const QString heldName = random() % 2 == 0 ? heldTables[random() % heldTables.size()] : QString();
        std::optional<Table> held;
        if (!heldName.isEmpty() && fileExists(base + heldName))
            held = Table::open(base + heldName, Access::ReadOnly);
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                subject.changing.change();
            } catch (const std::exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        // Up to twice the time the change takes, so that some rounds see it end.
        QThread::usleep(random() % (subject.milliseconds * 2000 + 1));
        int status = 0;
        const bool killed = ::kill(child, SIGKILL) == 0;
        ::waitpid(child, &status, 0);
        const bool cut = killed && WIFSIGNALED(status);
        BaseState state = readBase(base);
        if (held) {
            const QStringList seen = storedRows(*held);
            if (!state.contains(refusedKey) && state.contains(heldName.toLower())) {
                EXPECT_EQ(seen, state.at(heldName.toLower()))
                    << qPrintable(nameOf(subject.kind)) << ": " << qPrintable(heldName)
                    << " reads otherwise for the colleague who holds it; seed " << seed;
            }
            held.reset();
            if (state.contains(refusedKey))
                state = readBase(base); // refused while he held a file of the change: once he lets go, it opens
        }
        colleagueRounds[subject.kind] += heldName.isEmpty() ? 0 : 1;
        QString wrong;
        EXPECT_TRUE(isWhole(state, subject.before, subject.after, wrong))
            << qPrintable(nameOf(subject.kind)) << ": " << qPrintable(wrong) << "; seed " << seed;
        // With a colleague's hold the change may refuse; then it must leave the base whole, as checked above.
        if (!cut && heldName.isEmpty()) {
            EXPECT_EQ(state, subject.after)
                << qPrintable(nameOf(subject.kind)) << " ended but is not there; seed " << seed;
        }
        auto& count = counts[subject.kind];
        ++count[0];
        count[1] += cut ? 1 : 0;
        count[2] += state == subject.after ? 1 : 0;
    }
    for (const auto& [kind, count] : counts)
        std::printf("%s: %d rounds (%d with a colleague holding a table), %d killed before the end, %d found made\n",
                    qPrintable(nameOf(kind)), count[0], colleagueRounds[kind], count[1], count[2]);
}

} // namespace kelmgz::test
