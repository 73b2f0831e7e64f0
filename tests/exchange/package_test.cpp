/*
 * Checks how packages of data travel between workplaces, and how a whole base is copied and
 * restored. The usual path is an archive, unpackPackage, which yields a folder and the register
 * q12, then mergePackage, which writes the rows that q12 lists into the session's base; exports go
 * the other way, from buildRegister to exportPackage. Some tests make these calls directly, others
 * click through the form of a Workplace, where desktop choices and answers must be queued before
 * the click that needs them. Results are mostly read back with dbfread or compared as file bytes,
 * so that the base's own table code does not vouch for itself.
 */
#include "classes/grid/tick_cascade.h"
#include "classes/ui/grid_painting.h"
#include "exchange/archive/base_copy.h"
#include "exchange/packages/data_register.h"
#include "exchange/packages/package_export.h"
#include "exchange/packages/package_merge.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/basics.h"
#include "support/faults.h"
#include "support/program/exchange_form.h"
#include "support/program/grids.h"
#include "support/program/running_program.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace kelmgz::test {
namespace {

using namespace exchange;
using testing::Contains;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

// Workplace::rows prints these fields in this order, and the expected texts below depend on it.
// The marks peredan and postupil are left out, so the same row compares equal at the sender, where
// it was passed on, and at the receiver, where it arrived.
const QStringList comparedFields{"kod_org", "kod_gu", "kod_ku", "dv", "i_1", "scst", "c_2", "n_3", "n_4"};

/// One workplace with the exchange form open.
struct Workplace {
    explicit Workplace(StartingBase base)
        : run(base)
        , exchange(run)
        , form(&exchange.window())
    {
        // The exported archive is expected as 01234567.zip, the last eight digits of this value,
        // so the two have to change together.
        run.session.workplace.grinn = "7701234567";
    }

    // Page 0 is the import side and page 1 the export side of one form. The button bcmail serves
    // both, so the page has to be chosen before it is clicked.
    void openPage(int page) { exchange.openPage(page); }
    void chooseFolder(const QString& folder) { exchange.chooseFolder(folder); }
    /// Ticks the kinds of data and lists them in the register, as a user does.
    formgrid& listRegister(const QStringList& kinds = {"Check_12"})
    {
        for (const QString& kind : kinds)
            click(*form, kind);
        click(*form, "bcspisok");
        return gridOf(*form, "Grid1");
    }
    /// Exports the assignments of every institution into the folder, as a user does.
    void exportAssignments(const QString& folder) { exchange.send(folder); }

    // The condition is a Python expression evaluated for each record r, whose field names are in
    // lower case; the default takes all records. An empty date or number prints as None. A printed
    // row has eight separators even when its fields are empty, so dropping empty parts removes no
    // row, just the end of the output.
    QStringList rows(const QString& table, const QString& condition = "True")
    {
        return runPython(R"(
import sys, dbfread
fields = sys.argv[2].split(',')
for r in dbfread.DBF(sys.argv[1], lowernames=True, encoding='cp1251'):
    if eval(sys.argv[3]):
        print('|'.join(str(r[f]).strip() for f in fields))
)",
                         {run.session.tablePath(table), comparedFields.join(','), condition})
            .split('\n', Qt::SkipEmptyParts);
    }

    // Members are built in the order of declaration: the form needs the running program, and the
    // window pointer needs the form. Moving one of them up would use a member before it exists.
    RunningProgram run;
    ExchangeForm exchange;
    QWidget* form;
};

// Holds no more than the folder through which packages pass. The workplaces are made inside the
// tests, because some need two of them and the starting base differs.
struct Exchange : testing::Test {
    TemporaryFolder exchange;
};

/// A package that the base's own tools did not write: python3-dbf makes the tables and zip packs them.
QString packageByOtherTools(const QString& folder, const QString& extra = {})
{
    // The extra text runs last, in the same script, so it can use d, table and os, and may write a
    // table again, remove one or add files. Without it the package has one institution, one
    // service and two rows of the scheme U_K, with 12.5 and 0.01 in n_3.
    writeTablesWithDbf(folder + "pkg", R"(
d = datetime.date(2026, 3, 1)
table('gsp12.dbf', 'vkl L; ur1 C(1); ur2 C(1); ur3 C(1); ur4 C(1); dv D; kod_org C(12); kod_ku C(10); kod_gu C(10); im C(254); kod_ved C(10); kod_gru C(10); peredan D',
      [(True, '1', '', '', '', d, '7000000001', 'U_K', 'S1', 'Качество', '777', '', d)])
table('gsporg1.dbf', 'kod C(12); org C(254); korg C(254); kod_ved C(10); kod_gru C(10)',
      [('7000000001', 'Учреждение со стороны', 'Сторонее', '777', '')])
table('gspved1.dbf', 'kod C(10); im C(254)', [('777', 'Ведомство со стороны')])
table('gz_gu1.dbf', 'kod_org C(12); kod_gu C(10); dv D; im C(254); peredan D', [('7000000001', 'S1', d, 'Услуга', d)])
table('gu_tab1.dbf', 'kod_org C(12); kod_gu C(10); dv D; kod_ku C(10); i_1 N(4,0); scst N(4,0); c_2 C(254); n_3 N(18,6); peredan D',
      [('7000000001', 'S1', d, 'U_K', 1, 0, 'Строка один', 12.5, d), ('7000000001', 'S1', d, 'U_K', 2, 0, 'Строка два', 0.01, d)])
exec(sys.argv[2])
)",
                       {extra});
    // zip runs inside pkg, so member names are relative to it, and the archive lies beside pkg and
    // cannot take itself in. zip adds to an archive that already exists and keeps members that are
    // gone from the folder, so a package with other contents needs a folder of its own.
    runProgram("zip", {"-q", "-r", folder + "other.zip", "."}, folder + "pkg");
    return folder + "other.zip";
}

/// The members of a package's scheme of group G1 of department 777 with its row template.
const QString schemeWithTemplate = R"(
table('gspku1.dbf', 'kod C(10); im C(254); kod_ved C(10); kod_gru C(10); kod_org C(12)',
      [('U_K', 'Качество', '777', 'G1', '')])
os.makedirs('777/G1')
table('777/G1/tab_U_K.dbf', 'i_1 N(4,0); c_2 C(50)', [(1, 'Шаблон')])
)";

/// A copy of the package with a symbolic link to a folder outside as its last member, and a member under the link.
QString withLink(const QString& archive, const QString& link, const QString& through = {})
{
    // The copy gets its own name, so the archive handed in stays usable for other cases.
    const QString copy = withExtension(archive, ".link.zip");
    // A zip entry is a symbolic link when its system is Unix (3) and the upper 16 bits of
    // external_attr hold the link mode 0o120777; its content is then the target, here /tmp. When
    // through is empty, the link is the last member and nothing is written beneath it.
    runPython(R"(
import sys, shutil, zipfile
shutil.copy(sys.argv[1], sys.argv[2])
with zipfile.ZipFile(sys.argv[2], 'a') as z:
    entry = zipfile.ZipInfo(sys.argv[3])
    entry.create_system = 3
    entry.external_attr = 0o120777 << 16
    z.writestr(entry, '/tmp')
    if sys.argv[4]:
        z.writestr(sys.argv[4], b'through the link')
)",
              {archive, copy, link, through});
    return copy;
}

} // namespace

