/*
 * Checks the shared side of the workbench on a sample base: the edit journal and its locks, a row
 * template that is read again, a save cut short, the lookup of stored versions and the sums from a
 * budget file. The journal tests act as several workstations by renaming the one session, then
 * read the protokol table from disk to see which row holds the lock. Other tests change a file
 * beside a reader that already exists and expect it to notice.
 */
#include "base/schemes/table_layout.h"
#include "platform/files/file.h"
#include "support/basics.h"
#include "support/faults.h"
#include "support/program/made_scheme.h"
#include "support/program/sample_base.h"
#include "support/program/workbench_user.h"
#include "workbench/editing.h"
#include "workbench/table/saved_sources.h"

namespace kelmgz::test {
namespace {

using namespace workbench;

struct SharedBase : testing::Test {
    /// The journal as another workstation sees it.
    bool isGranted(const QString& station, const QString& table)
    {
        // The name stays in the session after the call, so later journal calls in the same test
        // run as this workstation until another name is set.
        sample.session.workplace.sys0_ = station;
        VersionKey wanted = version;
        wanted.kod_ku = table;
        return errorOf([&] { EditJournal(sample.session).takeLock(wanted); }).isEmpty();
    }

    /// Workstation A visits the service of `version` and locks its record.
    VersionKey lockServiceAsA(EditJournal& journal)
    {
        sample.session.workplace.sys0_ = "A";
        VersionKey service = version;
        // An empty table code makes the key that of the service's own record; isGranted() asks for
        // the same lock when given "".
        service.kod_ku.clear();
        journal.openVisit(service);
        journal.takeLock(service);
        return service;
    }

    /// Codes of 9 characters: with their ", " 23 of them take 251 of the 254 characters of a list.
    static QStringList tableCodes(int count)
    {
        // Padding to three digits keeps the codes at 9 characters: 23 codes and 22 separators make
        // 207 + 44 = 251, and a 24th would need 262.
        QStringList codes;
        for (int n = 1; n <= count; ++n)
            codes << QString("TABLE_%1").arg(n, 3, 10, QChar('0'));
        return codes;
    }

