// Eight workstations save a table of one base, approve and cancel an assignment on it and merge exchange packages
// into it, while some of them are killed at random. Run by `./dev stress`, not by `./dev test`: it takes its time,
// set by KELMGZ_STRESS_SECONDS (default 60), and its random choices follow KELMGZ_STRESS_SEED, which a failure names.
//
// Every workstation writes "begin" to a shared log before an operation and "done" after it has returned. Saves of one
// table are serialised by the edit lock, inside which they log, so the log gives their order. After each round the
// stored tables must show:
// - saves: each cell of the saved table holds the value of its last acknowledged save, or of a save begun after it
//   whose acknowledgement a kill cut off; the version has the rows it had, with the total recalculated from them;
// - approvals: the service record of the approved document and every table row of it hold one act alike, and the
//   record names that act's workbook; an acknowledged act is there unless its cancellation has begun, and a cancelled
//   act never stands;
// - merges: the service record, the table rows and the institution of the outside packages all come whole from one
//   package (its k + 1 rows once each, nothing of another package), and that package is the last acknowledged merge
//   or one not acknowledged before that one began; nothing of them stands before a merge has begun.

#include "stressed_operations.h"
#include "support/basics.h"
#include "support/program/sample_base.h"
#include "support/program/workbench_user.h"
#include "support/scripted_desktop.h"
#include "workbench/editing.h"
#include "workbench/storage/edit_journal.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::test {
namespace {

using namespace workbench;

constexpr int stations = 8;
constexpr int dataRows = 3; ///< of the table edited below; its fourth row is their total

struct Cell {
    int row = 0;
    qint64 value = 0;
};

class Workstation {
public:
    Workstation(Session& session, const VersionKey& version, const QString& log, int station,
                const OutsidePackages& packages, const ApprovedDocument& document)
        : m_session(session)
        , m_version(version)
        , m_log(log)
        , m_station(station)
        , m_packages(packages)
        , m_document(document)
    {
        m_session.workplace.sys0_ = "stress" + QString::number(station);
        m_session.workplace.machine = m_session.workplace.sys0_;
        // A killed predecessor of this workstation left its visits open; the program closes them when it starts.
        EditJournal(m_session).closeAllVisits();
    }

    /// Saves new values, approves and merges until the time is up. Refusals are expected: another station edits,
    /// approves or merges.
    int work(std::mt19937& random, qint64 milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        for (qint64 sequence = 1; clock.elapsed() < milliseconds; ++sequence) {
            const qint64 unique = (qint64(::getpid()) % 100'000) * 10'000 + sequence;
            try {
                if (const auto choice = random() % 10; choice < 6)
                    saveOnce(Cell{static_cast<int>(random() % dataRows) + 1, m_station * 1'000'000 + sequence});
                else if (choice < 8)
                    m_document.approveOrCancel(m_session, m_log, QString("s%1-%2").arg(m_station).arg(unique));
                else
                    mergeOnce(static_cast<int>(random() % OutsidePackages::count) + 1);
            } catch (const Error&) {
                QThread::msleep(random() % 20);
            }
        }
        return 0;
    }

private:
    void saveOnce(const Cell& cell)
    {
        Workbench bench(m_session);
        bench.select({"901", "01", school});
        const auto node = std::ranges::find(bench.tree(), m_version, &OutlineNode::version);
        if (node == bench.tree().end())
            throw std::logic_error("the stressed table is missing from the tree");
        bench.openNode(static_cast<int>(node - bench.tree().begin()));
        startEditing(bench);
        const auto release = qScopeGuard([&] { stopEditing(bench); });
        bench.table()->table().modify(cell.row, [&](Row& row) { row.set("n_3", Decimal(cell.value)); });
        const QByteArray what = QByteArray::number(cell.row) + ' ' + QByteArray::number(cell.value);
        logLine(m_log, "save", what, false);
        save(bench);
        logLine(m_log, "save", what, true);
    }

    void mergeOnce(int k)
    {
        logLine(m_log, "merge", QByteArray::number(k), false);
        mergeOutsidePackage(m_session, m_packages.archive(k),
                            m_session.folders.dfoxus + "stress" + QString::number(m_station) + '/');
        logLine(m_log, "merge", QByteArray::number(k), true);
    }

    Session& m_session;
    VersionKey m_version;
    QString m_log;
    int m_station;
    const OutsidePackages& m_packages;
    const ApprovedDocument& m_document;
};

/// What the log allows each data row to hold now.
std::map<int, std::set<qint64>> allowedValues(const QList<LoggedLine>& log, const std::vector<Row>& initial)
{
    std::map<int, std::set<qint64>> allowed;
    for (int row = 1; row <= dataRows; ++row)
        allowed[row] = {initial.at(row - 1).number("n_3").toInteger()};
    for (const LoggedLine& line : log) {
        const QList<QByteArray> words = line.what.split(' ');
        if (line.kind != "save" || words.size() != 2)
            continue;
        std::set<qint64>& values = allowed[words[0].toInt()];
        if (line.done)
            values = {words[1].toLongLong()};
        else
            values.insert(words[1].toLongLong());
    }
    return allowed;
}

struct StressedBase : testing::Test {
    StressedBase()
    {
        // Nobody sits at a stressed workstation: every question is answered No, so that nothing is replaced unseen and
        // a failed save leaves edit mode.
        desktop.unscripted = [](const Message& message) {
            return message.buttons.contains(Answer::No) ? Answer::No : message.preset;
        };
    }