TEST_F(Exchange, ARoundTripBetweenTwoWorkplacesCarriesTheRowsAndMarksThemOnBothSides)
{
    Workplace sender(StartingBase::Sample);
    sender.exportAssignments(exchange.path());
    const QString archive = exchange.path("01234567.zip");
    ASSERT_TRUE(fileExists(archive)) << sender.run.desktop.takeMessages().join('\n').toStdString();
    EXPECT_THAT(sender.run.desktop.takeMessages(), Contains(HasText("01234567.zip")));
    const QDate rdv = sender.run.session.defaultWorkingDate();
    // Selects the rows that this export marked. Python prints a date as 2026-03-05, the same form
    // as Qt::ISODate, so the two texts can be compared.
    const QString passed = "r['peredan'] and str(r['peredan']) == '" + rdv.toString(Qt::ISODate) + "'";
    const QStringList sent = sender.rows("gu_tab", passed);
    // With no rows sent, the comparisons with the receiver would hold for two empty lists and
    // prove nothing.
    ASSERT_THAT(sent, testing::Not(IsEmpty()));

    Workplace receiver(StartingBase::Empty);
    receiver.openPage(0);
    receiver.chooseFolder(exchange.path());
    receiver.run.desktop.choose(archive);
    click(*receiver.form, "bcmail");
    // Bcsave becomes available once a package has been read and its register is shown; after a
    // package without a register it stays unavailable, as a later test checks.
    EXPECT_TRUE(isAvailable(*receiver.form, "Bcsave"));
    click(*receiver.form, "Bcsave");
    EXPECT_THAT(receiver.run.desktop.takeMessages(), Contains(HasText("Выполнена запись данных.")));
    EXPECT_THAT(receiver.rows("gu_tab"), UnorderedElementsAreArray(sent));
    // The condition picks the rows whose postupil is not the working date, so an empty result
    // means that each received row bears it.
    EXPECT_THAT(receiver.rows("gu_tab", "str(r['postupil']) != '" + rdv.toString(Qt::ISODate) + "'"), IsEmpty());
    EXPECT_EQ(readWithDbfread(receiver.run.session.tablePath("gz_gu"), {"kod_org"}).size(),
              readWithDbfread(sender.run.session.tablePath("gz_gu"), {"kod_org"}).size());

    // The second merge of the same package finds every row held and changes nothing when told to keep them.
    receiver.run.desktop.choose(archive);
    // The answer waits until the form asks about the rows it found in the base; Yes leaves them as
    // they are, so the save that follows has nothing to replace.
    receiver.run.desktop.answer("Сохранить их?", Answer::Yes);
    click(*receiver.form, "bcmail");
    click(*receiver.form, "Bcsave");
    EXPECT_THAT(receiver.rows("gu_tab"), UnorderedElementsAreArray(sent));
}

TEST_F(Exchange, APackageOfOtherToolsMergesAndTwiceChangesNothing)
{
    Workplace receiver(StartingBase::Empty);
    const QString archive = packageByOtherTools(exchange.path());
    UnpackedPackage package = unpackPackage(receiver.run.session, archive);
    ASSERT_TRUE(package.q12);
    // An empty base holds none of the package's rows, so there is nothing to mark.
    EXPECT_FALSE(markHeld(receiver.run.session, *package.q12));
    const MergeOptions options{.rdv = QDate(2026, 3, 5)};
    mergePackage(receiver.run.session, package.folder, *package.q12, options);
    const QStringList once = receiver.rows("gu_tab");
    // The package has no field n_4, so it stays empty in the base and is printed as None, while
    // the given scst of 0 arrives as 0.
    EXPECT_THAT(once, UnorderedElementsAreArray(QStringList{"7000000001|S1|U_K|2026-03-01|1|0|Строка один|12.5|None",
                                                            "7000000001|S1|U_K|2026-03-01|2|0|Строка два|0.01|None"}));
    EXPECT_THAT(readWithDbfread(receiver.run.session.tablePath("gsporg"), {"kod", "kod_ved"}),
                Contains("7000000001|777"));
    // The registers whose rows the package leaves as they are stay untouched, to the last byte of their headers.
    const auto registers = [&] {
        return readFile(receiver.run.session.tablePath("gsporg")) + readFile(receiver.run.session.tablePath("gspved"));
    };
    const QByteArray registersOnce = registers();
    // The same folder and register are merged again with the ticks still on, so the rows are
    // written a second time. Two rows must remain, not four.
    mergePackage(receiver.run.session, package.folder, *package.q12, options);
    EXPECT_THAT(receiver.rows("gu_tab"), UnorderedElementsAreArray(once));
    EXPECT_EQ(registers(), registersOnce);
}

TEST_F(Exchange, ARegisterRowThatThePackageCarriesTwiceIsAddedOnceAndTakesTheLaterValues)
{
    Workplace receiver(StartingBase::Empty);
    // The extra script writes gsporg1.dbf anew, so these two rows with one code take the place of
    // the single institution of the standard package.
    const QString archive = packageByOtherTools(exchange.path(), R"(
table('gsporg1.dbf', 'kod C(12); org C(254); korg C(254); kod_ved C(10); kod_gru C(10)',
      [('7000000001', 'Первое имя', '', '777', ''), ('7000000001', 'Второе имя', '', '777', '')])
)");
    UnpackedPackage package = unpackPackage(receiver.run.session, archive);
    mergePackage(receiver.run.session, package.folder, *package.q12, {.rdv = QDate(2026, 3, 5)});
    const QStringList institutions = readWithDbfread(receiver.run.session.tablePath("gsporg"), {"kod", "org"});
    // Comparing the filtered list with a list of one text checks two things at once: the code
    // occurs once, and the later name won.
    EXPECT_EQ(institutions.filter("7000000001"), QStringList{"7000000001|Второе имя"});
}

TEST_F(Exchange, APackageChangesNoTableOfTheReceivingWorkplacesOwn)
{
    Workplace receiver(StartingBase::Sample);
    const Session& session = receiver.run.session;
    const QStringList own{"ustprint", "protokol", "otdel"};
    QMap<QString, QByteArray> before;
    for (const QString& table : own)
        before[table] = readFile(session.tablePath(table));
    // Three members bear the names of the receiver's own tables with the suffix 1, next to
    // ordinary data, so the merge has to sort them out and still take the rest. The two workbooks
    // test the same choice for files.
    const QString archive = packageByOtherTools(exchange.path(), R"(
table('ustprint1.dbf', 'shablon C(50); kod_org C(12); orient C(1); datat C(60)', [('zadan', '', '2', 'чужая дата')])
table('protokol1.dbf', 'klient C(80); td D; kod_org C(12)', [('ЧУЖОЙ', d, '7000000001')])
table('otdel1.dbf', 'otdel C(40); maska C(20)', [('Чужой отдел', '')])
table('gspku1.dbf', 'kod C(10); kod_ved C(10); kod_gru C(10); kod_org C(12)', [('U_K', '777', '', '')])
open('МЗ_7000000001_1_01_03_2026.xls', 'wb').write(b'approved')
open('svod.xls', 'wb').write(b'foreign')
)");
    const QString department = makeFolder(session.folders.puth + "777");
    // Puts a file of the same name into the department's folder before the merge, so that an
    // overwrite by the package's svod.xls would show.
    writeFile(department + "svod.xls", "own");
    // Both modes run on one base, so the second pass meets the rows of the first. The count of two
    // below then also shows that the rows were replaced and not added again.
    for (const bool databaseMode : {false, true}) {
        SCOPED_TRACE(databaseMode);
        UnpackedPackage package = unpackPackage(session, archive);
        const MergeResult result = mergePackage(session, package.folder, *package.q12,
                                                {.databaseMode = databaseMode, .rdv = QDate(2026, 3, 5)});
        // The result has to name these three tables among the skipped ones; it may name others
        // too.
        EXPECT_THAT(result.skipped, testing::IsSupersetOf(own));
        for (const QString& table : own)
            EXPECT_TRUE(readFile(session.tablePath(table)) == before[table]) << table.toStdString() << " changed";
        EXPECT_THAT(readWithDbfread(session.tablePath("gsporg"), {"kod"}), Contains("7000000001"));
        EXPECT_THAT(receiver.rows("gu_tab", "r['kod_org'] == '7000000001'"), testing::SizeIs(2));
        // Of the workbooks only the approved assignments go into the department's folder.
        EXPECT_EQ(readFile(department + "МЗ_7000000001_1_01_03_2026.xls"), "approved");
        EXPECT_EQ(readFile(department + "svod.xls"), "own");
    }
}

