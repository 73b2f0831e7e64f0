/*
 * Puts tables and file swaps through failures, kills and competing processes, and checks that what
 * is found afterwards is whole: the state before a change or the state after it. Many tests make a
 * table of 300 rows with build(), run a change under withEveryFault() and read the result back
 * through summary() as one short string. Several tests of what a cut leaves behind also note
 * whether some run did leave it, since they could otherwise pass without testing anything. The
 * sharing tests fork processes, which report through their exit status.
 */
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/base_presence.h"
#include "platform/tables/journal.h"
#include "platform/tables/side_files.h"
#include "platform/tables/table_files.h"
#include "support/basics.h"
#include "support/faults.h"

#include <QtEndian>

#include <sys/wait.h>
#include <unistd.h>

namespace kelmgz::test {
namespace {

/// Wide enough for a few hundred rows to get an index cache.
const Layout accounts{Field::character("kod", 10), Field::integer("amount"), Field::memo("note"),
                      Field::character("filler", 250)};

// Codes count from 0 and records from 1, so record 8 holds kod "7", the row that the tests change
// and summary() looks up. The amount is left unset and reads as 0.
void build(const QString& path)
{
    TableBuilder builder(path, accounts);
    for (int n = 0; n < 300; ++n)
        builder.append(builder.blankRow().set("kod", QString::number(n)).set("note", "old"));
    builder.commit();
}

Table open(const QString& path, Access access = Access::Shared)
{
    return Table::open(path, access, {"kod"});
}

// Gives the record count, the note of the row with kod "7" or "-" when there is none, and the
// number of rows with kod "new". A fresh table is thus "300 old 0". The table is opened anew, so
// nothing held in memory by the change can hide what is on disk.
QString summary(const QString& path)
{
    const Table table = open(path, Access::ReadOnly);
    const auto seven = table.find({"7"});
    return QString("%1 %2 %3")
        .arg(table.recordCount())
        .arg(seven ? seven->text("note") : "-")
        .arg(table.seek({"new"}).size());
}

// The folder must stay the first member: the paths below are initialised from it, in order of
// declaration. The two tables lie in different folders, so a change of both crosses a folder
// boundary.
struct TableSafety : testing::TestWithParam<Fault> {
    TemporaryFolder folder;
    QString first = folder.path("first.dbf");
    QString second = makeFolder(folder.path("inner")) + "second.dbf";
};

} // namespace

TEST_P(TableSafety, ATransactionIsWholeOrAbsent)
{
    // Runs with one table and then with two. With one, first() and last() are the same path and
    // the comparison of the two summaries is trivially true.
    for (const QStringList& paths : {QStringList{first}, QStringList{second, first}}) {
        const auto prepare = [&] {
            for (const QString& path : paths) {
                build(path);
                // The result is dropped. The table is read by its key before the change, so
                // whatever that reading leaves beside it dates from the old rows and must not
                // mislead the summary afterwards.
                summary(path);
            }
        };
        const auto change = [&] {
            // Declared before the transaction, so that the transaction is destroyed first, while
            // the tables it includes still exist. The vector is filled before any table is
            // included and does not grow later, so the tables do not move.
            std::vector<Table> tables;
            std::ranges::transform(paths, std::back_inserter(tables), [](const QString& path) { return open(path); });
            Transaction transaction;
            for (Table& table : tables) {
                transaction.include(table);
                table.modify(8, [](Row& row) { row.set("note", "changed"); });
                // Record 200 holds kod "199". Renaming it and appending a row give two rows "new"
                // among 301, so the finished change reads "301 changed 2".
                table.modify(200, [](Row& row) { row.set("kod", "new"); });
                table.append(table.blankRow().set("kod", "new"));
            }
            transaction.commit();
        };
        withEveryFault(GetParam(), prepare, change, [&](bool succeeded) {
            const QString state = summary(paths.first());
            EXPECT_EQ(summary(paths.last()), state);
            // A killed process may have died on either side of the point where the commit takes
            // hold, so both whole states are right. A change that reported an error must have left
            // the old one.
            if (GetParam() == Fault::Killed && !succeeded)
                EXPECT_THAT(state, testing::AnyOf("300 old 0", "301 changed 2"));
            else
                EXPECT_EQ(state, succeeded ? "301 changed 2" : "300 old 0");
        });
    }
}

TEST_P(TableSafety, PackingLeavesTheOldTableOrTheNewWithItsOwnMemos)
{
    const auto prepare = [&] {
        build(first);
        Table table = open(first);
        // A row marked deleted still counts in recordCount(), so the table has 300 records until
        // it is packed and 299 after. Record 1 is not the row that summary() looks up.
        table.markDeleted(1);
        table.modify(8, [](Row& row) { row.set("note", "moved"); });
    };
    withEveryFault(
        GetParam(), prepare, [&] { open(first, Access::Exclusive).pack(); },
        [&](bool succeeded) {
            // After a success the second choice is "", which a summary with its two spaces cannot
            // equal, so just the packed table passes. After a failure both are allowed. The note
            // "moved" shows that the table is paired with the memo file that belongs to it.
            EXPECT_THAT(summary(first), testing::AnyOf("299 moved 0", succeeded ? "" : "300 moved 0"));
        });
}

TEST_P(TableSafety, ASwapOfSeveralFilesCommitsWithItsTransactionWhollyOrNotAtAll)
{
    // The local name hides the fixture's member, hence `this->`. The path is used with names
    // appended directly, so it has to end in a slash.
    const QString folder = this->folder.path();
    const QString copied = folder + "inner/copied.txt";
    const auto prepare = [&] {
        // An earlier run may have renamed "inner" to "moved", so both are cleared before the
        // tables are built again.
        removeFolder(folder + "moved");
        removeFolder(folder + "inner");
        makeFolder(folder + "inner");
        for (const QString& path : {first, second})
            build(path);
        writeFile(copied, "old");
        writeFile(folder + "letters.txt", "new");
        writeFile(folder + "gz_data.dbc", "a base's container: only a base is recovered");
    };
    // Four changes meet in one commit: a rebuilt table, a copied file, a renamed folder and a row
    // changed in a transaction. commitWith() and copyIn() hand their files to the swap, and
    // transaction.commit(swap) makes everything take hold together.
    const auto change = [&] {
        FileSwap swap(folder);
        TableBuilder rebuilt(first, accounts);
        rebuilt.append(rebuilt.blankRow().set("kod", "new").set("note", "rebuilt"));
        rebuilt.commitWith(swap);
        swap.copyIn(File(folder + "letters.txt", File::Mode::Read), copied);
        // Opened under the old name, before the folder's move is asked for. The row is changed
        // after that request, so the write must reach the table wherever the commit leaves it.
        Table table = open(second);
        swap.relocate(folder + "inner", folder + "moved");
        Transaction transaction(table);
        table.modify(8, [](Row& row) { row.set("note", "changed"); });
        transaction.commit(swap);
    };
    // The state of the four changes, as the next opener of the folder finds it.
    const auto state = [&] {
        // Recovery comes before any look at the folder, since a killed run may have stopped
        // between two of the renames.
        recoverTables(folder);
        const bool moved = folderExists(folder + "moved");
        const QString inner = folder + (moved ? "moved/" : "inner/");
        return QString("%1 %2 %3 %4")
            .arg(summary(first), open(inner + "second.dbf", Access::ReadOnly).find({"7"})->text("note"),
                 QString(readFile(inner + "copied.txt")), moved ? "moved" : "in place");
    };
    // The parts are the summary of the first table, the note in the second, the copied text and
    // the folder's place. The rebuilt table has one row with kod "new" and none with "7", hence "1
    // - 1".
    const QString before = "300 old 0 old old in place";
    const QString after = "1 - 1 changed new moved";
    withEveryFault(GetParam(), prepare, change, [&](bool succeeded) {
        const QString found = state();
        if (GetParam() == Fault::Killed && !succeeded)
            EXPECT_THAT(found, testing::AnyOf(before, after));
        else
            EXPECT_EQ(found, succeeded ? after : before);
        // The swap's records must be gone after success, failure and recovery alike, or a later
        // opener would find a change still to settle.
        EXPECT_THAT(filesIn(folder + "gz_data.ksw", "*.km?"), testing::IsEmpty());
    });
}

TEST(FileSwap, TwoFilesForOnePlaceLeaveTheLaterThere)
{
    const TemporaryFolder folder;
    const QString target = folder.write("dep/book.xls", "old");
    const QString first = folder.write("first.xls", "first");
    const QString second = folder.write("second.xls", "second");
    FileSwap swap(folder.path());
    swap.copyIn(File(first, File::Mode::Read), target);
    swap.copyIn(File(second, File::Mode::Read), target);
    swap.commit();
    EXPECT_EQ(readFile(target), "second");
    // The listing shows that neither the old file nor the first copy is left aside under another
    // name.
    EXPECT_THAT(filesIn(folder.path("dep")), testing::ElementsAre(target));
}

TEST(FileSwap, ABatchOfCopiesClaimsEveryOldFileBeforeItWritesOne)
{
    const TemporaryFolder folder;
    // The free file comes first in the batch, so a swap that worked copy by copy would have
    // touched it before it met the one that is held.
    const QString free = folder.write("dep/a.xls", "old a");
    const QString held = folder.write("dep/b.xls", "old b");
    const QString sourceA = folder.write("a.xls", "new a");
    const QString sourceB = folder.write("b.xls", "new b");
    const File colleague = File::claim(held, File::Mode::Read, LockKind::Shared);
    QStringList written;
    // Notes the path of each file change that is reported from here on, which shows an early write
    // even if it were undone later.
    setFileChangeHook([&](const QString& path) { written << path; });
    {
        FileSwap swap(folder.path());
        std::vector<SwapCopy> copies;
        copies.push_back({File(sourceA, File::Mode::Read), free});
        copies.push_back({File(sourceB, File::Mode::Read), held});
        try {
            swap.copyIn(std::move(copies));
            ADD_FAILURE() << "a copy in the place of a file that a colleague holds";
        } catch (const FileError& error) {
            EXPECT_EQ(error.kind(), FileError::Kind::InUse);
        }
        // Checked while the swap still exists, so that what its destructor may do to files does
        // not count.
        EXPECT_THAT(written, testing::IsEmpty());
    }
    // The hook refers to the local `written`, so it must be taken off before the test ends.
    setFileChangeHook({});
    EXPECT_THAT(filesIn(folder.path("dep")), testing::ElementsAre(free, held));
    EXPECT_EQ(readFile(free), "old a");
    // The swap is destroyed by now and must have let go of its claim on the free file; an
    // exclusive claim would fail otherwise.
    EXPECT_NO_THROW(File::claim(free, File::Mode::Write, LockKind::Exclusive)) << "the refused batch still holds it";
}

TEST(FileSwap, ACopyOfWhatItsPlaceHoldsAlreadyLeavesTheOldFileThere)
{
    const TemporaryFolder folder;
    const QString same = folder.write("dep/same.xls", "the same bytes");
    const QString other = folder.write("dep/other.xls", "old bytes");
    const QString source = folder.write("source.xls", "the same bytes");
    // The bytes are equal in both places afterwards, so the file's identity is what tells a file
    // left alone from one replaced.
    const qint64 sameFile = stampOf(same).identity;
    const qint64 otherFile = stampOf(other).identity;
    FileSwap swap(folder.path());
    std::vector<SwapCopy> copies;
    copies.push_back({File(source, File::Mode::Read), same});
    copies.push_back({File(source, File::Mode::Read), other});
    swap.copyIn(std::move(copies));
    swap.commit();
    EXPECT_EQ(readFile(same), "the same bytes");
    EXPECT_EQ(readFile(other), "the same bytes");
    EXPECT_EQ(stampOf(same).identity, sameFile);
    EXPECT_NE(stampOf(other).identity, otherFile);
}

TEST(FileSwap, ABatchOfCopiesFirstSettlesWhatACutLeftOfAWriteOfTheOldTable)
{
    // The new table is built outside the base, so that making it leaves nothing in the folder
    // under test.
    const TemporaryFolder outside;
    const QString source = outside.path("new.dbf");
    {
        TableBuilder builder(source, accounts);
        builder.append(builder.blankRow().set("kod", "7").set("note", "new"));
        builder.commit();
    }
    const TemporaryFolder folder;
    writeFile(folder.path("gz_data.dbc"), "a base's container: only a base is recovered");
    const QString old = makeFolder(folder.path("dep")) + "tab.dbf";
    bool cut = false;
    withEveryFault(
        Fault::Killed, [&] { build(old); },
        [&] {
            Table table = open(old);
            Transaction transaction(table);
            table.modify(8, [](Row& row) { row.set("note", "changed"); });
            transaction.commit();
        },
        [&](bool) {
            // Looked at before the swap, which removes the journal. The flag gathers over all
            // runs, as a kill at some points leaves no journal.
            cut = cut || fileExists(withExtension(old, journalExtension));
            FileSwap swap(folder.path());
            std::vector<SwapCopy> copies;
            copies.push_back({File(source, File::Mode::Read), old});
            // The memo file travels in the same batch as its table: a table beside the other one's
            // memo file would show wrong notes.
            copies.push_back({File(memoPathOf(source), File::Mode::Read), memoPathOf(old)});
            swap.copyIn(std::move(copies));
            swap.commit();
            // What a journal left beside the new table would undo, the next opener would undo in the new rows.
            EXPECT_EQ(summary(old), "1 new 0");
            EXPECT_FALSE(fileExists(withExtension(old, journalExtension)));
        });
    EXPECT_TRUE(cut) << "no run left a journal behind";
}

TEST(BaseRecovery, FindsWhatACrashLeftInEveryFolderOfTheBase)
{
    // A transaction killed in a table two folders down leaves its journal there; a copy in the making lies in another.
    const TemporaryFolder folder;
    const QString base = folder.path();
    writeFile(base + "gz_data.dbc", "a base's container: only a base is recovered");
    const QString deep = makeFolder(base + "901/9011") + "tab.dbf";
    const QString making = makeFolder(base + "902") + "gsporg.dbf.ktmp";
    const auto leftovers = [&] {
        QStringList found;
        // The folders are listed by name, the one between the base and the deep table included,
        // and paths are cut to those relative to the base. Index files are passed over, so the
        // expected list does not depend on whether one was made.
        for (const QString& sub : {base, base + "901/", base + "901/9011/", base + "902/"}) {
            for (const QString& path : filesIn(sub)) {
                if (!path.endsWith(indexExtension))
                    found << QString(path).remove(base);
            }
        }
        return found;
    };
    bool cut = false;
    withEveryFault(
        Fault::Killed,
        [&] {
            build(deep);
            writeFile(making, "left by a change that died");
        },
        [&] {
            Table table = open(deep);
            Transaction transaction(table);
            table.modify(8, [](Row& row) { row.set("note", "changed"); });
            transaction.commit();
        },
        [&](bool succeeded) {
            // Has to come before the recovery, which takes the journal away.
            cut = cut || leftovers().contains("901/9011/tab.kjr");
            recoverTables(base);
            removeLeftovers(base);
            // The list is exact: the journal and the copy in the making are gone, while the table,
            // its memo file and the base's own files remain.
            EXPECT_THAT(leftovers(), testing::UnorderedElementsAre("gz_data.dbc", "presence.kin", "901/9011/tab.dbf",
                                                                   "901/9011/tab.fpt"));
            if (succeeded)
                EXPECT_EQ(summary(deep), "300 changed 0");
            else
                EXPECT_THAT(summary(deep), testing::AnyOf("300 old 0", "300 changed 0"));
        });
    EXPECT_TRUE(cut) << "no run left a journal behind";
}

/// Tables opened together are claimed first, and one listing of each folder then tells what a cut left beside any:
/// a journal of a write cut short, which marked a row deleted, is rolled back before the row is read, and a swap cut
/// short is finished, among tables that have nothing beside them.
TEST(ExclusiveOpenings, SettleWhatACutLeftBesideOneOfManyTables)
{
    const TemporaryFolder folder;
    const QString base = folder.path();
    writeFile(base + "gz_data.dbc", "a base's container: only a base is recovered");
    const Layout codes{Field::character("kod", 5)};
    const auto make = [&](const QString& path, const QStringList& rows) {
        TableBuilder builder(path, codes);
        for (const QString& code : rows)
            builder.append(builder.blankRow().set("kod", code));
        builder.commit();
    };
    // The second and third tables are damaged below and the other two stay as they are, so the
    // test covers both sorts in both folders.
    std::vector<std::pair<QString, QStringList>> tables;
    for (const char* name : {"a.dbf", "b.dbf", "dep/c.dbf", "dep/d.dbf"}) {
        tables.emplace_back(base + name, QStringList{"kod"});
        makeFolder(folderOf(base + name));
        make(base + name, {"1", "2"});
    }
    // The second record's deletion mark, as a writer that died wrote it, with the byte it overwrote in its journal.
    const QString cutWrite = tables[1].first;
    {
        File file(cutWrite, File::Mode::Write);
        // In a DBF header, bytes 8 and 9 give the header's length and bytes 10 and 11 a record's,
        // both little-endian. Their sum is where the second record begins, and a record's first
        // byte is its deletion mark. Here a record has 6 bytes: the mark and five of kod.
        const QByteArray header = file.read(0, 12);
        const qint64 second =
            qFromLittleEndian<quint16>(header.constData() + 8) + qFromLittleEndian<quint16>(header.constData() + 10);
        // The journal comes before the data, as it holds the blank that the asterisk overwrites.
        // Rolling it back restores that blank.
        writeJournal(file, {{second, " "}}, {});
        file.write(second, "*");
    }
    // The new table of a swap, beside the old one and not yet in its place.
    const QString cutSwap = tables[2].first;
    make(withExtension(cutSwap, newTableExtension), {"new"});

    const std::vector<std::optional<Table>> opened = Table::openExclusively(tables);
    // An empty optional stands for a table that did not open, and the checks below dereference the
    // entries. The results come in the order of the request, so 1 and 2 are the damaged tables.
    ASSERT_TRUE(std::ranges::all_of(opened, [](const auto& table) { return table.has_value(); }));
    // An empty key matches every row that is not deleted, so 2 shows that the mark was rolled
    // back; 1 would mean it was read first.
    EXPECT_EQ(opened[1]->seek({}).size(), 2);
    EXPECT_FALSE(fileExists(withExtension(cutWrite, journalExtension)));
    // The old table had two rows and the new one has one, so the count tells which of them is in
    // place.
    EXPECT_EQ(opened[2]->recordCount(), 1);
    EXPECT_FALSE(fileExists(withExtension(cutSwap, newTableExtension)));
}

/// Tables opened together are claimed first and looked after once: a change of several files that a cut left in their
/// base is settled before any of them is read, each table whole before the change or whole after it.
TEST(ExclusiveOpenings, FindAChangeThatACutLeftInTheirBaseSettled)
{
    const TemporaryFolder folder;
    const QString base = folder.path();
    const QString first = base + "first.dbf";
    const QString second = makeFolder(base + "inner") + "second.dbf";
    const auto prepare = [&] {
        build(first);
        build(second);
        writeFile(base + "gz_data.dbc", "a base's container: only a base is recovered");
    };
    const auto change = [&] {
        FileSwap swap(base);
        for (const QString& path : {first, second}) {
            TableBuilder rebuilt(path, accounts);
            rebuilt.append(rebuilt.blankRow().set("kod", "new").set("note", "rebuilt"));
            rebuilt.commitWith(swap);
        }
        swap.commit();
    };
    bool cut = false;
    // The outcome of the run is ignored, since the openings must find both tables whole whether or
    // not the change went through.
    withEveryFault(Fault::Killed, prepare, change, [&](bool) {
        cut = cut || !filesIn(base + "gz_data.ksw", "*.km?").isEmpty();
        {
            const std::vector<std::optional<Table>> tables =
                Table::openExclusively({{first, {"kod"}}, {second, {"kod"}}});
            ASSERT_TRUE(tables[0] && tables[1]);
            const QString counts = QString("%1 %2").arg(tables[0]->recordCount()).arg(tables[1]->recordCount());
            // "1 300" or "300 1" would be half a change: one table rebuilt and the other still
            // old.
            EXPECT_THAT(counts, testing::AnyOf("300 300", "1 1"));
        }
        EXPECT_THAT(filesIn(base + "gz_data.ksw", "*.km?"), testing::IsEmpty());
    });
    EXPECT_TRUE(cut) << "no run left a record behind";
}

TEST(FileSwap, AFileInTheOldOnesPlaceIsAsOpenToColleaguesAsTheOldOneWas)
{
    using P = QFile::Permission;
    const TemporaryFolder folder;
    const QString source = folder.write("source.xls", "new");
    // The sets include write bits for group and others, which a common umask such as 022 strips
    // from a new file, and execute bits, which a new file does not get by itself. They survive
    // just when they are carried over from the old file.
    for (const QFile::Permissions old :
         {QFile::Permissions{P::ReadOwner, P::WriteOwner, P::ReadGroup, P::WriteGroup, P::ReadOther, P::WriteOther},
          QFile::Permissions{P::ReadOwner, P::WriteOwner, P::ExeOwner, P::ReadGroup},
          QFile::Permissions{P::ReadOwner, P::WriteOwner, P::WriteGroup, P::ExeOther}}) {
        SCOPED_TRACE(int(old));
        const QString target = folder.write("dep/book.xls", "old");
        ASSERT_TRUE(QFile::setPermissions(target, old));
        FileSwap swap(folder.path());
        swap.copyIn(File(source, File::Mode::Read), target);
        swap.commit();
        EXPECT_EQ(readFile(target), "new");
        // QFile::permissions() also reports the current user's rights in the User bits. They are
        // not in the sets above, so the comparison keeps to owner, group and others.
        const QFile::Permissions everybody = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                             | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(target) & everybody, old);
    }
}

