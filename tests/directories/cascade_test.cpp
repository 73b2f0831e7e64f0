/*
 * Checks how a changed code spreads to the registers, saved rows and template folders that refer
 * to it. The fixture fills a small base in which the same codes recur in different scopes, so a
 * replacement that reaches too far shows up. Tests change a code through recode, then read the
 * tables and templates back and compare them with what should have moved and what should have
 * stayed. Record numbers in those calls follow the order in which the constructor adds rows.
 */
#include "browser_fixture.h"

#include "directories/editing/code_cascade.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"

namespace kelmgz::test {

namespace {

using namespace directories;
using testing::ElementsAre;

/// Department A has the institutions 1 and 2 in its group G, and 3; department B has 4 in a group G of its own.
/// Every institution has saved the table K1 of the service S1.
class Cascade : public BrowserTest {
protected:
    Cascade()
    {
        for (const char* department : {"A", "B"}) {
            add("gspved", {{"kod", department}, {"kod_kus", "K1"}});
            add("gspgru", {{"kod_ved", department}, {"kod", "G"}, {"kod_kus", "K10,K1"}});
        }
        // K1 stands twice and K10 begins with K1, so replacing must compare whole list items and
        // treat duplicates alike: K1,K10,K1 becomes N,K10,N.
        add("gspgu", {{"kod", "S1"}, {"kod_ved", "A"}, {"kod_kuo", "K1,K10,K1"}});
        // The string packs code, department and group: "1AG" is institution 1 of A in G, while
        // "3A" gives an empty group because nothing follows its second character.
        for (const QString place : {"1AG", "2AG", "3A", "4BG"}) {
            const QString code = place.left(1);
            add("gsporg", {{"kod", code},
                           {"kod_ved", place.mid(1, 1)},
                           {"kod_gru", place.mid(2)},
                           {"kod_gu", "S10,S1"},
                           {"kod_kud", "K1"}});
            add("gz_gu", {{"kod_org", code}, {"kod_gu", "S1"}, {"kod_kuo", "K1"}});
            add("gu_tab", {{"kod_org", code}, {"kod_gu", "S1"}, {"kod_ku", "K1"}});
        }
        addScheme({{"kod", "K1"}, {"kod_ved", "A"}}, "общая");
        addScheme({{"kod", "K1"}, {"kod_ved", "A"}, {"kod_gru", "G"}, {"kod_org", "2"}}, "своя");
        addScheme({{"kod", "K1"}, {"kod_ved", "A"}}, {}, "gspbas");
    }

    void recode(const QString& name, RecordNumber record, const QString& code)
    {
        Register reg{name, {"kod"}, session.open(name)};
        const Row before = reg.table.read(record);
        // The callback stores the register's own row, so up_kod decides when that happens relative
        // to the dependent changes.
        up_kod(session, reg, before, code, [&] { reg.table.update(Row(before).set("kod", code)); });
    }

    QString column(const QString& name, const QString& field) const { return rows(name, {field}).join(' '); }
};

} // namespace

TEST_F(Cascade, DepartmentsGroupsAndInstitutionsTakeTheirFoldersAlong)
{
    // Records are addressed by number, which survives a change of code, so the three steps build
    // on each other and the template ends up under Z/22.
    recode("gspved", 1, "Z");
    recode("gspgru", 1, "H");
    recode("gsporg", 2, "22");
    EXPECT_THAT(rows("gsporg", {"kod", "kod_ved", "kod_gru"}), ElementsAre("1|Z|H", "22|Z|H", "3|Z|", "4|B|G"));
    EXPECT_THAT(rows("gspku", {"kod_ved", "kod_gru", "kod_org"}), ElementsAre("Z||", "Z|H|22"));
    EXPECT_EQ(column("gspbas", "kod_ved"), "A");
    EXPECT_EQ(column("gu_tab", "kod_org"), "1 22 3 4");
    EXPECT_EQ(table("gz_gu").findAll({"22"}).size(), 1u);
    EXPECT_THAT(templateRows("Z/22/tab_K1"), ElementsAre("своя"));
}

TEST_F(Cascade, AServiceIsRecodedWithinItsDepartment)
{
    recode("gspgu", 1, "S2");
    // S10 stays whole beside the replaced S1, and institution 4 keeps S1 because it belongs to B.
    EXPECT_EQ(column("gsporg", "kod_gu"), "S10,S2 S10,S2 S10,S2 S10,S1");
    EXPECT_EQ(column("gz_gu", "kod_gu"), "S2 S2 S2 S1");
    EXPECT_EQ(column("gu_tab", "kod_gu"), "S2 S2 S2 S1");
}

TEST_F(Cascade, ADepartmentsSchemeLeavesOutThoseWithSchemesOfTheirOwn)
{
    recode("gspku", 1, "N");
    // Institutions 1 and 3 follow the department's scheme. Institution 2 has a K1 of its own and 4
    // is in B, so both keep the old code.
    EXPECT_EQ(column("gu_tab", "kod_ku"), "N K1 N K1");
    EXPECT_EQ(column("gz_gu", "kod_kuo"), "N K1 N K1");
    EXPECT_EQ(column("gsporg", "kod_kud"), "N K1 N K1");
    EXPECT_EQ(column("gspved", "kod_kus"), "N K1");
    EXPECT_EQ(column("gspgru", "kod_kus"), "K10,N K10,K1");
    EXPECT_EQ(column("gspgu", "kod_kuo"), "N,K10,N");
}

TEST_F(Cascade, AnInstitutionsSchemeRecodesOnlyItsSavedRows)
{
    recode("gspku", 2, "N");
    EXPECT_EQ(column("gu_tab", "kod_ku"), "K1 N K1 K1");
    EXPECT_EQ(column("gz_gu", "kod_kuo"), "K1 N K1 K1");
}

TEST_F(Cascade, AFailureAtAnyStepChangesNothing)
{
    const auto state = [&] {
        return QStringList{column("gsporg", "kod"), column("gu_tab", "kod_org"), column("gz_gu", "kod_org"),
                           column("gspku", "kod_org"), templateRows("A/2/tab_K1").first()};
    };
    const QStringList before = state();

    // Code 9 is refused because its folder exists; the first pass of the loop below compares the
    // state after this refusal.
    makeFolder(session.folders.puth + "A/9");
    EXPECT_THAT(errorOf([&] { recode("gsporg", 2, "9"); }), HasText("уже существует"));

    QString error = "not yet run";
    // Fails the first file change, then the second, and so on until a run succeeds: n changes take
    // n + 1 runs. The state is compared before a run, which checks the failure of the previous
    // one.
    for (int failing = 1; !error.isEmpty(); ++failing) {
        ASSERT_EQ(state(), before) << "after a failure at step " << failing - 1;
        int step = 0;
        setFileChangeHook([&](const QString& path) {
            if (++step == failing)
                throw FileError(FileError::Kind::Failed, path);
        });
        error = errorOf([&] { recode("gsporg", 2, "22"); });
        // Taken off before state() reads the tables again, so the hook acts on the recoding alone.
        setFileChangeHook({});
    }
    EXPECT_THAT(state(), ElementsAre("1 22 3 4", "1 22 3 4", "1 22 3 4", " 22", "missing"));
}

} // namespace kelmgz::test