TEST_F(Exchange, BadPackagesAreRefusedWithTheBaseAsItWas)
{
    Workplace receiver(StartingBase::Empty);
    const Session& session = receiver.run.session;
    const QByteArray before = readFile(session.tablePath("gu_tab"));
    const QString good = packageByOtherTools(exchange.path());
    const QByteArray bytes = readFile(good);
    // Builds a broken package in a subfolder named after the case, so the good archive and the
    // other cases keep their files.
    const auto variant = [&](const QString& name, const QString& change) {
        return packageByOtherTools(exchange.path(name + "/"), change);
    };
    // The packages are made by functions that run in the loop, inside the trace that names the
    // case. told is a piece of the error text, which shows that the package was refused for the
    // expected reason and not for some other one.
    const struct {
        const char* what;
        std::function<QString()> make;
        const char* told;
    } cases[] = {
        {"no zip", [&] { return exchange.write("text.zip", "no archive at all"); }, "ZIP"},
        {"truncated", [&] { return exchange.write("cut.zip", bytes.left(bytes.size() / 2)); }, "ZIP"},
        {"a code that is a path",
         [&] {
             return variant("path", "table('gspku1.dbf', 'kod C(10); kod_ved C(10); kod_gru C(10); kod_org C(12)', "
                                    "[('U_K', '..', '', '')])");
         },
         "именем файла"},
        {"a garbled member", [&] { return variant("garbled", "open('gu_tab1.dbf', 'wb').write(b'0garbage' * 50)"); },
         "повреждён"},
        {"a member whose values do not fit",
         [&] {
             // 10 ** 18 has 19 digits: it fits the N(19,0) of the member, so the package itself is
             // sound, but not the field of the base that has to receive it.
             return variant("wide",
                            "os.remove('gu_tab1.dbf'); table('gu_tab1.dbf', 'kod_org C(12); kod_gu C(10); dv D; "
                            "kod_ku C(10); n_3 N(19,0)', [('7000000001', 'S1', d, 'U_K', 10 ** 18)])");
         },
         "не помещается"},
        {"a member without its key",
         [&] { return variant("keyless", "os.remove('gu_tab1.dbf'); table('gu_tab1.dbf', 'c_2 C(10)', [('x',)])"); },
         "Нет поля kod_org"},
        {"a member that is a link", [&] { return withLink(good, "gsporg2.dbf"); },
         "элемент gsporg2.dbf является символической ссылкой"},
        {"a member written through a link", [&] { return withLink(good, "sub", "sub/gspved1.dbf"); },
         "элемент sub/gspved1.dbf записывается через символическую ссылку sub."},
    };
    for (const auto& badCase : cases) {
        SCOPED_TRACE(badCase.what);
        const QString archive = badCase.make();
        // Some packages fail on unpacking and others on merging. Both calls stand in one errorOf,
        // so the case does not depend on which of them refuses.
        const QString message = errorOf([&] {
            const UnpackedPackage package = unpackPackage(session, archive);
            mergePackage(session, package.folder, *package.q12, {});
        });
        EXPECT_THAT(message, HasText(badCase.told));
        // before was read once, ahead of the loop, so a change made by one case would fail this
        // check for the later ones as well.
        EXPECT_EQ(readFile(session.tablePath("gu_tab")), before);
    }
}

// Without gsp12.dbf no register can be shown. The message names the missing member, and the save
// button stays unavailable, so the user cannot go on to a merge.
TEST_F(Exchange, WithoutAListOfRecordsThereIsNothingToMerge)
{
    Workplace receiver(StartingBase::Empty);
    const QString archive = packageByOtherTools(exchange.path(), "os.remove('gsp12.dbf')");
    receiver.openPage(0);
    receiver.chooseFolder(exchange.path());
    receiver.run.desktop.choose(archive);
    click(*receiver.form, "bcmail");
    EXPECT_THAT(receiver.run.desktop.takeMessages(), Contains(HasText("gsp12.dbf")));
    EXPECT_FALSE(isAvailable(*receiver.form, "Bcsave"));
}

TEST_F(Exchange, YesToKeepingTheBaseDataKeepsItInDatabaseModeToo)
{
    Workplace receiver(StartingBase::Empty);
    const Session& session = receiver.run.session;
    const QString archive = packageByOtherTools(exchange.path());
    UnpackedPackage package = unpackPackage(session, archive);
    mergePackage(session, package.folder, *package.q12, {.rdv = QDate(2026, 3, 5)});
    {
        // Changes the text of the rows just merged, so that the base and the package differ and a
        // replacement could be seen. The block closes the table before the next merge.
        Table gu_tab = session.open("gu_tab");
        Transaction transaction(gu_tab);
        for (Row& row : gu_tab.rows())
            gu_tab.update(row.set("c_2", "своя"));
        transaction.commit();
    }
    package = unpackPackage(session, archive);
    ASSERT_TRUE(markHeld(session, *package.q12));
    // Takes the ticks off the rows that markHeld has marked, so it has to come after that call.
    // The merge is then told by the register, not by an option, to leave these rows alone.
    untickHeld(*package.q12);
    mergePackage(session, package.folder, *package.q12, {.databaseMode = true, .rdv = QDate(2026, 3, 5)});
    EXPECT_THAT(receiver.rows("gu_tab", "r['c_2'] != 'своя'"), IsEmpty());
}

TEST_F(Exchange, MergeAndRestoreAreRefusedToTheReadOnlyCode)
{
    Workplace receiver(StartingBase::Empty);
    Session& session = receiver.run.session;
    // Unpacked before the code is changed, so the refusals below come from the merge and the
    // restore themselves.
    const UnpackedPackage package = unpackPackage(session, packageByOtherTools(exchange.path()));
    session.workplace.grparol = session.installation.readOnlyCode;
    EXPECT_THAT(errorOf([&] { mergePackage(session, package.folder, *package.q12, {}); }), HasText("только чтение"));
    // The folder has no copy of a whole base in it, yet the refusal speaks of reading only: the
    // right to write is checked before the archive is looked for.
    EXPECT_THAT(errorOf([&] { restoreWholeBase(session, exchange.path()); }), HasText("только чтение"));
    EXPECT_THAT(receiver.rows("gu_tab"), IsEmpty());
}

