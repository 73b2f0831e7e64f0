/*
 * Packs, unpacks and backs up real files in a temporary folder, and has Python's zipfile, zip and
 * unzip judge or supply archives, so that an error shared by our packer and unpacker cannot hide.
 * One fixture holds the folder, the scripted desktop that answers prompts and collects messages,
 * and an archive path; a second adds a small base and a session that points to it. The failure
 * tests look at what is left on disk as well as at the error. Steps inside a test often reuse the
 * same archive and output folder, so their order matters.
 */
#include "exchange/archive/backups.h"
#include "exchange/archive/packing.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/basics.h"
#include "support/faults.h"
#include "support/scripted_desktop.h"

#include <QDirIterator>
#include <QRandomGenerator>

namespace kelmgz::test {
namespace {

using namespace exchange;
using testing::ElementsAre;
using testing::IsEmpty;

// zipfile decodes a name without the UTF-8 flag as cp437. Encoding it back restores the stored
// bytes, which are then read as cp866. The order is that of the archive's directory, so callers
// check the order of entries too.
QStringList namesIn(const QString& archive)
{
    return runPython("import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist():"
                     " print(n.encode('cp437').decode('cp866'))",
                     {archive})
        .split('\n', Qt::SkipEmptyParts);
}

// A failed assertion here returns from this helper only; the calling test is marked as failed but
// runs on.
void setModified(const QString& path, const QDateTime& time)
{
    // ReadWrite keeps the contents, while WriteOnly alone would truncate the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFile::FileModificationTime));
}

struct Archives : testing::Test {
    TemporaryFolder folder;
    ScriptedDesktop desktop;
    // Must stay declared after folder, from which it is initialized.
    QString archive = folder.path("a.zip");
};

// The register of departments holds only "01", so a test can tell folders of registered
// departments from others. The table is local to the constructor and is gone before a test starts
// its backup.
struct Backups : Archives {
    Backups()
    {
        session.folders.puth = folder.path("base/");
        folder.write("base/gz_data.dbc", "container");
        Table departments = Table::create(folder.path("base/gspved.dbf"), {Field::character("kod", 10)});
        departments.append(departments.blankRow().set("kod", "01"));
    }
    Session session{desktop};
};

} // namespace

TEST_F(Archives, OtherArchiversAndWeUnderstandEachOther)
{
    const QString longName = "basa/" + QString(110, 'n') + ".dbf";
    // ZIP keeps seconds in steps of two, so 23:59:59 is expected back as 23:59:58.
    setModified(folder.write("in/Акт.doc", "текст"), QDateTime({2019, 12, 31}, {23, 59, 59}));
    folder.write("in/" + longName, QByteArray(200'000, 'x'));
    // Our packer leaves this file out. The zip program packs it, so there the unpacker has to skip
    // it.
    folder.write("in/basa/tab.kix", "cache");
    makeFolder(folder.path("in/пусто"));

    const QString ours = add_zip(desktop, folder.path("in"), folder.path("ours"));
    EXPECT_EQ(ours, folder.path("ours.ZIP"));
    runProgram("unzip", {"-t", ours});
    // The files of a folder come before its subfolders, a folder's own entry comes before its
    // contents, and an empty folder still gets an entry.
    EXPECT_THAT(namesIn(ours), ElementsAre("Акт.doc", "basa", storedPath(longName), "пусто"));
    // The first entry is the document: 32 is the DOS archive attribute and 8 the deflate method.
    // The second is the folder basa, with the directory attribute 16.
    EXPECT_EQ(runPython("import sys, zipfile\ni = zipfile.ZipFile(sys.argv[1]).infolist()\n"
                        "print(i[0].date_time, i[0].external_attr, i[1].external_attr, i[0].compress_type)",
                        {ours}),
              "(2019, 12, 31, 23, 59, 58) 32 16 8\n");

    runProgram("zip", {"-r", archive, "."}, folder.path("in"));
    for (const QString& packed : {ours, archive}) {
        removeFolder(folder.path("out"));
        // The name differs from the packed one in case only. Unpacking must replace this file, so
        // the old spelling has to read the new text.
        folder.write("out/АКТ.DOC", "old");
        ext_zip(desktop, packed, folder.path("out"));
        EXPECT_EQ(folder.read("out/АКТ.DOC"), "текст");
        EXPECT_EQ(folder.read("out/" + longName).size(), 200'000);
        EXPECT_TRUE(folderExists(folder.path("out/пусто")));
        EXPECT_FALSE(fileExists(folder.path("out/basa/tab.kix")));
    }
}

TEST_F(Archives, ABadArchiveChangesNothing)
{
    // Python stores entries uncompressed by default, so PAYLOAD stands literally in the bytes.
    // GARBLED has the same length: all offsets stay right and only the checksum fails. The bytes
    // are returned because the next call overwrites a.zip.
    const auto make = [&](const QString& secondName) {
        runPython("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                  " z.writestr('kept.txt', 'new'); z.writestr(sys.argv[2], 'PAYLOAD')",
                  {archive, secondName});
        return folder.read("a.zip");
    };
    // The first name climbs out: x goes one level down, the first ".." returns to the target and
    // the second leaves it. Cutting 30 bytes removes the whole closing record of the ZIP, which is
    // 22 bytes long without a comment.
    const std::pair<QByteArray, const char*> cases[] = {
        {make("x\\..\\..\\escaped"), "Недопустимое имя"},
        {make("b").replace("PAYLOAD", "GARBLED"), "Не читается элемент архива b"},
        {make("b").chopped(30), "не является ZIP-файлом"},
        {"", "не является ZIP-файлом"},
    };
    folder.write("out/kept.txt", "old");
    for (const auto& [bytes, message] : cases) {
        folder.write("a.zip", bytes);
        EXPECT_THAT(errorOf([&] { ext_zip(desktop, archive, folder.path("out")); }), HasText(message));
        // The good entry kept.txt comes first in the archive, so its old text shows that nothing
        // is written before the later entry has been checked.
        EXPECT_THAT(filesIn(folder.path("out")), ElementsAre(folder.path("out/kept.txt")));
        EXPECT_EQ(folder.read("out/kept.txt"), "old");
    }
    EXPECT_THAT(errorOf([&] { ext_zip(desktop, folder.path("no.zip"), folder.path()); }), HasText("не существует!"));

    // A drive letter is no reason to refuse: it is dropped and the rest is taken as relative to
    // the target.
    make("C:\\inner\\b");
    ext_zip(desktop, archive, folder.path("out"));
    EXPECT_EQ(folder.read("out/inner/b"), "PAYLOAD");
}

TEST_F(Archives, AFolderTakesThePlaceOfAnEmptyFileOnlyWhenTheArchiveIsSound)
{
    // An archiver that writes a folder as a plain empty entry, and an earlier unpacking that left an empty file.
    const auto make = [&](const QString& last) {
        // The backslashes are escaped twice, for C++ and for Python; with only two of them Python
        // would read the start of "\tab" as a tab character. The entry basa has no trailing slash
        // and no data, so only the later entry below it shows that it is a folder.
        runPython("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                  " z.writestr('basa', ''); z.writestr('basa\\\\tab.dbf', 'rows'); z.writestr('Old\\\\b', 'b');"
                  " z.writestr(sys.argv[2], 'PAYLOAD')",
                  {archive, last});
    };
    make("c");
    // Stands where the archive needs the folder Old, and differs from it in case as well.
    folder.write("out/old", "");
    folder.write("a.zip", folder.read("a.zip").replace("PAYLOAD", "GARBLED"));
    EXPECT_THAT(errorOf([&] { ext_zip(desktop, archive, folder.path("out")); }), HasText("Не читается"));
    // The empty file may give way only after the last entry has been read, and here that entry is
    // the damaged one.
    EXPECT_TRUE(fileExists(folder.path("out/old")));

    make("c");
    ext_zip(desktop, archive, folder.path("out"));
    EXPECT_EQ(folder.read("out/basa/tab.dbf"), "rows");
    EXPECT_EQ(folder.read("out/Old/b"), "b");

    // A file with data is no leftover of a folder: it stays, and the archive is refused.
    folder.write("out/full", "data");
    make("full\\d");
    EXPECT_THAT(errorOf([&] { ext_zip(desktop, archive, folder.path("out")); }), HasText("Не удалось создать папку"));
    EXPECT_EQ(folder.read("out/full"), "data");
}

TEST_F(Archives, AStoppedOrFailedPackingKeepsTheOldArchive)
{
    folder.write("in/a", QByteArray(300'000, 'a'));
    const auto pack = [&] { add_zip(desktop, folder.path("in"), archive); };
    withEveryFault(
        Fault::FailsOnce, [&] { folder.write("a.zip", "old"); }, pack,
        [&](bool succeeded) {
            // Checks both directions: success must have replaced the archive, and a reported
            // failure must have left the old one.
            EXPECT_EQ(folder.read("a.zip") != "old", succeeded);
            // Only the top level is listed, so the folder in does not appear, but a temporary file
            // left beside the archive would.
            EXPECT_THAT(filesIn(folder.path()), ElementsAre(archive));
        });
    folder.write("a.zip", "old");
    desktop.escapeProgressAfter = 2;
    EXPECT_THROW(pack(), Cancelled);
    EXPECT_EQ(folder.read("a.zip"), "old");
}

TEST_F(Archives, AFailedUnpackingIsReportedAndLeavesNoStrayFiles)
{
    folder.write("in/a", QByteArray(300'000, 'a'));
    folder.write("in/inner/b", "b");
    // Packed before the faults begin, so that they strike the unpacking alone.
    add_zip(desktop, folder.path("in"), archive);
    withEveryFault(
        Fault::FailsOnce, [&] { removeFolder(folder.path("out")); },
        [&] { ext_zip(desktop, archive, folder.path("out")); },
        [&](bool succeeded) {
            const QStringList expected{folder.path("out/a"), folder.path("out/inner/b")};
            QStringList files;
            // Hidden files are included so that a leftover cannot escape notice. The iterator
            // promises no order, hence the sort below.
            for (QDirIterator found(folder.path("out"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                 found.hasNext();)
                files << found.next();
            files.sort();
            if (succeeded) {
                EXPECT_EQ(files, expected);
                EXPECT_EQ(folder.read("out/a"), QByteArray(300'000, 'a'));
            } else {
                // Unpacking is not all or nothing: a failure may leave some of the expected files,
                // but none under another name.
                EXPECT_TRUE(std::ranges::all_of(files, [&](const QString& file) { return expected.contains(file); }))
                    << qPrintable(files.join(' '));
            }
        });
}

TEST_F(Archives, ADisketteSetJoinsIntoTheArchive)
{
    QByteArray noise(1'500'000, Qt::Uninitialized);
    // Random data hardly compresses, so the archive stays near 1,500,000 bytes and needs a second
    // disk. The fixed seed repeats the same data on each run.
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    folder.write("in/noise", noise);
    {
        // The inner scope ends the table's life before the folder is packed. Its memo is expected
        // on the first disk as pkunzip.exe, byte for byte.
        Table pkunzip = Table::create(folder.path("in/pkunzip.dbf"), {Field::memo("body")});
        pkunzip.append(pkunzip.blankRow().setMemoBytes("body", "MZ\x98"));
    }
    // The drive reports its free space by what lies in it: after BASE.001 takes 1,400,000 of
    // 1,450,000 bytes, 50,000 remain, too few for the rest of about 100,000. An emptied drive
    // reports 1,450,000 again.
    const DisketteDrive drive{makeFolder(folder.path("drive")),
                              [&] { return fileExists(folder.path("drive/BASE.001")) ? 50'000 : 1'450'000; }};
    desktop.answer("Подготовлен архив из 2 дисков", Answer::Yes);
    desktop.answer("Диск№2 из 2", Answer::Yes);
    // Plays the user who changes disks while the prompt is shown: the written disk moves to first
    // and an empty folder takes its place.
    desktop.whileShowing = [&](const QString& text) {
        if (text.startsWith("Диск№2")) {
            movePath(drive.folder, folder.path("first"));
            makeFolder(drive.folder);
        }
    };
    add_zip(desktop, folder.path("in"), "a:\\BASE.zip", {}, drive);

    EXPECT_EQ(folder.read("first/Распаковать.bat"),
              "\r\ncopy /b BASE.001+BASE.002 BASE.zip\r\npkunzip -e -o -d BASE.zip ");
    EXPECT_EQ(folder.read("first/pkunzip.exe"), "MZ\x98");
    EXPECT_EQ(folder.read("first/BASE.001").size(), 1'400'000);
    // Joins the parts just as the batch file's copy command does.
    runProgram("unzip", {"-t", folder.write("a.zip", folder.read("first/BASE.001") + folder.read("drive/BASE.002"))});
}

TEST_F(Backups, HoldTheBaseButNotItsBackupsAndStopAtAnOpenTable)
{
    // Folder 02 is not in the register, so it is left out, as are notes.txt and the folders nvers
    // and Copy.
    for (const char* name :
         {"01/001/tab_a.DBF", "01/notes.txt", "02/tab_a.dbf", "нпа/акт.pdf", "nvers/x.dbf", "Copy/x.dbf"})
        folder.write(QString("base/") + name, "x");
    // A file that is merely being viewed must not stop the backup.
    const File viewed = File::claim(folder.path("base/нпа/акт.pdf"), File::Mode::Read, LockKind::Shared);
    ASSERT_TRUE(zipcopy(session, archive));
    EXPECT_THAT(namesIn(archive),
                ElementsAre("gspved.dbf", "gz_data.dbc", "01", "01\\001", "01\\001\\tab_a.DBF", "нпа", "нпа\\акт.pdf"));

    const Table colleague = Table::open(folder.path("base/gspved.dbf"));
    const auto refusedElsewhere = [&](int) {
        // Messages are taken only after a refusal, and value(0) yields an empty string when there
        // are none, so a silent refusal fails the check instead of crashing.
        return !zipcopy(session, folder.path("b.zip")) && desktop.takeMessages().value(0).contains("gspved.dbf");
    };
    EXPECT_THAT(inProcesses(1, refusedElsewhere), ElementsAre(1));
    EXPECT_FALSE(fileExists(folder.path("b.zip")));
}

TEST_F(Backups, HoldTheGroupFoldersOfTheGroupRegisterWhereverTheirDepartmentIs)
{
    {
        Table groups = Table::create(folder.path("base/gspgru.dbf"),
                                     {Field::character("kod_ved", 10), Field::character("kod", 10)});
        for (const auto& [department, group] : {std::pair("02", "G1"), {"03", "g2"}, {"", "g3"}})
            groups.append(groups.blankRow().set("kod_ved", department).set("kod", group));
    }
    // 01/g1 is packed though the register places G1 under 02. Department 02 is not registered
    // itself, so only its g1 gets in, without tab_d.dbf. The unregistered g4 and the g3 outside a
    // department folder stay out.
    for (const char* name :
         {"01/g1/tab_a.dbf", "02/tab_d.dbf", "02/g1/tab_g.dbf", "02/g1/001/tab_o.dbf", "02/g4/x.dbf", "g3/tab_e.dbf"})
        folder.write(QString("base/") + name, "x");
    ASSERT_TRUE(zipcopy(session, archive));
    EXPECT_THAT(namesIn(archive),
                ElementsAre("gspgru.dbf", "gspved.dbf", "gz_data.dbc", "01", "01\\g1", "01\\g1\\tab_a.dbf", "02",
                            "02\\g1", "02\\g1\\tab_g.dbf", "02\\g1\\001", "02\\g1\\001\\tab_o.dbf"));
}

TEST_F(Backups, TheDailyOneTakesTheFirstFreeOrTheOldestSlot)
{
    constexpr int none = -1;
    // In the second case the free slot 3 comes before today's backup in slot 4, so it is written;
    // in the third, today's backup in slot 2 comes first and nothing is. With no slot free the
    // oldest goes, and of two equally old ones the first: 2, not 3.
    const std::pair<std::array<int, 5>, int> cases[] = {
        // Ages of the slots in days, and the slot that is written.
        {{none, none, none, none, none}, 1},
        {{3, 2, none, 0, none}, 3},
        {{3, 0, none, none, none}, none},
        {{5, 9, 9, 3, 1}, 2},
    };
    for (const auto& [ages, expected] : cases) {
        removeFolder(backupFolder(session));
        for (int slot = 1; slot <= 5; ++slot) {
            if (ages[slot - 1] != none)
                setModified(folder.write(QString("base/Copy/vdbf%1.zip").arg(slot), "old"),
                            QDateTime::currentDateTime().addDays(-ages[slot - 1]));
        }
        EXPECT_EQ(zipcopy(session), expected != none);
        // The old contents are 3 bytes and a missing file has size 0, so only a slot written just
        // now is larger. When none is expected, no slot number equals -1 and all five must be
        // unchanged.
        for (int slot = 1; slot <= 5; ++slot)
            EXPECT_EQ(QFileInfo(dailyBackupPath(session, slot)).size() > 3, slot == expected);
    }

    // With all slots free, the held file is the only reason left to refuse. Unlike the backup to a
    // named archive, this one gives up without a message.
    removeFolder(backupFolder(session));
    const File colleague = File::claim(session.folders.basebdg(), File::Mode::Read, LockKind::Shared);
    EXPECT_FALSE(zipcopy(session));
    EXPECT_THAT(desktop.takeMessages(), IsEmpty());
}

} // namespace kelmgz::test