TEST(FileWrites, AFileWrittenWholeKeepsThePermissionsOfTheOneItReplacesAndWaitsForNobody)
{
    using P = QFile::Permission;
    const TemporaryFolder folder;
    const QString source = folder.write("source.txt", "new");
    const QFile::Permissions old{P::ReadOwner, P::WriteOwner, P::ExeOwner, P::ReadGroup, P::ExeOther};
    // Both ways of writing a whole file must keep the same rules, so they run through the same
    // checks, each in a folder named after it.
    const std::pair<const char*, std::function<void(const QString&)>> writes[] = {
        {"written", [](const QString& target) { writeFile(target, "new"); }},
        {"copied", [&](const QString& target) { copyFile(source, target); }},
    };
    for (const auto& [how, write] : writes) {
        SCOPED_TRACE(how);
        const QString target = folder.write(QString("%1/file.txt").arg(how), "old");
        ASSERT_TRUE(QFile::setPermissions(target, old));
        write(target);
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(QFile::permissions(target) & ~(P::ReadUser | P::WriteUser | P::ExeUser), old);
        // A file that a colleague holds open is left as it is.
        const File colleague = File::claim(target, File::Mode::Read, LockKind::Shared);
        EXPECT_THROW(write(target), FileError);
        EXPECT_EQ(readFile(target), "new");
        // One entry means that the refused write also removed the new file it had prepared beside
        // the target.
        EXPECT_EQ(QDir(folder.path(how)).entryList(QDir::Files).size(), 1) << "the file aside is gone";
    }
}