TEST_F(Exchange, NoMarksStayWhenThePackageDidNotReachTheExchangeFolder)
{
    Workplace sender(StartingBase::Sample);
    const Session& session = sender.run.session;
    RegisterRequest request{.assignment = true, .rdv = session.defaultWorkingDate()};
    Table q12 = buildRegister(session, request, institutionTree(session), schemeList(session), partNames(session));
    const QByteArray before = readFile(session.tablePath("gu_tab"));
    // The folder missing/ is never made, so the package cannot be delivered. Rows marked as passed
    // on would then claim a transfer that did not happen.
    EXPECT_THAT(errorOf([&] {
                    exportPackage(session, q12, {.rdv = request.rdv, .transfer = request.rdv},
                                  exchange.path("missing/"));
                }),
                HasText("Не доступна папка экспорта"));
    // Compares the whole file, so marks in any row would show; the next check looks for them in
    // the register, which export also receives.
    EXPECT_EQ(readFile(session.tablePath("gu_tab")), before);
    EXPECT_FALSE(passedOnAt(q12, request.rdv));
}

TEST_F(Exchange, TicksCascadeFromAPartRowToItsTables)
{
    Workplace sender(StartingBase::Sample);
    const Session& session = sender.run.session;
    RegisterRequest request{.assignment = true, .rdv = session.defaultWorkingDate()};
    Table q12 = buildRegister(session, request, institutionTree(session), schemeList(session), partNames(session));
    // A row without an institution heads a part of the register; the tables of that part have the
    // same ur1.
    const auto part = q12.first([](const Row& row) { return textOf(row, "kod_org").isEmpty(); });
    ASSERT_TRUE(part);
    // The row's own tick is changed first, because cascadeTick gets a record number and a field
    // name but no value, and carries on what the row already holds.
    q12.modify(part->recordNumber(), [](Row& row) { row.set("vkl", false); });
    cascadeTick(q12, part->recordNumber(), "vkl");
    EXPECT_FALSE(q12.first([&](const Row& row) { return row.logical("vkl") && row.text("ur1") == part->text("ur1"); }));
}

TEST_F(Exchange, ARowOutsideTheOutlineOfAPackagesRegisterTicksOnlyItself)
{
    Workplace receiver(StartingBase::Empty);
    // The first row has no outline codes at all. An empty code is the beginning of every other
    // code, so a cascade that went by prefix alone would untick the second row as well; the
    // expected ticks are false, true.
    const QString archive = packageByOtherTools(exchange.path(), R"(
table('gsp12.dbf', 'vkl L; ur1 C(1); ur2 C(1); ur3 C(1); ur4 C(1); dv D; kod_org C(12); kod_ku C(10); kod_gu C(10); im C(254)',
      [(True, '', '', '', '', d, '7000000001', '', '', 'Вне структуры'),
       (True, '1', '', '', '', d, '7000000001', 'U_K', 'S1', 'Качество')])
)");
    receiver.openPage(0);
    receiver.chooseFolder(exchange.path());
    receiver.run.desktop.choose(archive);
    click(*receiver.form, "bcmail");
    formgrid& grid = gridOf(*receiver.form, "Grid1");
    ASSERT_EQ(columnTexts(grid, "im"), (QStringList{"Вне структуры", "Качество"}));
    clickCell(grid, 0, "vkl");
    QList<bool> ticks;
    for (const Row& row : grid.model().table()->rows())
        ticks << row.logical("vkl");
    EXPECT_THAT(ticks, testing::ElementsAre(false, true));
}