    // Declared before the sample, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    ScriptedDesktop desktop;
    SampleBase sample{desktop};
    VersionKey version{school, "11787", inSampleYear(1, 7), "N_OT"};
};

} // namespace

TEST_F(SharedBase, OfEightWorkstationsAskingAtOnceOneGetsTheLock)
{
    const auto granted = inProcesses(8, [&](int station) { return isGranted(QString::number(station), "N_OT"); });
    // Which station wins is left to timing, so the answers are compared in no order: one grant and
    // seven refusals.
    EXPECT_THAT(granted, testing::UnorderedElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(SharedBase, ATableLockBlocksThatTableARecordLockAllAndYesterdaysNone)
{
    EXPECT_TRUE(isGranted("A", "N_OT"));
    // B is refused the same code in lower case yet gets N_O, so codes compare without case but as
    // a whole. The record lock given to C then keeps D from N_KU, a table that nobody had locked.
    EXPECT_FALSE(isGranted("B", "n_ot"));
    EXPECT_TRUE(isGranted("B", "N_O"));
    EXPECT_TRUE(isGranted("C", ""));
    EXPECT_FALSE(isGranted("D", "N_KU"));

    Table protokol = sample.session.open("protokol");
    // The rows keep their lock marks and just get yesterday's date, which is enough to free N_OT.
    for (const RecordNumber number : protokol.select())
        protokol.modify(number, [](Row& row) { row.set("td", QDate::currentDate().addDays(-1)); });
    EXPECT_TRUE(isGranted("D", "N_OT"));
}

TEST_F(SharedBase, AVisitThatFillsAListGoesOnInAFurtherRowAndListsEveryCodeWhole)
{
    EditJournal journal(sample.session);
    const VersionKey service = lockServiceAsA(journal);
    const QStringList codes = tableCodes(30);
    // The first code already stands in the full row and the last in the current one. Repeating
    // both must add nothing, so the 30 codes split into 23 and 7.
    for (const QString& code : codes + QStringList{codes.first(), codes.last()})
        journal.record(service, {EditJournal::Event::Corrected, code});
    journal.record(service, {EditJournal::Event::Deleted, "Услуга 11787"});

    const QStringList rows = readWithDbfread(sample.session.tablePath("protokol"), {"regim", "pri_kor", "pri_del"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], "False|" + codes.first(23).join(", ") + "|");
    EXPECT_EQ(rows[1], "True|" + codes.mid(23).join(", ") + "|Услуга 11787");
    const QStringList ends = readWithDbfread(sample.session.tablePath("protokol"), {"tim", "timk"});
    // Both rows carry the same start, but an end stands in the first alone: the visit is still
    // open in the second.
    EXPECT_EQ(ends[0].section('|', 0, 0), ends[1].section('|', 0, 0));
    EXPECT_FALSE(ends[0].section('|', 1).isEmpty());
    EXPECT_TRUE(ends[1].section('|', 1).isEmpty());
    // The lock went over to the further row.
    EXPECT_FALSE(isGranted("B", "N_OT"));
}

TEST_F(SharedBase, TheEndOfALockTakesTheEntryOfTheSaveIntoAFurtherRowWhenTheListIsFullAndEndsThatRowsLockToo)
{
    EditJournal journal(sample.session);
    const VersionKey service = lockServiceAsA(journal);
    const QStringList codes = tableCodes(24);
    for (const QString& code : codes.first(23))
        journal.record(service, {EditJournal::Event::Corrected, code});
    // The 24th code arrives together with the release, so the release itself has to open the
    // further row and must not leave it holding the lock.
    journal.releaseLock(service, EditJournal::Entry{EditJournal::Event::Corrected, codes.last()});

    const QStringList rows =
        readWithDbfread(sample.session.tablePath("protokol"), {"regim", "kod_ku", "pri_kor", "timk"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith("False||" + codes.first(23).join(", ") + "|")) << rows[0].toStdString();
    EXPECT_FALSE(rows[0].endsWith('|'));
    EXPECT_EQ(rows[1], "False||" + codes.last() + "|");
    EXPECT_TRUE(isGranted("B", "N_OT"));
}

TEST_F(SharedBase, TheRowTemplateIsReadAgainWhenItChangesOrASwapOfItWaits)
{
    const QString path = sample.session.folders.puth + "template.dbf";
    const Layout layout(Fields{Field::numeric("i_1", 4, 0)});
    const auto withRows = [&](const QString& file, int count) {
        Table table = Table::create(file, layout);
        for (int number = 1; number <= count; ++number)
            table.append(table.blankRow().set("i_1", number));
    };
    // Only a stamp that is some seconds old proves that nothing has changed since.
    const auto settle = [](const QString& file) {
        QFile stamped(file);
        ASSERT_TRUE(
            stamped.open(QIODevice::ReadWrite)
            && stamped.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    };
    withRows(path, 1);
    settle(path);
    const WorkingTable table(Scheme(schemeWith("A", {""})), path, version);
    const auto count = [&] { return table.templateRows().value_or(std::vector<Row>()).size(); };
    ASSERT_EQ(count(), 1);

    Table::open(path).append(Row(layout).set("i_1", 2));
    EXPECT_EQ(count(), 2);
    // Reading once more after the stamp is set back leaves the table with 2 rows known under an
    // old stamp. The next change must then be noticed by the waiting file, not by the time of
    // template.dbf.
    settle(path);
    ASSERT_EQ(count(), 2);

    // A swap cut after its deciding rename: the template in place is the old one, unchanged, until it is opened.
    withRows(sample.session.folders.puth + "aside.dbf", 3);
    renamePath(sample.session.folders.puth + "aside.dbf", sample.session.folders.puth + "template.knew");
    EXPECT_EQ(count(), 3);
}

TEST_F(SharedBase, ASaveThatIsKilledLeavesTheOldVersionOrTheNew)
{
    int rate = 100;
    // A stored version is whole when the fourth row equals the sum of the first three in n_3 and
    // the klient of its first row matches the service record. A mix of two saves would break one
    // of these.
    const auto state = [&] {
        const StoredData stored(sample.session);
        const std::vector<Row> rows = stored.rowsOf(version);
        EXPECT_EQ(rows.size(), 4);
        EXPECT_EQ(rows.at(3).number("n_3"), rows[0].number("n_3") + rows[1].number("n_3") + rows[2].number("n_3"));
        EXPECT_EQ(rows[0].text("klient"), stored.serviceRecord(version)->text("klient"));
        return rows[0].number("n_3");
    };
    const auto saveRate = [&] {
        sample.session.workplace.machine = QString::number(rate);
        Workbench bench(sample.session);
        bench.select({"901", "01", school});
        bench.openNode(
            static_cast<int>(std::ranges::find(bench.tree(), version, &OutlineNode::version) - bench.tree().begin()));
        bench.edit.locked = version;
        bench.table()->table().modify(1, [&](Row& row) { row.set("n_3", rate); });
        save(bench);
    };
    saveRate();
    Decimal before;
    // The first round starts from 100 and tries 101: a killed save may leave either, a finished
    // one must leave 101. The state is read anew before a round, as the killed save before it may
    // have got through.
    withEveryFault(
        Fault::Killed,
        [&] {
            before = state();
            ++rate;
        },
        saveRate,
        [&](bool succeeded) {
            EXPECT_THAT(state(), testing::AnyOf(Decimal(rate), succeeded ? Decimal(rate) : before));
        });
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(SharedBase, TheVersionsOfATableAreThoseOfTheChosenInstitutionsHoweverManyAreChosen)
{
    const StoredData stored(sample.session);
    const auto institutionsOf = [](const QList<VersionKey>& versions) {
        QSet<QString> codes;
        for (const VersionKey& version : versions)
            codes << version.kod_org;
        return codes;
    };
    const QList<VersionKey> all = stored.versionsOf("n_ot", std::nullopt);
    ASSERT_GT(institutionsOf(all).size(), 1);
    QStringList many{school};
    // The fillers 990 to 999 bring the list to eleven codes but add no versions, so the result
    // must equal that for the school alone. No list at all means no limit, while an empty list
    // matches nothing.
    for (int filler = 0; filler < 10; ++filler)
        many << QString("99%1").arg(filler);
    const QList<VersionKey> ofOne = stored.versionsOf("N_OT", QStringList{school});
    EXPECT_THAT(institutionsOf(ofOne), testing::ElementsAre(school));
    EXPECT_EQ(stored.versionsOf("N_OT", many), ofOne);
    EXPECT_THAT(stored.versionsOf("N_OT", QStringList()), testing::IsEmpty());
    VersionKey otherSpelling = version;
    otherSpelling.kod_ku = "n_ot";
    EXPECT_EQ(stored.rowsOf(otherSpelling).size(), 4);

    // What another workstation saves since is seen at once.
    {
        // The table is closed at the end of the block, before the same StoredData is asked again
        // and must show one version more.
        Table gu_tab = sample.session.open("gu_tab");
        Row copy = *gu_tab.first([](const Row& row) { return textOf(row, "kod_ku") == "N_OT"; });
        gu_tab.append(copy.set("kod_org", school).set("dv", inSampleYear(12, 31)));
    }
    EXPECT_EQ(stored.versionsOf("N_OT", many).size(), ofOne.size() + 1);
}

TEST_F(SharedBase, ABudgetFileLinkSumsAFieldOrAnExpressionOverTheRowsOfItsClassification)
{
    Session& session = sample.session;
    Table budget = Table::create(session.folders.puth + "plan.dbf",
                                 {Field::character("rk", 3), Field::character("rasd", 4), Field::character("im", 10),
                                  Field::numeric("plan", 12, 2), Field::numeric("fact", 12, 2)});
    for (const char* cells :
         {"rk=901 rasd=0701 im=первая plan=1 fact=0.5", "rk=901 rasd=0702 plan=20", "rk=902 rasd=0701 plan=300 fact=7"})
        budget.append(rowWith(budget.layout(), cells));
    // The rk of the scheme picks the rows: 901 lets the first two through, and the 300 and 7 of
    // 902 stay out of the sums.
    const Scheme scheme(schemeWith("A", {""}).set("bud_fil", "\\plan.dbf").set("rk", "901"));
    const StoredData stored(session);
    const SchemeRegister schemes(session.open("gspku"));
    const std::optional<BudgetSums> noSums;
    SavedSources sources({session, stored, schemes, noSums}, scheme, {}, inSampleYear(1, 7));
    const Row row = Row(workingTableLayout(scheme)).set("i_1", 1);
    // The rows of ГРБС 901: 1 + 0.5*2 + 20 + 0; a blank amount is 0, a text column takes the first row's text.
    const auto value = [&](const QString& link, Value::Type type = Value::Type::Number) {
        // "nothing" keeps a link without a value apart from a sum of 0. A text column asked for as
        // a number gives no value, nor does an expression with an unknown field.
        const std::optional<Value> found = sources.budgetFileValue(row, CellLink::parse(link), type);
        return found ? found->toText() : QString("nothing");
    };
    EXPECT_EQ(value("БД,PLAN"), "21");
    EXPECT_EQ(value("БД,plan+fact*2"), "22");
    EXPECT_EQ(value("БД,IM", Value::Type::Text), "первая");
    EXPECT_EQ(value("БД,IM"), "nothing");
    EXPECT_EQ(value("БД,plan*gone"), "nothing");
}

} // namespace kelmgz::test