TEST(TableRewrite, ATableWrittenAnewIsAsOpenToColleaguesAsTheOneItReplaces)
{
    using P = QFile::Permission;
    const TemporaryFolder folder;
    const QString path = folder.path("shared.dbf");
    build(path);
    const QFile::Permissions old{P::ReadOwner, P::WriteOwner, P::ReadGroup, P::WriteGroup, P::ReadOther};
    // A table with memos is two files, and colleagues need their rights on both, so the memo file
    // is set and checked as well.
    for (const QString& file : {path, folder.path("shared.fpt")})
        ASSERT_TRUE(QFile::setPermissions(file, old));
    TableBuilder builder(path, accounts);
    builder.append(builder.blankRow().set("kod", "new").set("note", "a memo"));
    builder.commit();
    EXPECT_EQ(open(path).first()->text("note"), "a memo");
    for (const QString& file : {path, folder.path("shared.fpt")})
        EXPECT_EQ(QFile::permissions(file) & ~(P::ReadUser | P::WriteUser | P::ExeUser), old) << qPrintable(file);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.ktmp"}, QDir::Files).size(), 0) << "nothing is left aside";
}

// Runs the three TableSafety tests once per kind of fault, nine in all. Without this the
// parameterised tests would not run.
INSTANTIATE_TEST_SUITE_P(, TableSafety, testing::Values(Fault::FailsOnce, Fault::DiskFull, Fault::Killed));