TEST_F(Exchange, ADamagedWholeBaseCopyLeavesTheBaseAsItWas)
{
    Workplace workplace(StartingBase::Sample);
    const Session& session = workplace.run.session;
    ASSERT_TRUE(copyWholeBase(session, exchange.path()));
    const QString archive = wholeBaseArchive(session, exchange.path());
    const QByteArray whole = readFile(archive);
    // The directory of a zip archive stands at its end, so losing the last 100 bytes damages it
    // while the data before it stay intact. The full bytes are kept in whole to be written back
    // below.
    writeFile(archive, whole.left(whole.size() - 100));
    const QByteArray before = readFile(session.tablePath("gu_tab"));
    EXPECT_FALSE(errorOf([&] { restoreWholeBase(session, exchange.path()); }).isEmpty());
    EXPECT_EQ(readFile(session.tablePath("gu_tab")), before);

    writeFile(archive, whole);
    // The same restore succeeds with the undamaged archive, so the failure above came from the cut
    // and left nothing behind that stands in the way.
    restoreWholeBase(session, exchange.path());
    EXPECT_EQ(readFile(session.tablePath("gu_tab")), before);
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, ARecodedSchemeTakesItsTemplateAndTheWorkbooksToItsNewScope)
{
    Workplace receiver(StartingBase::Empty);
    const Session& session = receiver.run.session;
    const QString archive = packageByOtherTools(
        exchange.path(), schemeWithTemplate + "open('МЗ_7000000001.xls', 'wb').write(b'workbook')\n");
    const UnpackedPackage package = unpackPackage(session, archive);
    // Recoding names department 901 and no group, so what lay under 777/G1 belongs directly in
    // 901. The checks cover the template, the absence of a folder 901/G1, the workbook, and the
    // codes in both registers, where the group has become empty.
    mergePackage(session, package.folder, *package.q12,
                 {.recode = true, .department = "901", .rdv = QDate(2026, 3, 5)});
    EXPECT_TRUE(fileExists(resolvePath(session.folders.puth + "901/tab_U_K.dbf")));
    EXPECT_FALSE(folderExists(resolveFolder(session.folders.puth + "901/G1")));
    EXPECT_TRUE(fileExists(resolvePath(session.folders.puth + "901/МЗ_7000000001.xls")));
    EXPECT_THAT(readWithDbfread(session.tablePath("gspku"), {"kod", "kod_ved", "kod_gru"}), Contains("U_K|901|"));
    EXPECT_THAT(readWithDbfread(session.tablePath("gsporg"), {"kod", "kod_ved"}), Contains("7000000001|901"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, AnActWithoutADepartmentGoesOnceUnderTheFirstDepartmentThatNamesIt)
{
    Workplace sender(StartingBase::Sample);
    const Session& session = sender.run.session;
    {
        // Only the second department's institutions name 005; both departments' name 001. The base keeps both acts
        // without a department.
        Table gspnpa = session.open("gspnpa");
        Transaction transaction(gspnpa);
        // Clears the department of two acts, so that the export has to find one from the
        // institutions that name them. The codes are trimmed before the comparison because fields
        // have a fixed width.
        for (Row& act : gspnpa.rows([](const Row& row) {
                 return QStringList{"001", "005"}.contains(row.text("kod").trimmed());
             }))
            gspnpa.update(act.set("kod_ved", QString()));
        transaction.commit();
    }
    RegisterRequest request{.assignment = true, .rdv = session.defaultWorkingDate()};
    Table q12 = buildRegister(session, request, institutionTree(session), schemeList(session), partNames(session));
    exportPackage(session, q12, {.rdv = request.rdv, .transfer = request.rdv}, exchange.path());
    // Reads the tables that the export left in the work folder, which spares unpacking the
    // archive.
    const QStringList acts = readWithDbfread(session.folders.dfoxus + "EXPORT/gspnpa1.dbf", {"kod", "kod_ved"});
    EXPECT_THAT(acts, Contains("005|902"));
    EXPECT_THAT(acts, testing::Not(Contains("005|901")));
    // Both departments name 001, so it could go out twice. The filter keeps every row with this
    // code, and the comparison with one text rules out a second one under 902.
    EXPECT_EQ(acts.filter(QRegularExpression("^001\\|")), QStringList{"001|901"});
    // This act was not changed above, so it shows that an act with a department of its own keeps
    // it.
    EXPECT_THAT(acts, Contains("002|901"));
}

} // namespace kelmgz::test

namespace kelmgz::test {
namespace {

// Reduces a table to sorted texts of institution and c_2, or im where the table has no c_2.
// Sorting makes the result independent of the order of records, which differs between the ways of
// writing.
QStringList textsOf(const Session& session, const QString& table)
{
    QStringList texts;
    for (const Row& row : session.open(table, Access::ReadOnly).rows())
        texts << row.text("kod_org") + '|' + (row.has("c_2") ? row.text("c_2") : row.text("im"));
    texts.sort();
    return texts;
}

} // namespace

TEST_F(Exchange, AMergeIsWholeOrAbsentOnBothPaths)
{
    Workplace receiver(StartingBase::Empty);
    const Session& session = receiver.run.session;
    // Both archives are called other.zip, so each needs its own folder.
    TemporaryFolder first, second;
    const QString older = packageByOtherTools(first.path());
    // Brings one row of U_K in place of the two in the older package. The different count and text
    // make a half-done merge recognisable: neither two old rows nor one new row would be left.
    const QString newer = packageByOtherTools(
        second.path(),
        "os.remove('gu_tab1.dbf'); os.remove('gz_gu1.dbf')\n"
        "table('gz_gu1.dbf', 'kod_org C(12); kod_gu C(10); dv D; im C(254)', [('7000000001', 'S1', d, 'Новая')])\n"
        "table('gu_tab1.dbf', 'kod_org C(12); kod_gu C(10); dv D; kod_ku C(10); i_1 N(4,0); c_2 C(254)',"
        " [('7000000001', 'S1', d, 'U_K', 1, 'Новая')])");
    const auto merge = [&](const QString& archive) {
        UnpackedPackage package = unpackPackage(session, archive);
        mergePackage(session, package.folder, *package.q12, {.rdv = QDate(2026, 3, 5)});
    };
    // Returns both tables to the state after the older package. zap needs exclusive access, so
    // nobody else may have gu_tab open at this point.
    const auto prepare = [&] {
        for (const char* table : {"gz_gu", "gu_tab"}) {
            Table target = session.open(table, Access::Exclusive);
            target.zap();
        }
        merge(older);
    };
    prepare();
    // Holds the two texts of gu_tab first and the one of gz_gu after them, which is why the checks
    // below take mid(0, 2) from before and mid(0, 1) from after.
    const QStringList before = textsOf(session, "gu_tab") + textsOf(session, "gz_gu");
    prepare();
    merge(newer);
    const QStringList after = textsOf(session, "gu_tab") + textsOf(session, "gz_gu");
    ASSERT_EQ(after, (QStringList{"7000000001|Новая", "7000000001|Новая"}));

    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "another workstation has the tables open" : "nobody else has them open");
        // Lives outside the steps, so that the second holder keeps the table open during the merge
        // and can be let go before the next preparation.
        std::optional<Table> other;
        withEveryFault(
            Fault::Killed,
            [&] {
                // Released first, because the preparation empties the tables with exclusive
                // access; it is opened again once the older rows are in place.
                other.reset();
                prepare();
                if (shared)
                    other = session.open("gu_tab");
            },
            [&] { merge(newer); },
            [&](bool succeeded) {
                // After a merge that was cut off, gu_tab must show the old two rows or the new
                // single row, never a mixture. When the merge ran to its end, the new row is the
                // sole allowed result.
                const QStringList rows = textsOf(session, "gu_tab");
                EXPECT_TRUE(rows == after.mid(0, 1) || rows == before.mid(0, 2)) << rows.join(',').toStdString();
                if (succeeded) {
                    EXPECT_EQ(rows, after.mid(0, 1));
                }
            });
        other.reset();
        // The shared path reuses the places of the replaced rows; the other one leaves no row marked deleted.
        EXPECT_EQ(session.open("gu_tab", Access::ReadOnly).recordCount(), shared ? 2 : 1);
    }
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, WhatAColleagueHoldsRefusesTheMergeBeforeAnyDataTableIsWritten)
{
    // What the colleague holds, and what the refusal names.
    struct Hold {
        // Returns whatever the colleague holds as an untyped pointer. The hold lasts as long as
        // the pointer lives, and the shared pointer still destroys the object by its real type.
        std::function<std::shared_ptr<void>(const Session&)> take;
        QString named;
    };
    // Keeps the table and its lock together. A pair destroys its second member first, so the lock
    // is released while its table is still open. A lock that was not obtained fails the test here.
    const auto held = [](Table table, std::optional<TableLock> lock) {
        EXPECT_TRUE(lock.has_value());
        return std::make_shared<std::pair<Table, std::optional<TableLock>>>(std::move(table), std::move(lock));
    };
    const std::vector<Hold> holds{
        {[](const Session& session) {
             // He has edited the template since the first merge, and the package would bring the old one back.
             auto rowTemplate = std::make_shared<Table>(Table::open(session.folders.puth + "777/G1/tab_U_K.dbf"));
             // The edit is committed, so it is no open transaction that stands in the way; the
             // changed text and the table that stays open are what the merge meets.
             Transaction edit(*rowTemplate);
             rowTemplate->modify(1, [](Row& row) { row.set("c_2", "Правка коллеги"); });
             edit.commit();
             return rowTemplate;
         },
         "tab_U_K"},
        {[&](const Session& session) {
             Table schemes = Table::open(session.tablePath("gspku"));
             // Record numbers begin at 1, so 0 means that the scheme was not found.
             RecordNumber scheme = 0;
             schemes.scan([&](const Row& row) {
                 if (row.text("kod").trimmed() == "U_K")
                     scheme = row.recordNumber();
             });
             EXPECT_NE(scheme, 0);
             auto lock = schemes.tryLockRecord(scheme);
             return held(std::move(schemes), std::move(lock));
         },
         "заблокирована"},
        {[&](const Session& session) {
             Table schemes = Table::open(session.tablePath("gspku"));
             auto lock = schemes.tryLockFile();
             return held(std::move(schemes), std::move(lock));
         },
         "заблокирована"},
    };
    const QString archive = packageByOtherTools(exchange.path(), schemeWithTemplate);
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.named.toStdString());
        // Each hold gets a fresh base, so a lock or an edit from one case cannot affect the next.
        Workplace receiver(StartingBase::Empty);
        const Session& session = receiver.run.session;
        const UnpackedPackage package = unpackPackage(session, archive);
        const MergeOptions options{.rdv = QDate(2026, 3, 5)};
        // The first merge, with nobody in the way, gives the base the rows, the scheme and the
        // template that the second one would have to replace.
        mergePackage(session, package.folder, *package.q12, options);
        const QStringList before = textsOf(session, "gu_tab");

        const std::shared_ptr<void> colleague = hold.take(session);
        QStringList written;
        // Collects the name of each file that changes during the refused merge. The hook refers to
        // a local list, so it is taken off right after the call and before the tables are read
        // again.
        setFileChangeHook([&](const QString& path) { written << fileNameOf(path).toLower(); });
        const QString refusal = errorOf([&] { mergePackage(session, package.folder, *package.q12, options); });
        setFileChangeHook({});
        EXPECT_THAT(refusal, HasText(hold.named));
        // Goes by the beginning of the name, so that files belonging to a data table count as
        // well, whatever their extension. Writing to other files before the refusal is allowed.
        const auto isData = [](const QString& name) { return name.startsWith("gu_tab") || name.startsWith("gz_gu"); };
        EXPECT_THAT(written, testing::Each(testing::Not(testing::Truly(isData))));
        EXPECT_EQ(textsOf(session, "gu_tab"), before);
    }
}

