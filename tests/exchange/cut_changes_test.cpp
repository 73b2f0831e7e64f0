// Changes of a base that span several files, cut short at every file operation by a kill, one failed write or a full
// disk, while a colleague holds or writes one of its tables. After each cut the base is opened as the program opens
// it and read whole: every table that the change writes must be wholly as before or wholly as after, together with
// all the others, for the opener and for the colleague, and no row that the colleague was told is stored may be lost.
// A base that cannot be recovered while the colleague holds a file must be refused, and recovered once he lets go.
#include "exchange/archive/folder_walk.h"
#include "exchange/archive/packing.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/swaps/file_swap.h"
#include "platform/swaps/recovery.h"
#include "platform/tables/checksum.h"
#include "platform/tables/table_files.h"
#include "shell/open_base.h"
#include "support/faults.h"
#include "support/program/base_changes.h"

#include <QDirIterator>

namespace kelmgz::test {
namespace {

QString faultName(Fault fault)
{
    switch (fault) {
    case Fault::Killed:
        return "kill";
    case Fault::FailsOnce:
        return "one failed write";
    case Fault::DiskFull:
        return "full disk";
    }
    return {};
}

/// What happens to one table of the base around the cut.
enum class Colleague {
    Nobody,
    HoldsThrough,     ///< a colleague has it open from before the change until after the base is opened
    OpensAfterCut,    ///< a colleague opens it after the cut and holds it while the base is opened
    FileHeldAfterCut, ///< a program that does not look for records holds its file after the cut
    WritesAfterCut,   ///< a colleague adds a row to it after the cut
    OldPartlyGone,    ///< a file that the change put aside is lost after the cut
    OpensFirst,       ///< the table, in a subfolder, is the first thing opened after the cut
};

struct Case {
    BaseChange change;
    Colleague colleague = Colleague::Nobody;
    QString table; ///< relative to the base, in lower case
};

QString colleagueName(const Case& what)
{
    switch (what.colleague) {
    case Colleague::Nobody:
        return "nobody else";
    case Colleague::HoldsThrough:
        return what.table + " held through";
    case Colleague::OpensAfterCut:
        return what.table + " opened after the cut";
    case Colleague::FileHeldAfterCut:
        return what.table + " file held after the cut";
    case Colleague::WritesAfterCut:
        return what.table + " written after the cut";
    case Colleague::OldPartlyGone:
        return "an old file lost";
    case Colleague::OpensFirst:
        return what.table + " opened first";
    }
    return {};
}

const QString colleagueMark = "C0LLEAGUE";

/// Whatever a cut left in the making in the base.
int leftoversIn(const QString& base)
{
    int count = 0;
    QDirIterator entries(base, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString name = fileNameOf(path);
        count += name.endsWith(".ktmp") || name.endsWith(".kmv") || name.endsWith(".kmd") || name.endsWith(".kold");
    }
    return count;
}

/// Adds a row to the table as a colleague would; true when he was told that it is stored.
bool writeAsColleague(const QString& path)
{
    try {
        Table table = Table::open(path);
        const Layout& layout = table.layout();
        Transaction transaction(table);
        Row row = table.blankRow();
        for (int index = 0; index < layout.count(); ++index) {
            if (layout.field(index).type == FieldType::Character && layout.field(index).width >= colleagueMark.size()) {
                row.set(layout.field(index).name, colleagueMark);
                break;
            }
        }
        table.append(row);
        transaction.commit();
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// Takes the colleague's rows out of the table's rows; returns how many there were.
int takeColleagueRows(BaseState& state, const QString& table)
{
    const auto found = state.find(table);
    if (found == state.end())
        return 0;
    const QString hex = QString::fromLatin1(colleagueMark.toLatin1().toHex());
    return static_cast<int>(found->second.removeIf([&](const QString& row) { return row.contains(hex); }));
}

/// Loses the first file that an undecided change put aside.
void loseAnOldFile(const QString& base)
{
    for (const QString& record : filesIn(base + "gz_data.ksw/", "*.kmv")) {
        const QStringList aside = filesIn(withExtension(record, ".kold"));
        if (!aside.isEmpty()) {
            removeFile(aside.first());
            return;
        }
    }
}

struct Figures {
    int tried = 0, mixed = 0, lost = 0, refused = 0, leftovers = 0;
    QStringList examples;
    QString firstRefusal;

    void fault(const QString& what)
    {
        ++mixed;
        if (examples.size() < 3)
            examples << QString("cut %1: %2").arg(tried).arg(what);
    }
};

class CutChanges : public testing::TestWithParam<std::tuple<Case, Fault>> {
protected:
    /// Cuts the change at each of its file operations and prints the cut points tried and the bases found broken.
    void cutEverywhere()
    {
        const auto& [what, fault] = GetParam();
        ChangingBase changing(what.change);
        const QString base = changing.base();
        const QString pristine = changing.folder.path("pristine/");
        copyFolder(base, pristine);
        const BaseState before = readBase(base);
        changing.change();
        const BaseState after = readBase(base);
        ASSERT_NE(before, after) << "the change changes nothing";

        Figures figures;
        std::optional<Table> held;
        std::optional<File> heldFile;
        const auto prepare = [&] {
            held.reset();
            heldFile.reset();
            copyFolder(pristine, base);
            if (what.colleague == Colleague::HoldsThrough)
                held = Table::open(base + what.table, Access::ReadOnly);
        };
        withEveryFault(
            fault, prepare, [&] { changing.change(); },
            [&](bool succeeded) {
                ++figures.tried;
                bool acknowledged = false;
                if (what.colleague == Colleague::OpensAfterCut) {
                    try {
                        held = Table::open(base + what.table, Access::ReadOnly);
                    } catch (const Error&) {
                        // Refused while the change cannot be settled: then it must settle once the base is opened.
                    }
                } else if (what.colleague == Colleague::FileHeldAfterCut && fileExists(base + what.table)) {
                    heldFile = File::claim(resolvePath(base + what.table), File::Mode::Read, LockKind::Shared);
                } else if (what.colleague == Colleague::WritesAfterCut) {
                    acknowledged = writeAsColleague(base + what.table);
                } else if (what.colleague == Colleague::OldPartlyGone && fault == Fault::Killed) {
                    loseAnOldFile(base);
                } else if (what.colleague == Colleague::OpensFirst) {
                    try {
                        Table::open(base + what.table, Access::ReadOnly);
                    } catch (const FileError& error) {
                        if (error.kind() != FileError::Kind::Missing)
                            figures.fault("opening " + what.table + " first: " + error.message());
                    }
                    if (hasOrphanedSwaps(base))
                        figures.fault("opening " + what.table + " first leaves the change unsettled");
                }
                BaseState cut = readBase(base);
                if (held) {
                    // The colleague sees what the opener sees.
                    QStringList seen;
                    try {
                        seen = storedRows(*held);
                    } catch (const Error& error) {
                        seen = {"не читается: " + error.message()};
                    }
                    if (!cut.contains(refusedKey) && cut.contains(what.table) && seen != cut.at(what.table))
                        figures.fault(what.table + " reads otherwise for the colleague who holds it");
                    held.reset();
                }
                heldFile.reset();
                if (cut.contains(refusedKey)) {
                    const QString told = cut.at(refusedKey).join(' ');
                    if (figures.refused++ == 0)
                        figures.firstRefusal = told;
                    // Who holds what, and to retry.
                    if (what.colleague == Colleague::FileHeldAfterCut
                        && !told.contains("повторите", Qt::CaseInsensitive))
                        figures.fault("refused without a word of what to do: " + told);
                    if (what.colleague != Colleague::OldPartlyGone)
                        cut = readBase(base); // once nobody holds anything, the base must open
                }
                if (cut.contains(refusedKey)) {
                    if (what.colleague != Colleague::OldPartlyGone)
                        figures.fault("refused though nobody holds anything: " + cut.at(refusedKey).join(' '));
                    return;
                }
                const int colleagueRows = takeColleagueRows(cut, what.table);
                if (acknowledged && colleagueRows != 1) {
                    ++figures.lost;
                    figures.fault("the colleague's row is lost");
                }
                QString wrong;
                bool whole = isWhole(cut, before, after, wrong);
                if (whole && succeeded && cut != after)
                    whole = false, wrong = "told of success, but the change is not there";
                if (whole && !succeeded && fault != Fault::Killed && cut != before && colleagueRows == 0)
                    whole = false, wrong = "told of a failure, but the base has changed";
                if (const QString gu_tab = base + "gu_tab.dbf"; cut.contains("gu_tab.dbf") && fileExists(gu_tab)) {
                    // An independent reader sees as many rows as we do.
                    const int own = static_cast<int>(cut.at("gu_tab.dbf").size())
                                    + (what.table == "gu_tab.dbf" ? colleagueRows : 0);
                    if (readWithDbfread(gu_tab, {"kod_org"}).size() != own)
                        whole = false, wrong += " dbfread reads another number of rows of gu_tab";
                }
                if (!whole)
                    figures.fault(wrong);
                figures.leftovers += leftoversIn(base);
            });
        std::printf("cut points: %s, %s, %s: tried %d, mixed or torn %d, writes lost %d, refused %d, leftovers %d\n",
                    qPrintable(nameOf(what.change)), qPrintable(faultName(fault)), qPrintable(colleagueName(what)),
                    figures.tried, figures.mixed, figures.lost, figures.refused, figures.leftovers);
        if (figures.refused > 0)
            std::printf("  first refusal: %s\n", qPrintable(figures.firstRefusal.simplified()));
        EXPECT_EQ(figures.mixed, 0) << qPrintable(figures.examples.join('\n'));
        if (what.change == BaseChange::PackageMerge && what.colleague == Colleague::Nobody) {
            EXPECT_TRUE(fileExists(base + "777/tab_U_K.dbf")) << "the row template is a part of the change";
        }
    }
};

TEST_P(CutChanges, LeaveEveryTableWhollyOldOrWhollyNewForEveryWorkstation)
{
    cutEverywhere();
}

const Case cases[] = {
    {BaseChange::PackageMerge},
    {BaseChange::PackageMerge, Colleague::HoldsThrough, "gsporg.dbf"},
    {BaseChange::PackageMerge, Colleague::HoldsThrough, "gz_gu.dbf"},
    {BaseChange::PackageMerge, Colleague::OpensAfterCut, "gsporg.dbf"},
    {BaseChange::PackageMerge, Colleague::WritesAfterCut, "gu_tab.dbf"},
    {BaseChange::PackageMerge, Colleague::FileHeldAfterCut, "gz_gu.dbf"},
    {BaseChange::PackageMerge, Colleague::FileHeldAfterCut, "gsporg.dbf"},
    {BaseChange::PackageMerge, Colleague::WritesAfterCut, "gz_gu.dbf"},
    {BaseChange::PackageMerge, Colleague::OldPartlyGone},
    {BaseChange::PackageMerge, Colleague::OpensFirst, "777/tab_u_k.dbf"},
    {BaseChange::StructureChange},
    {BaseChange::StructureChange, Colleague::WritesAfterCut, "gu_tab.dbf"},
    {BaseChange::Restore},
    {BaseChange::Restore, Colleague::WritesAfterCut, "gu_tab.dbf"},
    {BaseChange::Restore, Colleague::FileHeldAfterCut, "gsporg.dbf"},
    {BaseChange::Restore, Colleague::OpensFirst, "d1/tab_k1.dbf"},
    {BaseChange::Descriptions},
    {BaseChange::CodeCascade},
    {BaseChange::CodeCascade, Colleague::HoldsThrough, "gsporg.dbf"},
    {BaseChange::CodeCascade, Colleague::HoldsThrough, "gspku.dbf"},
    {BaseChange::CodeCascade, Colleague::WritesAfterCut, "gz_gu.dbf"},
    {BaseChange::CodeCascade, Colleague::FileHeldAfterCut, "a/1/tab_k1.dbf"},
};

std::string nameOf(const testing::TestParamInfo<std::tuple<Case, Fault>>& info)
{
    const auto& [what, fault] = info.param;
    QString name = nameOf(what.change) + ' ' + faultName(fault) + ' ' + colleagueName(what);
    return name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, CutChanges,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(Fault::Killed, Fault::FailsOnce, Fault::DiskFull)),
                         nameOf);

/// The recovery that opens the base, itself cut at each of its file operations after a kill at each of the change's:
/// the base is not opened before it is settled, and the next opener still finds it whole.
class CutRecoveries : public testing::TestWithParam<Fault> {};

TEST_P(CutRecoveries, LeaveTheBaseForTheNextOpenerToSettle)
{
    for (const BaseChange change : {BaseChange::PackageMerge, BaseChange::Restore}) {
        ChangingBase changing(change);
        const QString base = changing.base();
        const QString pristine = changing.folder.path("pristine/");
        const QString cutBase = changing.folder.path("cut/");
        copyFolder(base, pristine);
        const BaseState before = readBase(base);
        changing.change();
        const BaseState after = readBase(base);

        Figures figures;
        withEveryFault(
            Fault::Killed, [&] { copyFolder(pristine, base); }, [&] { changing.change(); },
            [&](bool) {
                if (!hasOrphanedSwaps(base))
                    return;
                copyFolder(base, cutBase);
                // The opening of the base recovers it, and must not answer that it can be used unless that was done.
                const auto open = [&] {
                    ScriptedDesktop opener;
                    if (!shell::isUsableContainer(base + "gz_data.dbc", opener))
                        throw Error(opener.takeMessages().join(' '));
                };
                withEveryFault(
                    GetParam(), [&] { copyFolder(cutBase, base); }, open,
                    [&](bool opened) {
                        ++figures.tried;
                        if (opened && hasOrphanedSwaps(base))
                            figures.fault("opened with the change not yet settled");
                        const BaseState state = readBase(base);
                        QString wrong;
                        if (state.contains(refusedKey))
                            figures.fault("refused: " + state.at(refusedKey).join(' '));
                        else if (!isWhole(state, before, after, wrong))
                            figures.fault(wrong);
                        figures.leftovers += leftoversIn(base);
                    });
            });
        std::printf("recovery cut points after a killed %s, %s: tried %d, mixed or torn %d, leftovers %d\n",
                    qPrintable(nameOf(change)), qPrintable(faultName(GetParam())), figures.tried, figures.mixed,
                    figures.leftovers);
        EXPECT_GT(figures.tried, 0);
        EXPECT_EQ(figures.mixed, 0) << qPrintable(figures.examples.join('\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFault, CutRecoveries, testing::Values(Fault::Killed, Fault::FailsOnce, Fault::DiskFull),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return faultName(info.param).replace(' ', '_').toStdString();
                         });

/// A record that names what lies outside the base, planted in it where its records lie or where older versions left
/// them: refused and named, whoever opens, packs or walks the base, and nothing outside is touched. An opening of a
/// table looks only where the base's records lie; the opening of the base looks in both places.
TEST(PlantedRecords, AreRefusedAndTouchNothingOutsideTheBase)
{
    const TemporaryFolder folder;
    const QString outside = makeFolder(folder.path("outside/"));
    const QString victim = folder.write("outside/victim.dbf", "outside");
    ChangingBase changing(BaseChange::Descriptions);
    const QString base = changing.base();
    QFile::link(outside, base + "link");
    writeFile(base + "new.ktmp", "planted");
    const QStringList lines{
        "move\tnew.ktmp\t" + victim + "\t",
        "move\tnew.ktmp\t../../outside/victim.dbf\t",
        "move\tnew.ktmp\tlink/victim.dbf\t",
        "relocate\t" + outside + "\tgone\t",
        "relocate\tlink\tgone\t",
        "discard\t" + outside,
        "discard\tlink/victim.dbf",
        "discard\tnvers\\..\\..\\outside",
    };
    int changedOutside = 0;
    const QString records[] = {makeFolder(base + "gz_data.ksw") + "planted.kmv", base + "planted.kmv"};
    for (const QString& line : lines) {
        for (const QString& record : records) {
            SCOPED_TRACE((line + ' ' + record).toStdString());
            writeFile(record, sealed(line.toUtf8()));
            ScriptedDesktop opener;
            const auto refusedFor = [&](const std::function<void()>& what) {
                try {
                    what();
                } catch (const Error& error) {
                    return error.message().contains("planted.kmv");
                }
                return false;
            };
            EXPECT_FALSE(shell::isUsableContainer(base + "gz_data.dbc", opener));
            EXPECT_TRUE(opener.takeMessages().join(" ").contains("planted.kmv"));
            if (record.contains("gz_data.ksw")) {
                EXPECT_TRUE(refusedFor([&] { Table::open(base + "gsporg.dbf"); }));
            }
            EXPECT_TRUE(refusedFor([&] { recoverTables(base); }));
            // Walking or packing a folder settles nothing in it.
            exchange::walkFolder(folder.path());
            exchange::add_zip(changing.desktop, base, folder.path("packed.zip"));
            changedOutside += !fileExists(victim) || readFile(victim) != "outside" || !folderExists(outside);
            EXPECT_TRUE(fileExists(record));
            removeFile(record);
        }
    }
    std::printf("planted records: %lld, outside files changed %d\n", static_cast<long long>(lines.size() * 2),
                changedOutside);
    EXPECT_EQ(changedOutside, 0);
}

} // namespace
} // namespace kelmgz::test