    ScriptedDesktop desktop;
    SampleBase sample{desktop};
    VersionKey version{school, "11787", inSampleYear(1, 7), "N_OT"};
    QString log = sample.folder.path("stress.log");
    int seconds = setting("KELMGZ_STRESS_SECONDS", 60);
    unsigned seed = static_cast<unsigned>(setting("KELMGZ_STRESS_SEED", static_cast<int>(::time(nullptr) % 100000)));
    OutsidePackages packages{sample.session, sample.folder.path("packages/")};
    ApprovedDocument document = ApprovedDocument::first(sample.session);

    pid_t start(int station, unsigned childSeed, qint64 milliseconds)
    {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        int status = 1;
        try {
            std::mt19937 own(childSeed);
            status = Workstation(sample.session, version, log, station, packages, document).work(own, milliseconds);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "station %d: %s\n", station, error.what());
        }
        ::_exit(status);
    }

    /// Where a station hangs, what each of its threads waits in, if a debugger is at hand.
    static void printStacks(pid_t child)
    {
        const QString debugger = QStandardPaths::findExecutable("gdb");
        if (debugger.isEmpty())
            return;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(debugger, {"-p", QString::number(child), "-batch", "-ex", "thread apply all bt"});
        process.waitForFinished(60'000);
    }

    /// Runs the eight stations for `milliseconds`, killing one at a random moment now and then and starting it again,
    /// as its user would. Returns how many were killed. A station still running long after its time is a hang.
    int runRound(std::mt19937& random, qint64 milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        std::vector<pid_t> children;
        children.reserve(stations);
        for (int station = 0; station < stations; ++station)
            children.push_back(start(station, random(), milliseconds));
        int killed = 0;
        for (qint64 left = milliseconds; left > 200; left = milliseconds - clock.elapsed()) {
            QThread::msleep(random() % (milliseconds / 4));
            const int station = static_cast<int>(random() % stations);
            int status = 0;
            if (::waitpid(children[station], &status, WNOHANG) != 0 || ::kill(children[station], SIGKILL) != 0)
                continue;
            ::waitpid(children[station], &status, 0);
            ++killed;
            children[station] = start(station, random(), std::max<qint64>(milliseconds - clock.elapsed(), 0));
        }
        for (const pid_t child : children) {
            int status = 0;
            while (::waitpid(child, &status, WNOHANG) == 0) {
                if (clock.elapsed() > milliseconds + 60'000) {
                    ADD_FAILURE() << "a station hangs; seed " << seed;
                    printStacks(child);
                    ::kill(child, SIGKILL);
                }
                QThread::msleep(10);
            }
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << "a station failed; seed " << seed;
            }
        }
        return killed;
    }