TEST(TableRewrite, ReplacesATableOnlyWhenNobodyHasWrittenItSinceItWasRead)
{
    const TemporaryFolder folder;
    const QString path = folder.path("rewritten.dbf");
    build(path);
    const auto rewrite = [&](const std::function<void()>& meanwhile) {
        TableBuilder builder(path, accounts);
        // The stamp is taken before `meanwhile` runs and is compared when the builder commits, so
        // a write that falls between the two is noticed.
        builder.requireUnchanged(File(path, File::Mode::Read).stamp());
        builder.append(builder.blankRow().set("kod", "new"));
        meanwhile();
        builder.commit();
    };
    const auto writeElsewhere = [&] {
        Table other = open(path);
        Transaction transaction(other);
        other.modify(8, [](Row& row) { row.set("note", "another workstation's"); });
        transaction.commit();
    };
    // The rewrite must be refused with Kind::Changed, as another kind of FileError could come from
    // an unrelated failure. The colleague's note must then still be there, among all 300 rows.
    try {
        rewrite(writeElsewhere);
        ADD_FAILURE() << "the rewrite replaced a table written meanwhile";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Changed);
    }
    EXPECT_EQ(summary(path), "300 another workstation's 0");
    // With nobody writing in between, the same rewrite goes through, so the refusal above came
    // from the colleague's write.
    rewrite([] {});
    EXPECT_EQ(summary(path), "1 - 1");
}

