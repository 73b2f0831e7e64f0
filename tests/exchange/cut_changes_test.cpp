// Changes of a base that span several files, cut short at every file operation by a kill, one failed write or a full
// disk. After each cut the base is opened as the program opens it and read whole: every table that the change writes
// must be wholly as before or wholly as after, and every other one as before.
#include "platform/files/file_system.h"
#include "support/faults.h"
#include "support/program/base_changes.h"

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

class CutChanges : public testing::TestWithParam<Fault> {
protected:
    /// Cuts the change at each of its file operations and prints the cut points tried and the bases found broken.
    void cutEverywhere(BaseChange what)
    {
        ChangingBase changing(what);
        const QString base = changing.base();
        const QString pristine = changing.folder.path("pristine/");
        copyFolder(base, pristine);
        const BaseState before = readBase(base);
        changing.change();
        const BaseState after = readBase(base);
        ASSERT_NE(before, after) << "the change changes nothing";

        int tried = 0, broken = 0;
        QStringList examples;
        withEveryFault(
            GetParam(), [&] { copyFolder(pristine, base); }, [&] { changing.change(); },
            [&](bool succeeded) {
                ++tried;
                const BaseState cut = readBase(base);
                QString wrong;
                bool whole = isWhole(cut, before, after, wrong);
                if (whole && succeeded && cut != after) {
                    whole = false;
                    wrong = "told of success, but the change is not there";
                }
                if (whole && !succeeded && GetParam() != Fault::Killed && cut != before) {
                    whole = false;
                    wrong = "told of a failure, but the base has changed";
                }
                if (const QString gu_tab = base + "gu_tab.dbf"; cut.contains("gu_tab.dbf") && fileExists(gu_tab)) {
                    // An independent reader sees as many rows as we do.
                    if (readWithDbfread(gu_tab, {"kod_org"}).size() != cut.at("gu_tab.dbf").size()) {
                        whole = false;
                        wrong += " dbfread reads another number of rows of gu_tab";
                    }
                }
                if (!whole) {
                    ++broken;
                    if (examples.size() < 3)
                        examples << QString("cut %1: %2").arg(tried).arg(wrong);
                }
            });
        std::printf("cut points: %s, %s: tried %d, broken %d\n", qPrintable(nameOf(what)),
                    qPrintable(faultName(GetParam())), tried, broken);
        EXPECT_EQ(broken, 0) << qPrintable(examples.join('\n'));
        if (what == BaseChange::PackageMerge) {
            EXPECT_TRUE(fileExists(base + "777/tab_U_K.dbf")) << "the row template is a part of the change";
        }
    }
};

TEST_P(CutChanges, APackageMergeIsWholeOrAbsent)
{
    cutEverywhere(BaseChange::PackageMerge);
}

TEST_P(CutChanges, AStructureChangeIsWholeOrAbsent)
{
    cutEverywhere(BaseChange::StructureChange);
}

TEST_P(CutChanges, ARestoredBaseIsWholeOrAbsent)
{
    cutEverywhere(BaseChange::Restore);
}

TEST_P(CutChanges, CarryingTheImportDescriptionsToTheNewLayoutIsWholeOrAbsent)
{
    cutEverywhere(BaseChange::Descriptions);
}

std::string nameOf(const testing::TestParamInfo<Fault>& info)
{
    return faultName(info.param).replace(' ', '_').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, CutChanges, testing::Values(Fault::Killed, Fault::FailsOnce, Fault::DiskFull),
                         nameOf);

} // namespace
} // namespace kelmgz::test