TEST_F(Exchange, AColleagueWhoHoldsATemplateThatThePackageBringsAsItIsDoesNotStopTheMerge)
{
    Workplace receiver(StartingBase::Empty);
    const Session& session = receiver.run.session;
    const UnpackedPackage package = unpackPackage(session, packageByOtherTools(exchange.path(), schemeWithTemplate));
    const MergeOptions options{.rdv = QDate(2026, 3, 5)};
    mergePackage(session, package.folder, *package.q12, options);
    // Empties the rows but not the template, so the next merge has real work to do and its success
    // can be seen in gu_tab.
    session.open("gu_tab", Access::Exclusive).zap();
    const QString path = session.folders.puth + "777/G1/tab_U_K.dbf";
    const auto bytesOf = [](const QString& file) {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    };
    const QByteArray before = bytesOf(path);
    // Keeps the template open to the end of the test. Its contents equal those in the package, so
    // the merge has no reason to write it, unlike the edited template in the test above.
    const Table colleague = Table::open(path);

    mergePackage(session, package.folder, *package.q12, options);
    EXPECT_EQ(textsOf(session, "gu_tab"), (QStringList{"7000000001|Строка два", "7000000001|Строка один"}));
    EXPECT_EQ(bytesOf(path), before);
    // Reads through the handle that was open during the merge, which shows that the colleague can
    // go on working with it.
    EXPECT_EQ(colleague.read(1).text("c_2"), "Шаблон");
}