/// A colleague's process that waits at its door until start(), then does its work and ends with its result.
class Colleague {
public:
    explicit Colleague(const std::function<int()>& work)
    {
        // Made before the fork so that both processes have its two ends.
        if (::pipe(m_door) != 0)
            throw Error("no pipe");
        m_process = ::fork();
        if (m_process != 0) {
            ::close(m_door[0]);
            return;
        }
        ::close(m_door[1]);
        // The child closed its own copy of the write end, or it would never see the end of the
        // pipe. No byte is sent: read() returns 0 once the parent closes its end, and anything
        // else exits with 3. _exit() leaves without running the destructors and exit handlers
        // copied from the parent.
        char byte = 0;
        ::_exit(::read(m_door[0], &byte, 1) == 0 ? work() : 3);
    }
    void start() { ::close(m_door[1]); }
    // Does not block. It is true once, on the call that collects the child, and that call keeps
    // the status for result(); a further call finds no child to wait for and gives false.
    bool hasEnded() { return ::waitpid(m_process, &m_status, WNOHANG) == m_process; }
    /// 0 when the work went well.
    int result()
    {
        // A negative status means that the child has not been collected yet. After hasEnded() has
        // done so, a second waitpid() would find nothing.
        if (m_status < 0)
            ::waitpid(m_process, &m_status, 0);
        // A child ended by a signal has no exit status and gives -1, which no exit status equals.
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    int m_door[2] = {};
    pid_t m_process = 0;
    int m_status = -1;
};

/// Writes the amount of record 8 `count` times: 0 when no commit waited long enough to be told or failed.
int commitUntold(const QString& path, int count)
{
    bool told = false;
    // The watcher is called when a wait for a lock is long enough to tell the user, and it answers
    // with no notice. It is not taken off again, since this runs in a Colleague's child, which
    // exits with the number returned.
    setLockWaitWatcher([&](const QString&) {
        told = true;
        return std::unique_ptr<LockWaitNotice>();
    });
    try {
        Table table = open(path);
        // There is no Transaction around the changes, so each modify() commits by itself and waits
        // for the latch anew.
        for (int n = 1; n <= count; ++n)
            table.modify(8, [&](Row& row) { row.set("amount", n); });
    } catch (const Error&) {
        // Exit numbers are kept apart: 1 for a wait that was told, 2 for an error, 3 for a door
        // that did not open properly.
        return 2;
    }
    return told ? 1 : 0;
}

/// The amount of record 8 as a colleague reads it; 100 when the read waited long enough to be told.
int amountReadUntold(const QString& path)
{
    bool told = false;
    setLockWaitWatcher([&](const QString&) {
        told = true;
        return std::unique_ptr<LockWaitNotice>();
    });
    const int amount = static_cast<int>(open(path).read(8).integer("amount"));
    // 100 cannot be mistaken for an amount that the test writes, and it fits the 0 to 255 of an
    // exit status.
    return told ? 100 : amount;
}

TEST(TableSharing, ATransactionKeepsNoReaderWaitingAndItsEndNoCommit)
{
    // A transaction holds the latch shared from its start to its commit: meanwhile colleagues read what was committed
    // before, at once, and after it nothing of it holds up a colleague's commit.
    const TemporaryFolder folder;
    const QString path = folder.path("shared.dbf");
    build(path);
    Table table = open(path);
    // Forked before the transaction begins, so the child's copy of memory holds nothing of the
    // change. It opens the table itself and has to learn the amount from the files.
    Colleague reader([&] { return amountReadUntold(path); });
    {
        Transaction transaction(table);
        table.modify(8, [](Row& row) { row.set("amount", 7); });
        // The transaction's own table sees the new amount already, while the colleague below must
        // still get the committed 0.
        ASSERT_EQ(table.read(8).integer("amount"), 7);
        reader.start();
        // Waits for the child while the transaction is open. A reader that needed the
        // transaction's end would be told of the wait and give 100.
        EXPECT_EQ(reader.result(), 0);
        transaction.commit();
    }
    EXPECT_EQ(open(path).read(8).integer("amount"), 7);
    Colleague writer([&] { return commitUntold(path, 1); });
    writer.start();
    EXPECT_EQ(writer.result(), 0);
    // This table was opened before the colleague's commit, so 1 shows that it reads the record
    // again and does not answer with its own earlier 7.
    EXPECT_EQ(table.read(8).integer("amount"), 1);
}

TEST(TableSharing, AReaderKeepsAColleaguesCommitWaitingOnlyAMoment)
{
    // The reader keeps its latch after a read, for the next one. Whether it then neither reads nor waits for the user,
    // or keeps on reading without a pause, the colleague's commits must not wait long enough to be told, nor fail.
    const TemporaryFolder folder;
    const QString path = folder.path("shared.dbf");
    build(path);
    const Table reader = open(path);
    {
        Colleague colleague([&] { return commitUntold(path, 1); });
        // The read comes after the fork and before start(), so the latch it leaves behind is in
        // place when the colleague begins to commit.
        ASSERT_EQ(reader.read(8).integer("amount"), 0);
        colleague.start();
        EXPECT_EQ(colleague.result(), 0);
        EXPECT_EQ(reader.read(8).integer("amount"), 1);
    }
    Colleague colleague([&] { return commitUntold(path, 5); });
    colleague.start();
    int last = 0;
    // Reads without a pause until the child ends, or for 30 seconds at most, so that a commit that
    // is starved ends the loop and not the test run.
    for (const QDeadlineTimer deadline(30'000); !colleague.hasEnded() && !deadline.hasExpired();) {
        const int amount = reader.read(8).integer("amount");
        // The colleague writes 1 to 5 in rising order, so an amount below the last one read would
        // be an old state coming back.
        EXPECT_GE(amount, last);
        last = amount;
    }
    EXPECT_EQ(colleague.result(), 0);
    EXPECT_EQ(reader.read(8).integer("amount"), 5);
}

TEST(TableSharing, AReaderThatClosesItsTableLetsItsLatchGoThoughAChildSharesTheHandle)
{
    // A child forked while the table was open keeps a copy of its handle, with whatever is locked on it: the closing
    // alone would leave the latch that the reader keeps after its read to the child's copy.
    const TemporaryFolder folder;
    const QString path = folder.path("shared.dbf");
    build(path);
    // The optional lets the test close the table at a chosen moment with reset().
    std::optional<Table> reader = open(path);
    // Forked while the table is open, as the child has to inherit the handle. The read that takes
    // the latch follows, and the table is closed before the child starts.
    Colleague colleague([&] { return commitUntold(path, 1); });
    ASSERT_EQ(reader->read(8).integer("amount"), 0);
    reader.reset();
    colleague.start();
    EXPECT_EQ(colleague.result(), 0);
    EXPECT_EQ(open(path).read(8).integer("amount"), 1);
}

TEST(TableSharing, EightWorkstationsLoseAndDuplicateNothing)
{
    // Each of the 8 processes adds 80 rows, so 640 join the 300 that build() made.
    constexpr int stations = 8;
    constexpr int rowsEach = 80;
    const TemporaryFolder folder;
    const QString path = folder.path("shared.dbf");
    build(path);
    const auto results = inProcesses(stations, [&](int station) {
        Table table = open(path);
        // Owner and number make a code that no other process writes, such as "s3-5", so a
        // duplicate or a lost row can be traced to its writer. The same code in the note ties each
        // memo to its row.
        const auto codeOf = [](int owner, int n) { return QString("s%1-%2").arg(owner).arg(n); };
        for (int n = 0; n < rowsEach; ++n) {
            table.append(table.blankRow().set("kod", codeOf(station, n)).set("note", codeOf(station, n)));
            // All processes raise the amount of one record, reading it and writing it back under
            // the same lock. If two of them read the same value, one step would be lost and the
            // total would fall short of 640.
            table.modify(1, [](Row& row) { row.set("amount", row.number("amount") + 1); });
        }
        // A process may finish its own rows first, so it waits until all 940 are visible, looking
        // every 5 milliseconds. After 200 seconds it gives up with 1, which tells lost rows from
        // the wrong ones reported by 2.
        for (const QDeadlineTimer deadline(200'000); table.recordCount() < 300 + stations * rowsEach;
             QTest::qSleep(5)) {
            if (deadline.hasExpired())
                return 1;
        }
        for (int n = 0; n < stations * rowsEach; ++n) {
            // Walks through all codes by one counter: 13 gives station 13 % 8 = 5 and row 13 / 8 =
            // 1, so "s5-1".
            const QString code = codeOf(n % stations, n / stations);
            const auto found = table.findAll({code});
            if (found.size() != 1 || found.front().text("note") != code)
                return 2;
        }
        return 0;
    });
    EXPECT_THAT(results, testing::Each(0));
    // Read by dbfread, a separate implementation, so an error that the program's own reading and
    // writing share would still show. Record 1 has kod "0" and the total of 8 * 80 steps. The set
    // and the list must both have 940 entries, so no two rows are alike and none is missing.
    const QStringList rows = readWithDbfread(path, {"kod", "amount"});
    EXPECT_EQ(rows.first(), "0|640");
    EXPECT_EQ(QSet(rows.begin(), rows.end()).size(), 940);
    EXPECT_EQ(rows.size(), 940);
}

} // namespace kelmgz::test