    /// No version is half written and every acknowledged save, approval and merge is there.
    void checkBase(const std::vector<Row>& initial)
    {
        const QList<LoggedLine> logged = readLog(log);
        checkSaves(logged, initial);
        checkApproval(logged);
        checkMerges(logged);
    }

    void checkSaves(const QList<LoggedLine>& logged, const std::vector<Row>& initial)
    {
        const StoredData stored(sample.session);
        const std::vector<Row> rows = stored.rowsOf(version);
        ASSERT_EQ(rows.size(), initial.size()) << "seed " << seed;
        Decimal total;
        for (int row = 1; row <= dataRows; ++row)
            total = total + rows[row - 1].number("n_3");
        EXPECT_EQ(rows.at(dataRows).number("n_3"), total) << "seed " << seed;
        for (const auto& [row, values] : allowedValues(logged, initial))
            EXPECT_TRUE(values.contains(rows.at(row - 1).number("n_3").toInteger()))
                << "row " << row << " holds " << rows.at(row - 1).number("n_3").toString().toStdString() << "; seed "
                << seed;
    }

    void checkApproval(const QList<LoggedLine>& logged)
    {
        QString wrong;
        const QByteArray act = document.storedAct(sample.session, wrong);
        ASSERT_TRUE(wrong.isEmpty()) << wrong.toStdString() << "; seed " << seed;
        const auto approvals = begunOf(logged, "approve");
        const auto cancels = begunOf(logged, "cancel");
        if (!act.isEmpty()) {
            EXPECT_TRUE(approvals.contains(act))
                << "the act " << act.toStdString() << " was never begun; seed " << seed;
            EXPECT_FALSE(cancels.contains(act) && cancels.at(act))
                << "the cancelled act " << act.toStdString() << " stands; seed " << seed;
        }
        for (const auto& [approved, acknowledged] : approvals)
            EXPECT_TRUE(!acknowledged || approved == act || cancels.contains(approved))
                << "the acknowledged act " << approved.toStdString() << " is lost to " << act.toStdString() << "; seed "
                << seed;
    }

    void checkMerges(const QList<LoggedLine>& logged)
    {
        QString wrong;
        const int held = OutsidePackages::heldBy(sample.session, wrong);
        ASSERT_TRUE(wrong.isEmpty()) << wrong.toStdString() << "; seed " << seed;
        const std::set<QByteArray> allowed = lastWriters(logged, "merge", "0");
        EXPECT_TRUE(allowed.contains(QByteArray::number(held)))
            << "the base holds package " << held << " after the merges; seed " << seed;
    }
};

} // namespace

TEST_F(StressedBase, EightStationsKilledAtRandomLoseNoAcknowledgedSaveApprovalOrMerge)
{
    std::printf("seed %u, %d s\n", seed, seconds);
    const std::vector<Row> initial = StoredData(sample.session).rowsOf(version);
    ASSERT_EQ(initial.size(), dataRows + 1);
    std::mt19937 random(seed);
    QElapsedTimer clock;
    clock.start();
    int rounds = 0, killed = 0;
    while (clock.elapsed() < seconds * 1000 && !HasFailure()) {
        killed += runRound(random, 4000);
        checkBase(initial);
        ++rounds;
    }
    std::map<QByteArray, int> acknowledged;
    for (const LoggedLine& line : readLog(log))
        acknowledged[line.kind] += line.done ? 1 : 0;
    std::printf("%d rounds, %d stations killed; acknowledged: %d saves, %d approvals, %d cancellations, %d merges\n",
                rounds, killed, acknowledged["save"], acknowledged["approve"], acknowledged["cancel"],
                acknowledged["merge"]);
    for (const char* kind : {"save", "approve", "cancel", "merge"})
        EXPECT_GT(acknowledged[kind], 0) << kind;
}

} // namespace kelmgz::test
