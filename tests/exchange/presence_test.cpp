// Who is in a base, across the changes that give a base new files: a program that entered before a restore or a
// structure change is still known to be in the base afterwards, so that a program starting then takes nothing that a
// change under way has in the making for a leftover.
#include "exchange/archive/base_copy.h"
#include "platform/files/file_system.h"
#include "platform/tables/base_presence.h"
#include "shell/open_base.h"
#include "support/program/base_changes.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::test {
namespace {

/// A copy in the making of a change that the colleague runs: only a sweep that takes him for gone removes it.
QString writeColleaguesCopy(const QString& base)
{
    const QString copy = base + "gsporg.dbf.ktmp";
    writeFile(copy, "in the making");
    return copy;
}

/// A forked process shares the open files of its parent, and with them their locks: another workstation holds none of
/// them, so the process lets go of every file of the base that it was handed.
void forgetFilesOfTheBase(const QString& base)
{
    const QString real = QFileInfo(base).canonicalFilePath() + '/';
    for (const QFileInfo& entry : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
        if (entry.symLinkTarget().startsWith(real))
            ::close(entry.fileName().toInt());
    }
}

/// A program that starts on the base, in a process of its own as on another workstation: it opens the base, which
/// removes leftovers when nobody is in, and enters it.
pid_t startAnotherProgram(const QString& base)
{
    // The child shares this process's open files, and with them their locks, until it has let them go; the change
    // goes on only then, as no program of another workstation holds the locks of this one.
    int letGo[2];
    if (::pipe(letGo) != 0)
        throw Error("pipe");
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(letGo[1]);
        char end = 0;
        while (::read(letGo[0], &end, 1) < 0 && errno == EINTR) {}
        ::close(letGo[0]);
        return child;
    }
    ::close(letGo[0]);
    forgetFilesOfTheBase(base);
    ::close(letGo[1]);
    int status = 3;
    try {
        ScriptedDesktop desktop;
        status = shell::isUsableContainer(base + "gz_data.dbc", desktop) ? 0 : 1;
        if (status != 0)
            std::fprintf(stderr, "refused: %s\n", qPrintable(desktop.takeMessages().join(' ')));
        else if (!enterBaseFolder(base))
            status = 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    ::_exit(status);
}

/// 0 when the program entered the base.
int endOf(pid_t program)
{
    int status = 0;
    ::waitpid(program, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Presence, OutlivesEveryChangeThatGivesTheBaseNewFiles)
{
    for (const BaseChange kind : {BaseChange::Restore, BaseChange::StructureChange, BaseChange::PackageMerge}) {
        SCOPED_TRACE(nameOf(kind).toStdString());
        ChangingBase changing(kind);
        const QString base = changing.base();
        std::optional<File> colleague = enterBaseFolder(base);
        ASSERT_TRUE(colleague);
        changing.change();
        const QString copy = writeColleaguesCopy(base);
        EXPECT_EQ(endOf(startAnotherProgram(base)), 0);
        EXPECT_TRUE(fileExists(copy)) << "the colleague's copy in the making was taken for a leftover";
        // Once he has gone, the copy is a leftover.
        colleague.reset();
        EXPECT_EQ(endOf(startAnotherProgram(base)), 0);
        EXPECT_FALSE(fileExists(copy));
    }
}

/// While a change under way on another workstation has the container aside between two of its moves, an opener waits
/// for it, telling the user after a second, and does not judge the base missing.
TEST(Presence, AnOpenerWaitsWhileAChangeUnderWayHasTheContainerAside)
{
    ChangingBase changing(BaseChange::Descriptions);
    const QString base = changing.base();
    const QString aside = changing.folder.path("gz_data.dbc");
    renamePath(base + "gz_data.dbc", aside);
    // The change's owner holds its record while it is at work.
    const File record = File::claim(base + "underway.kmv", File::Mode::Truncate, LockKind::Exclusive);
    const pid_t owner = ::fork();
    if (owner == 0) {
        ::usleep(1'500'000);
        renamePath(aside, base + "gz_data.dbc");
        ::_exit(0);
    }
    ScriptedDesktop opener;
    EXPECT_TRUE(shell::isUsableContainer(base + "gz_data.dbc", opener));
    EXPECT_EQ(endOf(owner), 0);
    EXPECT_THAT(opener.progressTitles, testing::ElementsAre("Открытие базы данных"));
}

/// A second change runs after a first restore while the colleague who entered before that restore is still in the
/// base, and at each file operation of the second change in turn a third program starts: the change must go through
/// every time.
TEST(Presence, KeepsAChangeAfterARestoreSafeFromAProgramStartingMeanwhile)
{
    for (const BaseChange kind : {BaseChange::Restore, BaseChange::PackageMerge}) {
        SCOPED_TRACE(nameOf(kind).toStdString());
        ChangingBase changing(kind);
        const QString base = changing.base();
        const QString entry = makeFolder(changing.folder.path("entry/"));
        const QString pristine = changing.folder.path("pristine/");
        ASSERT_TRUE(exchange::copyWholeBase(changing.session, entry));
        copyFolder(base, pristine);
        changing.change();
        const BaseState after = readBase(base);

        int tried = 0, failed = 0;
        QStringList examples;
        for (int target = 1;; ++target) {
            copyFolder(pristine, base);
            // Both the colleague and the program that runs the change entered the base before the first restore.
            std::optional<File> colleague = enterBaseFolder(base);
            std::optional<File> own = enterBaseFolder(base);
            exchange::restoreWholeBase(changing.session, entry);
            int count = 0;
            pid_t third = 0;
            // The third program inherits the hook, and must not start a fourth.
            setFileChangeHook([&](const QString&) {
                if (third == 0 && ++count == target)
                    third = startAnotherProgram(base);
            });
            const auto unhook = qScopeGuard([] { setFileChangeHook({}); });
            try {
                changing.change();
            } catch (const Error& error) {
                ++failed;
                if (examples.size() < 3)
                    examples << QString("at operation %1: %2").arg(target).arg(error.message());
            }
            setFileChangeHook({});
            if (count < target)
                break;
            ++tried;
            EXPECT_EQ(endOf(third), 0) << "the third program did not enter, at operation " << target;
            EXPECT_EQ(readBase(base), after) << "at operation " << target;
        }
        std::printf("%s after a restore, a program starting at each of its %d file operations: %d failed\n",
                    qPrintable(nameOf(kind)), tried, failed);
        EXPECT_GT(tried, 10);
        EXPECT_EQ(failed, 0) << qPrintable(examples.join('\n'));
    }
}

} // namespace
} // namespace kelmgz::test
