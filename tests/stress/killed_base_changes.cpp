// Merges, structure changes, restores and code cascades, each on a small base of its own, killed at random moments
// while a colleague may hold one of its tables open: after every round the base, opened as the program opens it,
// holds every table as before the change or every one as after it, and the colleague reads his table as the opener
// does. Before a restore or a merge a colleague enters the base and a first restore gives it a new container, and
// while the change runs another program starts, opening its own settings table beside a record planted in the program
// folder: a change that nobody cuts must go through, and the planted record must be obeyed by nobody.
// Run by `./dev stress` for KELMGZ_STRESS_SECONDS (default 60); its random choices follow KELMGZ_STRESS_SEED.

#include "exchange/archive/base_copy.h"
#include "platform/files/file_system.h"
#include "platform/tables/base_presence.h"
#include "platform/tables/checksum.h"
#include "shell/open_base.h"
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

/// Whether a program starts on the base while the change runs, after a first restore.
bool startsDuring(BaseChange kind)
{
    return kind == BaseChange::Restore || kind == BaseChange::PackageMerge;
}

/// A table of the program folder that a record planted beside it would take away, were it obeyed.
const char* const plantedVictim = "victim.dbf";

void plantRecord(const QString& programFolder)
{
    if (!fileExists(programFolder + plantedVictim))
        Table::create(programFolder + plantedVictim, {Field::character("kod", 5)});
    if (!fileExists(programFolder + "planted.kmd"))
        writeFile(programFolder + "planted.kmd", sealed(QByteArray("discard\t") + plantedVictim));
}

/// Another workstation's program starting on the base: it reads its settings table, opens the base as the program
/// does, which removes leftovers when nobody is in it, and enters it. Returns its process.
pid_t startProgram(const QString& programFolder, const QString& base)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    try {
        Table::open(programFolder + "tgmem.dbf", Access::ReadOnly);
        ScriptedDesktop desktop;
        const bool usable = shell::isUsableContainer(base + "gz_data.dbc", desktop);
        const std::optional<File> presence = usable ? enterBaseFolder(base) : std::nullopt;
        ::_exit(usable ? 0 : 1);
    } catch (const std::exception&) {
        ::_exit(2);
    }
}

/// A base before and after one change, and how long the change takes when nothing cuts it.
struct Subject {
    explicit Subject(BaseChange what)
        : kind(what)
        , changing(what)
        , pristine(changing.folder.path("pristine/"))
        , entry(changing.folder.path("entry/"))
    {
        if (startsDuring(kind) && !exchange::copyWholeBase(changing.session, makeFolder(entry)))
            throw Error("no whole-base copy");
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
    QString entry; ///< a whole-base copy of the pristine base, restored before the change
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
         {BaseChange::PackageMerge, BaseChange::StructureChange, BaseChange::Restore, BaseChange::CodeCascade}) {
        subjects.push_back(std::make_unique<Subject>(what));
        const QString programFolder = subjects.back()->changing.session.folders.dfoxus1;
        Table::create(programFolder + "tgmem.dbf", {Field::character("ptbc", 100)});
    }

    QElapsedTimer clock;
    clock.start();
    std::map<BaseChange, std::array<int, 3>> counts; // rounds, killed before the end, found as after
    std::map<BaseChange, int> colleagueRounds;
    std::map<BaseChange, std::array<int, 3>> starts; // rounds with a start, changes failed uncut, starts refused
    int plantedObeyed = 0;
    while (clock.elapsed() < seconds * 1000 && !testing::Test::HasFailure()) {
        Subject& subject = *subjects[random() % subjects.size()];
        const QString base = subject.changing.base();
        copyFolder(subject.pristine, base);
        const QString programFolder = subject.changing.session.folders.dfoxus1;
        std::optional<File> entered;
        if (startsDuring(subject.kind)) {
            plantRecord(programFolder);
            entered = enterBaseFolder(base);
            exchange::restoreWholeBase(subject.changing.session, subject.entry);
        }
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
        const qint64 pause = random() % (subject.milliseconds * 2000 + 1);
        pid_t starter = 0;
        if (entered) {
            const qint64 first = random() % (pause + 1);
            QThread::usleep(first);
            starter = startProgram(programFolder, base);
            QThread::usleep(pause - first);
        } else {
            QThread::usleep(pause);
        }
        int status = 0;
        const bool killed = ::kill(child, SIGKILL) == 0;
        ::waitpid(child, &status, 0);
        const bool cut = killed && WIFSIGNALED(status);
        if (starter != 0) {
            int started = 0;
            ::waitpid(starter, &started, 0);
            auto& count = starts[subject.kind];
            ++count[0];
            const bool failedUncut = !cut && heldName.isEmpty() && WIFEXITED(status) && WEXITSTATUS(status) != 0;
            count[1] += failedUncut ? 1 : 0;
            EXPECT_FALSE(failedUncut) << qPrintable(nameOf(subject.kind))
                                      << " failed uncut with a program starting meanwhile; seed " << seed;
            count[2] += heldName.isEmpty() && !(WIFEXITED(started) && WEXITSTATUS(started) == 0) ? 1 : 0;
            entered.reset();
        }
        if (starter != 0 && (!fileExists(programFolder + plantedVictim) || !fileExists(programFolder + "planted.kmd")))
            ++plantedObeyed;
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
    for (const auto& [kind, count] : starts)
        std::printf("%s after a restore, with a program starting meanwhile: %d rounds, %d changes failed uncut, %d "
                    "starts refused with nobody holding a table\n",
                    qPrintable(nameOf(kind)), count[0], count[1], count[2]);
    int started = 0;
    for (const auto& [kind, count] : starts)
        started += count[0];
    std::printf("a record planted in the program folder obeyed at %d of %d starts\n", plantedObeyed, started);
    EXPECT_EQ(plantedObeyed, 0) << "seed " << seed;
}

} // namespace kelmgz::test