TEST_F(Exchange, ExportingTheSameRowsAgainOffersToTakeTheMarksBack)
{
    Workplace sender(StartingBase::Sample);
    sender.exportAssignments(exchange.path());
    sender.run.desktop.takeMessages();
    // Removes the delivered package but leaves the copy in the work folder. A package found in the
    // exchange folder afterwards could then come from nowhere but the second export.
    removeFile(exchange.path("01234567.zip"));
    const QString work = sender.run.session.folders.dfoxus;
    ASSERT_TRUE(fileExists(work + "01234567.zip"));
    sender.run.desktop.answer("Отменить экспорт данных?", Answer::Yes);
    // The rows already bear the marks of the first export, so the same button now asks whether to
    // take them back, and the queued Yes agrees.
    click(*sender.form, "bcmail");
    EXPECT_THAT(sender.run.desktop.takeMessages(), Contains(HasText("Экспорт данных отменен.")));
    // A row is selected when its peredan is not empty, so the marks are gone from the whole table;
    // the next check does the same for gz_gu.
    EXPECT_THAT(sender.rows("gu_tab", "r['peredan']"), IsEmpty());
    EXPECT_THAT(sender.rows("gz_gu", "r['peredan']"), IsEmpty());
    EXPECT_FALSE(fileExists(exchange.path("01234567.zip")));
    // Nor does the work folder keep the package of the marks just taken back.
    EXPECT_FALSE(fileExists(work + "01234567.zip"));
    EXPECT_THAT(filesIn(work + "EXPORT/", "*"), IsEmpty());
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, ThePackageRowsCarryTheTransferDateAndTheBaseRowsTheWorkingDate)
{
    Workplace sender(StartingBase::Sample);
    const Session& session = sender.run.session;
    const QDate rdv(2026, 7, 1);
    // Differs from rdv, so that each check can tell which of the two dates was written.
    const QDate transfer(2026, 8, 15);
    RegisterRequest request{.assignment = true, .mode = DateMode::OnDate, .rdv = rdv};
    Table q12 = buildRegister(session, request, institutionTree(session), schemeList(session), partNames(session));
    // With the other arguments equal, the first flag decides: true gives the transfer date, false
    // the working date.
    ASSERT_EQ(transferDate(true, true, rdv, transfer), transfer);
    EXPECT_EQ(transferDate(false, true, rdv, transfer), rdv);
    exportPackage(session, q12, {.readMode = false, .rdv = rdv, .transfer = transfer}, exchange.path());

    const QString package = session.folders.dfoxus + "EXPORT/";
    // Lists the distinct pairs of dv and peredan in a table. A single expected pair therefore
    // covers all of its rows.
    const auto dates = [](const QString& path) {
        QStringList seen = readWithDbfread(path, {"dv", "peredan"});
        seen.removeDuplicates();
        return seen;
    };
    // The text ends with the separator because peredan is empty in the data tables of the package;
    // the list of records, checked below, does carry the date there.
    EXPECT_THAT(dates(package + "gu_tab1.dbf"), testing::ElementsAre("2026-08-15|"));
    EXPECT_THAT(dates(package + "gz_gu1.dbf"), testing::ElementsAre("2026-08-15|"));
    EXPECT_THAT(dates(package + "gsp12.dbf"), Contains("2026-08-15|2026-08-15"));
    // In the base the marked rows have the same date in dv and peredan. The next check shows that
    // this is the working date and that marked rows exist at all.
    EXPECT_THAT(sender.rows("gu_tab", "r['peredan'] and r['dv'] != r['peredan']"), IsEmpty());
    EXPECT_THAT(sender.rows("gu_tab", "str(r['peredan']) == '2026-07-01'"), testing::Not(IsEmpty()));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, AWholeBaseCopyHoldsTheTablesOfTheBaseAndOfItsDepartmentsOnly)
{
    Workplace workplace(StartingBase::Sample);
    const Session& session = workplace.run.session;
    const QString data = session.folders.puth;
    writeFile(data + "Акт.doc", "document");
    makeFolder(data + "999");
    // The name looks like a row template, but 999 is no department of the base, so the name of the
    // file alone must not bring it into the copy. The files in 901 test the choice by extension.
    writeFile(data + "999/tab_X.dbf", "a folder of no department");
    writeFile(data + "901/МЗ_1.xls", "workbook");
    writeFile(data + "901/note.txt", "text");
    ASSERT_TRUE(copyWholeBase(session, exchange.path()));
    // Python reads member names without the UTF-8 flag as cp437. Encoding them back gives the
    // original bytes, which are then decoded as cp866, and backslashes become slashes, so that
    // names can be compared as 901/МЗ_1.xls.
    const QStringList names = runPython("import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist():"
                                        " print(n.encode('cp437').decode('cp866').replace('\\\\', '/'))",
                                        {wholeBaseArchive(session, exchange.path())})
                                  .split('\n', Qt::SkipEmptyParts);
    EXPECT_THAT(names, Contains("gz_data.dbc"));
    EXPECT_THAT(names, Contains("gu_tab.dbf"));
    EXPECT_THAT(names, Contains("901/МЗ_1.xls"));
    // Goes through all names, so a file that should have stayed out is reported by name wherever
    // it lies in the archive.
    for (const QString& name : names) {
        EXPECT_FALSE(name.startsWith("999") || name.startsWith("Copy") || name.startsWith("basa"))
            << name.toStdString();
        EXPECT_FALSE(name.endsWith(".doc") || name.endsWith(".txt")) << name.toStdString();
    }
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, ADatabasePackageCarriesEveryRegisterAndTheNewCodes)
{
    Workplace sender(StartingBase::Sample);
    const Session& session = sender.run.session;
    const QDate rdv = session.defaultWorkingDate();
    RegisterRequest request{.assignment = true, .costNorms = true, .appendices = true, .plan = true, .rdv = rdv};
    Table q12 = buildRegister(session, request, institutionTree(session), schemeList(session), partNames(session));
    const QByteArray before = readFile(session.tablePath("gu_tab"));
    // The code 555 is in no register, so the export is refused, and the comparison below shows
    // that it had not yet marked rows in the base. The same register q12 is then used for the
    // export that succeeds.
    EXPECT_THAT(errorOf([&] {
                    exportPackage(session, q12,
                                  {.databaseMode = true, .rdv = rdv, .transfer = rdv, .newDepartment = "555"},
                                  exchange.path());
                }),
                HasText("Нет кода ведомства в 1.НСИ"));
    EXPECT_EQ(readFile(session.tablePath("gu_tab")), before);

    exportPackage(session, q12, {.databaseMode = true, .rdv = rdv, .transfer = rdv, .newDepartment = "902"},
                  exchange.path());
    const QString package = session.folders.dfoxus + "EXPORT/";
    EXPECT_TRUE(fileExists(package + "GSPKP1.DBF"));
    EXPECT_TRUE(fileExists(package + "IMFT1.DBF"));
    // The letter case of the names matters here: a register taken whole is written in capitals, as
    // GSPKP1.DBF, while a table chosen for the package has a name in small letters.
    QStringList names;
    for (const QString& file : filesIn(package, "*.dbf"))
        names << fileNameOf(file);
    EXPECT_THAT(names, Contains("gspgu1.dbf")); // the services of the package, not the whole register
    EXPECT_THAT(names, testing::Not(Contains("GSPGU1.DBF")));
    // After removing duplicates one pair is left, so all institutions went out with the new
    // department 902 and an empty group.
    QStringList departments = readWithDbfread(package + "gsporg1.dbf", {"kod_ved", "kod_gru"});
    departments.removeDuplicates();
    EXPECT_THAT(departments, testing::ElementsAre("902|"));
    EXPECT_THAT(filesIn(package, "МЗ_*"), IsEmpty());
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, TheMergeOptionsDecideWhatIsReplacedReceivedAndTaken)
{
    Workplace receiver(StartingBase::Empty);
    Session& session = receiver.run.session;
    // Unpacks the archive anew for each merge and leaves the ticks as they came, so the options
    // and the settings alone decide what happens to the base.
    const auto merge = [&](const QString& archive, const MergeOptions& options) {
        UnpackedPackage package = unpackPackage(session, archive);
        mergePackage(session, package.folder, *package.q12, options);
    };
    const QDate received(2026, 3, 5);
    // An institution changes no department that it has, but takes one that it lacks, so that its tree shows what came.
    session.settings.vvvtip = 1;
    merge(packageByOtherTools(exchange.path("first/")), {.rdv = received});
    const auto departments = [&] { return readWithDbfread(session.tablePath("gspved"), {"kod", "im"}); };
    EXPECT_THAT(departments(), testing::ElementsAre("777|Ведомство со стороны"));
    {
        Table gspved = session.open("gspved");
        // Gives the department a name that differs from the one in the package. With vvvtip 1 the
        // next merge has to keep it, with 2 the package's name has to come back.
        gspved.update(gspved.rows().front().set("im", "Своё"));
    }
    merge(packageByOtherTools(exchange.path("first/")), {.rdv = received});
    EXPECT_THAT(departments(), testing::ElementsAre("777|Своё"));
    session.settings.vvvtip = 2;
    merge(packageByOtherTools(exchange.path("first/")), {.rdv = received});
    EXPECT_THAT(departments(), testing::ElementsAre("777|Ведомство со стороны"));

    // Another table of the same institution, not passed on, merged without "Режим чтения " and with "Полная замена".
    const QString other = packageByOtherTools(
        exchange.path("second/"),
        "os.remove('gu_tab1.dbf'); os.remove('gsp12.dbf')\n"
        "table('gsp12.dbf', 'vkl L; ur1 C(1); ur2 C(1); ur3 C(1); ur4 C(1); dv D; kod_org C(12); kod_ku C(10); "
        "kod_gu C(10); kod_ved C(10)', [(True, '1', '', '', '', d, '7000000001', 'U_X', 'S1', '777')])\n"
        "table('gu_tab1.dbf', 'kod_org C(12); kod_gu C(10); dv D; kod_ku C(10); i_1 N(4,0); c_2 C(254)', "
        "[('7000000001', 'S1', d, 'U_X', 1, 'Другая')])");
    // The package brings U_X, while the base holds the rows of U_K for the same institution,
    // service and date. Full replacement removes those too, so a single row is left, and with
    // readMode off its postupil stays empty.
    merge(other, {.readMode = false, .fullReplace = true, .rdv = received});
    EXPECT_THAT(readWithDbfread(session.tablePath("gu_tab"), {"kod_ku", "c_2", "postupil"}),
                testing::ElementsAre("U_X|Другая|"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, TheWholeBaseGoesOutAndComesBackThroughTheForm)
{
    Workplace workplace(StartingBase::Sample);
    ScriptedDesktop& desktop = workplace.run.desktop;
    click(*workplace.form, "Check3");
    workplace.chooseFolder(exchange.path());
    // The right click on bcmail handles the whole base, while the left click used elsewhere
    // handles a package. On this page it writes the copy, on page 0 it restores one.
    rightClick(*workplace.form, "bcmail");
    EXPECT_THAT(desktop.takeMessages(), Contains(HasText("Копия базы данных в файле")));
    const QString gu_tab = workplace.run.session.tablePath("gu_tab");
    const QByteArray copied = readFile(gu_tab);

    workplace.openPage(0);
    workplace.chooseFolder(exchange.path());
    // Declines the restore first, so the form passes through the question once without an import;
    // the messages of this round are dropped.
    desktop.answer("Выполнить импорт данных из файла?", Answer::No);
    rightClick(*workplace.form, "bcmail");
    desktop.takeMessages();
    {
        Table table = workplace.run.open("gu_tab");
        Transaction transaction(table);
        // Changes the table after the copy was made. Without a difference, the comparison at the
        // end would hold even if nothing had been restored.
        table.markDeleted(1);
        transaction.commit();
    }
    const QByteArray changed = readFile(gu_tab);
    ASSERT_NE(changed, copied);
    // The folder and the archive are shown as this system writes paths, not as tables store them.
    EXPECT_EQ(find<QLineEdit>(*workplace.form, "obzorex").text(), exchange.path());
    desktop.answer("Выполнить импорт данных из файла?", Answer::Yes);
    rightClick(*workplace.form, "bcmail");
    EXPECT_THAT(desktop.takeMessages(),
                Contains("Импорт выполнен из файла " + wholeBaseArchive(workplace.run.session, exchange.path())));
    // The restored file equals the copied one byte for byte, so the deletion mark is gone and
    // nothing else has changed.
    EXPECT_EQ(readFile(gu_tab), copied);

    // The form goes on working on the restored base.
    workplace.openPage(1);
    click(*workplace.form, "Check3");
    click(*workplace.form, "Check_12");
    click(*workplace.form, "bcspisok");
    // A register with rows shows that the form has opened the tables again after their files were
    // replaced.
    EXPECT_FALSE(gridOf(*workplace.form, "Grid1").model().records().empty());
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, TheSortedColumnOfTheRegisterStandsOut)
{
    Workplace sender(StartingBase::Sample);
    formgrid& grid = sender.listRegister();
    const QStringList natural = columnTexts(grid, "im");
    // The cell that the register starts on is no column that the user chose.
    sender.run.desktop.takeNotices();
    for (const char* button : {"Bcsortza", "Bcsortaz"}) {
        click(*sender.form, button);
        // Neither button may sort before a column has been chosen. The checks after the loop make
        // sure that the refusal also left the order of rows as it was.
        EXPECT_THAT(sender.run.desktop.takeNotices(), testing::ElementsAre("Не выбрана колонка."));
    }
    EXPECT_FALSE(grid.model().sorting());
    EXPECT_EQ(columnTexts(grid, "im"), natural);

    // A click on a cell chooses its column, which the start position did not do, so the button now
    // has something to sort.
    clickCell(grid, 0, "kod_gu");
    click(*sender.form, "Bcsortza");
    const int sorted = grid.model().columnOf("kod_gu");
    int table = 0; // a white row
    // Passes over the rows that head the outline and stops at the first table row, because the
    // check of the neighbouring column needs a row without a background of its own.
    while (!isTableRow(grid.model().rowAt(table)))
        ++table;
    EXPECT_EQ(grid.model().look({table, sorted}).style.background, QColor(216, 208, 200));
    EXPECT_FALSE(grid.model().look({table, sorted + 1}).style.background.isValid());
    click(*sender.form, "Bcsortaz"); // either button on the ordered column
    EXPECT_FALSE(grid.model().sorting());
    EXPECT_NE(grid.model().look({table, sorted}).style.background, QColor(216, 208, 200));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, UntickingAServiceRowUnticksEveryTableOfItsServiceAndInstitutionInItsPart)
{
    Workplace sender(StartingBase::Sample);
    formgrid& grid = sender.listRegister({"Check_12", "Check_10", "Check_3", "Check_4"});
    // Joins the four outline codes into one text, so that one row lies beneath another in the
    // outline when its text begins with the other's.
    const auto outline = [](const Row& row) {
        return (row.text("ur1") + row.text("ur2") + row.text("ur3") + row.text("ur4")).trimmed();
    };
    // Decides by institution, service and part, not by the outline. It is also true of the service
    // row itself, so that row is expected to lose its tick like its tables.
    const auto under = [](const Row& service, const Row& row) {
        return textOf(row, "kod_org") == textOf(service, "kod_org")
               && textOf(row, "kod_gu") == textOf(service, "kod_gu") && textOf(row, "ur1") == textOf(service, "ur1");
    };
    // A service whose tables lie under several nodes of its part, so that its own outline code begins not all of them.
    int position = 0;
    // Looks for a service row with at least one table that belongs to it but lies elsewhere in the
    // outline. On any other service a cascade by outline prefix would give the same ticks, and the
    // test could not tell the two rules apart.
    for (; position < grid.model().rowCount(); ++position) {
        const Row service = grid.model().rowAt(position);
        if (isTableRow(service) || textOf(service, "kod_gu").isEmpty())
            continue;
        if (grid.model().table()->first([&](const Row& row) {
                return isTableRow(row) && under(service, row) && !outline(row).startsWith(outline(service));
            }))
            break;
    }
    // The loop ends at rowCount when no such service exists, so this stops the test if the sample
    // has none to try.
    ASSERT_LT(position, grid.model().rowCount());
    const Row service = grid.model().rowAt(position);

    clickCell(grid, position, "vkl");
    // Checks the whole register in both directions: rows under the service must have lost their
    // tick, and all others must still have it.
    for (const Row& row : grid.model().table()->rows())
        EXPECT_EQ(row.logical("vkl"), !under(service, row))
            << (textOf(row, "kod_org") + '|' + textOf(row, "kod_gu") + '|' + textOf(row, "kod_ku")).toStdString();
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, TheRegisterFitsASmallScreenWithWholeWordsInItsCaptions)
{
    Workplace sender(StartingBase::Sample);
    formgrid& grid = sender.listRegister();
    const GridPanes& panes = grid.panes();
    const QFontMetrics metrics = panes.fontMetrics();
    const QList<int> shown = panes.shownColumns();
    ASSERT_EQ(shown.size(), 10);
    for (const int column : shown) {
        const GridColumn& described = grid.model().columns()[column];
        // A caption may break between words but not inside one, so each word has to fit the column
        // without the padding on its two sides.
        for (const QString& word : described.caption.split(' ', Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), panes.columnWidth(column) - 2 * cellPadding)
                << word.toStdString();
        // Narrow columns break captions into more lines; the header has to be high enough for the
        // tallest of them.
        EXPECT_LE(captionHeight(metrics, described, panes.columnWidth(column)), panes.headerHeight())
            << described.caption.toStdString();
    }
    const Cell last{0, shown.last()};
    // The right edge of the last shown column must lie inside the part of the grid that displays
    // it, so no sideways scrolling is needed.
    EXPECT_LE(panes.rectOf(last).right(), panes.viewportOf(last)->width());
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Exchange, TheFullReplacementAppearsApartFromTheButtonsAndMovesNone)
{
    Workplace receiver(StartingBase::Empty);
    const QString archive = packageByOtherTools(exchange.path());
    receiver.exchange.take(archive);
    receiver.run.desktop.takeMessages();
    // Translates the position into the coordinates of the form, since a control's own position
    // counts from its parent and could hide a move of that parent.
    const auto placeOf = [&](const char* name) {
        const QWidget& control = find<QWidget>(*receiver.form, name);
        return QRect(control.mapTo(receiver.form, QPoint()), control.size());
    };
    QMap<QString, QRect> before;
    const QStringList buttons{"Bcpoisk",  "Bcust",    "bcmail", "Bcclea", "Bcfilter",
                              "Bcsortza", "Bcsortaz", "Bcexl",  "Bcsave"};
    // Records the places while the full replacement is not yet offered; the same names are
    // measured again after it appears and after the page changes.
    for (const QString& name : buttons)
        before[name] = placeOf(qPrintable(name));

    // Taken again, the package's rows are in the base; keeping none of them offers the full replacement.
    receiver.run.desktop.answer("Для отмеченных красным цветом строк", Answer::No);
    receiver.run.desktop.choose(archive);
    click(*receiver.form, "bcmail");
    // Lets the layout finish before anything is measured, as a control that has just appeared may
    // move others a moment later.
    settle();
    const QWidget& option = find<QWidget>(*receiver.form, "inn");
    ASSERT_TRUE(option.isVisible());
    for (const QString& name : buttons)
        EXPECT_EQ(placeOf(qPrintable(name)), before[name]) << name.toStdString();
    // Measured from the place that Bcsave had at first, which the loop above has shown to be
    // unchanged. The distance is given in average characters, so it grows with the font.
    const int gap = placeOf("inn").left() - before["Bcsave"].right();
    EXPECT_GE(gap, 4 * option.fontMetrics().averageCharWidth());

    // Nor does the other page's caption of "Выполнить импорт" move the buttons behind it.
    receiver.openPage(1);
    settle();
    // Makes sure that the caption did change with the page, as the places compared next would
    // otherwise say nothing about a caption of another length.
    EXPECT_EQ(find<QAbstractButton>(*receiver.form, "bcmail").text(), "Выполнить экспорт");
    for (const QString& name : buttons)
        EXPECT_EQ(placeOf(qPrintable(name)), before[name]) << name.toStdString();
}

} // namespace kelmgz::test
