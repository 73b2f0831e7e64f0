/*
 * Drives the workbench the way a user would, by choosing an institution, opening rows and clicking
 * named controls, and then checks what came out: the workbooks handed to the desktop, the rows
 * saved in the tables, and the messages and notices shown. Printed workbooks are read back through
 * xlrd or the program's own workbook reader, so a check sees the stored file and not the layout in
 * memory. The desktop collects documents and messages until they are taken, so a test takes or
 * clears the old ones before it checks a later print. An answer to a question, or a handler for a
 * window, has to be queued before the click that brings it up.
 */
#include "base/stored_workbook.h"
#include "classes/ui/date_box.h"
#include "classes/ui/grid_panes.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/variable_file.h"
#include "platform/values/dates.h"
#include "platform/workbook/geometry.h"
#include "support/program/empty_base.h"
#include "support/program/grids.h"
#include "support/program/workbench_test.h"
#include "support/spreadsheets.h"
#include "workbench/print/assignment_layout.h"

#include <QComboBox>

namespace kelmgz::test {
namespace {

using namespace workbench;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Compares the last field of a row that saved() joined with bars. The bar belongs in the argument:
// "|12/1" accepts a last field of exactly 12/1 and not 112/1, while "|" alone accepts only an
// empty last field.
MATCHER_P(EndsWithText, end, "ends with " + QString(end).toStdString())
{
    return arg.endsWith(end);
}

// The ISO text of 1 July of the sample year, the form in which saved() returns dates. Tests put
// bars around it to pick out the rows of that version of the assignment.
const QString primaryDate = inSampleYear(1, 7).toString(Qt::ISODate);

/// The protection records of a workbook's first sheet, read from its stream by xlrd's own compound-file reader:
/// "PROTECT=1", "OBJPROTECT=1", "SCENPROTECT=1", "PASSWORD=…".
QStringList sheetProtection(const QString& path)
{
    // Each record of the stream is a little-endian pair of kind and size followed by its body, so
    // the walk advances by 4 + size. A record of kind 0x809 whose second word is 0x10 begins a
    // worksheet. Protection records are collected only while the count of sheets is 1, which
    // leaves out those of the workbook as a whole and of later sheets.
    const QString script = R"(
import struct, sys
from xlrd import compdoc
data = open(sys.argv[1], 'rb').read()
stream = compdoc.CompDoc(data).get_named_stream('Workbook')
names = {0x12: 'PROTECT', 0x63: 'OBJPROTECT', 0xDD: 'SCENPROTECT', 0x13: 'PASSWORD'}
pos, sheets, found = 0, 0, []
while pos + 4 <= len(stream):
    kind, size = struct.unpack_from('<HH', stream, pos)
    body = stream[pos + 4:pos + 4 + size]
    if kind == 0x809 and struct.unpack_from('<H', body, 2)[0] == 0x10:
        sheets += 1
    elif sheets == 1 and kind in names:
        found.append('%s=%d' % (names[kind], struct.unpack_from('<H', body)[0]))
    pos += 4 + size
print('\n'.join(found))
)";
    // Skipping empty parts turns an empty output into an empty list instead of a list with one
    // empty string, and drops the part after the last line break.
    return runPython(script, {path}).split('\n', Qt::SkipEmptyParts);
}

// The tests share these helpers. The ones that take printed documents also empty the desktop's
// list, so two prints in one test are never counted together.
struct Printing : WorkbenchTest {
    /// The rows of the only workbook that was opened since the last call.
    QStringList printed()
    {
        // The exchange leaves an empty list behind. The count is checked with EXPECT because
        // ASSERT returns without a value and so cannot stand in a function that returns one; the
        // lines after it must cope with a wrong count.
        const QStringList documents = std::exchange(run.desktop.documents, {});
        EXPECT_EQ(documents.size(), 1);
        return documents.isEmpty() ? QStringList() : readWithXlrd(documents.last());
    }

    /// The school's assignment, printed whole.
    workbook::Workbook printedBook()
    {
        user.choose(school);
        user.click("Bcprintbutton1");
        const QStringList documents = std::exchange(run.desktop.documents, {});
        EXPECT_EQ(documents.size(), 1);
        // value(0) gives an empty path when nothing was opened, where first() would read past the
        // end. The failed count above has then already marked the test as failed.
        return workbook::Workbook::load(documents.value(0));
    }

    QWidget& panel() { return user.approvalPanel(); }
    formgrid& documents() { return user.approvalDocuments(); }
    // Fills in the act number 12/1 for the version dated dv. The queued answers, the stored
    // workbook's name and the expected rows in these tests all rely on this same number.
    void prepareApproval(QDate dv) { user.prepareApproval("12/1", dv); }

    /// The act numbers in the school's rows of a table; none would make a check of them vacuous.
    QStringList schoolActs(const QString& table)
    {
        QStringList acts = saved(table, school, {"kod_org", "npu"});
        EXPECT_FALSE(acts.isEmpty());
        // A row arrives as the institution's code, a bar and the act, so removing the code's
        // length plus one leaves the act alone: "12/1" for an approved row, an empty string for
        // one without an act.
        for (QString& act : acts)
            act.remove(0, school.size() + 1);
        return acts;
    }

    // Built with today's date, which is what the panel's rgotov box holds unless a test gives
    // another. A test that does so has to build the name from its own date.
    QString storedName() const { return storedWorkbookName(school, "12/1", QDate::currentDate()); }
    // The folder depends on the department of the current selection, so an institution must be
    // chosen before this is called.
    QString storedPath() { return storedWorkbookPath(run.session, user.bench().selection().kod_ved, storedName()); }
};

} // namespace

TEST_F(Printing, TheWholeAssignmentPrintsEveryLineWholeAndItsDataLiterally)
{
    // A name longer than a field of the old layout, with what looks like a control string and like tags.
    const QString name = "Школа ??? <TEXT1> <TableName1>=q11 " + QString(300, u'я');
    // The text in front of the letters has 35 characters and the whole 335; cut to 254 it keeps
    // all 35 and 219 letters. The same cut is what the printed row must equal.
    change("gsporg", where("kod", school), [&](Row& row) { row.set("org", name.left(254)); });
    // The rows are found by table code alone, and the lambda narrows them to the first service.
    // Key fields can carry trailing blanks, hence the trim before the comparison.
    change("gu_tab", where("kod_ku", "U_K"), [](Row& row) {
        if (row.text("kod_gu").trimmed() == primary)
            row.set("c_10", "A?B???C");
    });
    user.choose(school);
    user.click("Bcprintbutton1");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
    const QStringList rows = printed();

    EXPECT_THAT(rows, Contains(name.left(254)));
    EXPECT_THAT(rows, Contains("МУНИЦИПАЛЬНОЕ ЗАДАНИЕ"));
    EXPECT_THAT(rows, Contains("ЧАСТЬ 2. Сведения о выполняемых работах"));
    EXPECT_THAT(rows, Contains("РАЗДЕЛ  2"));
    // The quality table of the first service: its last column lies beyond Z, and nothing of the row is lost.
    const QStringList quality = rows.filter("Доля обучающихся");
    ASSERT_EQ(quality.size(), 1);
    QStringList cells = quality.first().split('|');
    // Blank cells are removed so that only the order of the values counts. The count of parts
    // further down is taken from the untouched row: more than 26 means that it runs past column Z,
    // the twenty-sixth.
    cells.removeAll("");
    EXPECT_THAT(cells, ElementsAre("11787000301000101000", "Очная", "Доля обучающихся, освоивших программу", "Процент",
                                   "A?B???C", "98", "98", "99"));
    EXPECT_GT(quality.first().split('|').size(), 26);
    // The subsidy: 13 866 837.50 for each school service and 298 521.60 for the work make 28 032 196.60; with the
    // taxes of 428 480 the subsidy is 28 460 676.60.
    const QStringList total = rows.filter(QRegularExpression("^Итого"));
    // The pattern is anchored, so only a row whose first cell begins with the word is taken. The
    // check for exactly one row must stop the test, since first() needs an element.
    ASSERT_EQ(total.size(), 1);
    cells = total.first().split('|');
    cells.removeAll("");
    EXPECT_THAT(cells, ElementsAre("Итого", "28032196.6", "428480", "28460676.6"));
}

TEST_F(Printing, WithZeroRowsShownEveryRowOfATablePrintsABlankOneToo)
{
    // The second quality indicator of the first service loses every value.
    change("gu_tab", where("kod_ku", "U_K"), [](Row& row) {
        if (row.text("kod_gu").trimmed() != primary || row.integer("i_1") != 2)
            return;
        // Only the value fields, those beginning with c_ or n_, are blanked. The key fields stay,
        // so the row is still found and counted as stored; it merely has nothing to show.
        for (const Field& field : row.layout().fields()) {
            if (field.name.startsWith("c_") || field.name.startsWith("n_"))
                row.set(field.name, Value());
        }
    });
    user.choose(school);
    // Works on the layout before any file is written and returns the row count of the first table
    // whose front row holds the first indicator's name. That row keeps its values, so it
    // identifies the table whether or not the blanked second row is shown; 0 means no such table.
    const auto qualityRows = [&] {
        const PrintLayout layout = assignmentLayout(user.bench(), {keyPrefix + part::general, "zadanie.xlt"},
                                                    [](const QString&, const QString&) { return true; });
        for (const PrintLine& line : layout.lines) {
            if (line.kind == PrintLine::Kind::Table && !line.table.rows.empty()
                && line.table.rows.front().contains(Value("Доля обучающихся, освоивших программу")))
                return line.table.rows.size();
        }
        return size_t(0);
    };
    // The expected number is read from the store and not written as a constant. More than one row
    // is needed, or there would be no blanked second row beside the first.
    const auto stored = user.bench().stored().rowsOf({school, primary, user.bench().rdv(), "U_K"}).size();
    ASSERT_GT(stored, 1U);
    ASSERT_TRUE(user.bench().showsZeroRows);
    EXPECT_EQ(qualityRows(), stored);
    // The click turns the showing of zero rows off in the same workbench, so the second layout
    // differs from the first by this option alone.
    user.click("Optiongroup1");
    ASSERT_FALSE(user.bench().showsZeroRows);
    EXPECT_LT(qualityRows(), stored);
}

TEST_F(Printing, AHeadingIsLeftOutWhenEverySchemeOfItsCodeSaysSoAndTheDateFollowsTheTextOfTheYear)
{
    user.choose(school);
    // Each call makes a new layout, so changes to the tables show in the next one. The layout gets
    // the fixed day 15 August 2026, which keeps the expected date independent of the day the test
    // runs.
    const auto texts = [&] {
        const PrintLayout layout =
            assignmentLayout(user.bench(), {keyPrefix + part::general, "zadanie.xlt", {}, false, QDate(2026, 8, 15)},
                             [](const QString&, const QString&) { return true; });
        QStringList lines;
        for (const PrintLine& line : layout.lines)
            lines << line.text;
        return lines;
    };
    const QString heading = "Показатели, характеризующие качество услуги";
    EXPECT_EQ(texts().count(heading), 2);
    // The school's department prints no heading of the table, the other department does.
    change("gspku", where("kod", "U_K"), [](Row& row) { row.set("iskl_prin", textOf(row, "kod_ved") == "901"); });
    // With one department's scheme flagged and the other's not, both headings stay, although the
    // flagged one is the school's own. Only after the next change, which flags every scheme of the
    // code, does the count fall from 2 to 0.
    EXPECT_EQ(texts().count(heading), 2);
    change("gspku", where("kod", "U_K"), [](Row& row) { row.set("iskl_prin", true); });
    EXPECT_EQ(texts().count(heading), 0);

    const QString dated = "Задание на 2026 год составлено по состоянию на";
    // Returns "none" when the text is missing or is the last line. That keeps those cases apart
    // from a following line that exists but is empty, which is the result expected at the end of
    // the test.
    const auto lineAfter = [&](const QString& text) {
        const QStringList lines = texts();
        const qsizetype at = lines.indexOf(text);
        return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : "none";
    };
    EXPECT_EQ(lineAfter(dated), "«1» июля 2026 г.");
    // A signed assignment is dated as its signatures are: the day of the print, or the settings' date text.
    {
        // The braces end the table and its transaction before the next layout is made, and the
        // commit has to come before they close.
        Table ustprint = run.open("ustprint");
        Transaction transaction(ustprint);
        appendRow(ustprint, {{"shablon", "zadanie.xlt"}, {"dolg1", "Директор"}});
        transaction.commit();
    }
    EXPECT_EQ(lineAfter(dated), "  «15» августа 2026 г.");
    // Filling datat replaces the date that was passed in: the line changes from 15 August to the
    // text as written, with the two leading blanks kept.
    change("ustprint", where("dolg1", "Директор"), [](Row& row) { row.set("datat", "10 июня 2026 г."); });
    EXPECT_EQ(lineAfter(dated), "  10 июня 2026 г.");
    // The first text lacks the year and the second lacks the closing words about the day. Neither
    // may be followed by a date, so the line after each must be there and be empty.
    for (const QString text : {"Задание составлено по состоянию на", "Задание на 2027 год составлено"}) {
        change("gspfgz", where("ur2", "6"), [&](Row& row) {
            if (textOf(row, "ur1") == "0")
                row.set("const", text);
        });
        // The selection is cleared and the school chosen again after the text was stored, so the
        // layout is not made from a selection that dates from before the change.
        user.click("Bcclea");
        user.choose(school);
        EXPECT_EQ(lineAfter(text), "") << text.toStdString();
    }
}

TEST_F(Printing, NoWordOrCodeOfThePrintedAssignmentIsBrokenAtALinesEnd)
{
    user.choose(school);
    user.click("Bcprintbutton1");
    const QStringList documents = std::exchange(run.desktop.documents, {});
    ASSERT_EQ(documents.size(), 1);
    // The helper returns the broken words themselves, so a failure lists them instead of only
    // reporting that there are some.
    EXPECT_THAT(brokenWords(documents.first()), IsEmpty());
}

TEST_F(Printing, TheApprovalOfTheTemplateKeepsItsShareOfTheWidthAtThePagesRightEdge)
{
    // The approval is judged by widths, since the printed sheet has other columns than the
    // template. In the template 21 of 36 columns lie to the left of it, a share of 0.583; the
    // printed sheet may differ by 0.06, because a merge can begin only at a column's edge.
    const workbook::Workbook book = printedBook();
    const workbook::Sheet& sheet = book.sheet(1);
    // The sample's assignment has an appendix and so prints whole, without a print area, over all its columns.
    EXPECT_FALSE(sheet.page.printArea);
    const int right = sheet.lastColumn();
    // The template lays its approval over its columns 22 to 36 of 36; the tables give the sheet other columns.
    ASSERT_NE(right, 36);
    for (int row = 1; row <= 4; ++row) {
        // The first four rows must each hold exactly one merged range. It has to contain text and
        // end at the last column, which ties the approval to the page's right edge.
        const std::vector<workbook::Range> merges = sheet.merges({row, 1, row, workbook::maxColumns});
        ASSERT_EQ(merges.size(), 1) << row;
        EXPECT_FALSE(sheet.text(row, merges.front().left).isEmpty()) << row;
        EXPECT_EQ(merges.front().right, right) << row;
        EXPECT_NEAR(columnsWidth(sheet, 1, merges.front().left - 1) / columnsWidth(sheet, 1, right), 21.0 / 36, 0.06)
            << row;
    }
}

TEST_F(Printing, ASectionLineStandsInTheMiddleInAPlainFont)
{
    const workbook::Workbook book = printedBook();
    const workbook::Sheet& sheet = book.sheet(1);
    // The prefix ends in two blanks, as the printed section lines have them. The check that some
    // were found matters, because the loop below would pass on an empty list without testing a
    // single cell.
    const auto sections = sheet.findTexts([](const QString& text) { return text.startsWith("РАЗДЕЛ  "); });
    ASSERT_FALSE(sections.empty());
    for (const workbook::Address cell : sections) {
        const workbook::Style style = sheet.style(cell.row, cell.column);
        EXPECT_FALSE(style.font.bold) << cell.row;
        EXPECT_EQ(style.horizontal, workbook::Horizontal::Centre) << cell.row;
    }
}

TEST_F(Printing, WithoutADateOrAnInstitutionNothingIsPrinted)
{
    // The button itself is the guard: with no institution chosen it is unavailable, and choosing
    // the school makes it available.
    EXPECT_FALSE(user.isAvailable("Bcprintbutton1"));
    user.choose(school);
    EXPECT_TRUE(user.isAvailable("Bcprintbutton1"));
}

TEST_F(Printing, APrintThatCannotReplaceTheLastOneSaysSoAndOpensNothing)
{
    // A folder in place of the last printed workbook cannot be erased.
    const QString last = run.session.folders.dfoxus + "zadanie3.xls";
    makeFolder(last + "/held");
    user.choose(school);
    user.click("Bcprintbutton1");
    // Exactly one message is expected and it must name the path that could not be replaced. The
    // same click succeeds once the folder is gone, so the failed print must leave nothing behind
    // that blocks a later one.
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText(last)));
    EXPECT_TRUE(run.desktop.documents.isEmpty());

    removeFolder(last);
    user.click("Bcprintbutton1");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
    EXPECT_THAT(printed(), Contains("МУНИЦИПАЛЬНОЕ ЗАДАНИЕ"));
}

TEST_F(Printing, AnApprovalStoresTheProtectedWorkbookAndTheNextPrintOpensIt)
{
    user.choose(school);
    // A service is opened on purpose. The approval has to cover the whole assignment all the same,
    // which the stored workbook and the rows of the second service show below.
    user.open(primary, {});
    prepareApproval(inSampleYear(1, 7));
    // The answer is queued first because the question comes up while the click is being handled.
    // The question is itself recorded among the messages, so the one message checked next is the
    // question.
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("Документ № 12/1")));

    // Every service and work of that date, with all their tables; those of the other date stay as they were.
    const QString july = '|' + primaryDate + '|';
    const QString january = '|' + inSampleYear(1, 1).toString(Qt::ISODate) + '|';
    // A superset is asked for, as the institution has other rows as well. The January row ends in
    // two bars because both the act number and the workbook's name are empty there.
    EXPECT_THAT(saved("gz_gu", school, {"kod_org", "kod_gu", "dv", "npu", "zadanie"}),
                testing::IsSupersetOf({school + '|' + primary + july + "12/1|" + storedName(),
                                       school + '|' + secondary + july + "12/1|" + storedName(),
                                       school + '|' + primary + january + '|'}));
    // The service code stands right after the date, so that date and code form one unbroken piece
    // of text to filter by. Each accepts an empty list, so the July rows are also checked to
    // exist.
    const QStringList tables = saved("gu_tab", school, {"kod_org", "dv", "kod_gu", "npu"});
    EXPECT_THAT(tables.filter(july + primary + '|'), testing::Each(EndsWithText("|12/1")));
    EXPECT_THAT(tables.filter(january + primary + '|'), testing::Each(EndsWithText("|")));
    EXPECT_FALSE(tables.filter(july + primary + '|').isEmpty());
    // The journal gets one entry for the whole assignment, with a word in the place of a service
    // code, and the act written out in the field pri_kor. A cancel writes the same text to pri_del
    // instead.
    EXPECT_THAT(saved("protokol", "", {"kod_org", "kod_gu", "pri_kor"}),
                Contains(school + "|ЗАДАНИЕ|Постановление № 12/1 от " + formatDate(QDate::currentDate())));

    ASSERT_TRUE(fileExists(storedPath()));
    EXPECT_THAT(run.desktop.documents, ElementsAre(storedPath()));
    // The whole assignment, though a service was open.
    const QStringList stored = readWithXlrd(storedPath());
    EXPECT_THAT(stored, Contains("МУНИЦИПАЛЬНОЕ ЗАДАНИЕ"));
    EXPECT_THAT(stored, Contains("Реализация основных общеобразовательных программ основного общего образования"));
    EXPECT_THAT(stored, Contains("Организация и проведение олимпиад, конкурсов и мероприятий для обучающихся"));
    // All three kinds of protection must be set on the first sheet: cells, objects and scenarios.
    // A password record may stand beside them without failing the check.
    EXPECT_THAT(sheetProtection(storedPath()), testing::IsSupersetOf({"PROTECT=1", "OBJPROTECT=1", "SCENPROTECT=1"}));

    // The list and the tree know the act at once: the document is approved and cannot be edited.
    EXPECT_THAT(columnTexts(documents(), "npu"), Contains("12/1"));
    // The panel is left and the service opened again, so the refusal to edit comes from the stored
    // act and not from the state of the panel.
    user.click("Bcexi");
    user.open(primary, {});
    EXPECT_FALSE(user.isAvailable("Op_edit"));

    // From a service the print makes the document anew; from the top of the document it opens the stored one.
    run.desktop.documents.clear();
    user.click("Bcprintbutton1");
    EXPECT_THAT(run.desktop.documents, testing::Not(Contains(storedPath())));
    run.desktop.documents.clear();
    user.openRow("0");
    user.click("Bcprintbutton1");
    EXPECT_THAT(run.desktop.documents, ElementsAre(storedPath()));
}

TEST_F(Printing, ThePanelOpenedOnAnApprovedNodeShowsItsActSoThatItCanBeCancelled)
{
    user.choose(school);
    user.open(primary, {});
    prepareApproval(inSampleYear(1, 7));
    const QDate input = inSampleYear(2, 1);
    // The input date differs from today, and the stored workbook's name is made from it.
    // storedPath() would therefore point to another file, so the path is built here with the same
    // date.
    find<DateBox>(panel(), "rgotov").give(input);
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    const QString stored =
        storedWorkbookPath(run.session, user.bench().selection().kod_ved, storedWorkbookName(school, "12/1", input));
    ASSERT_TRUE(fileExists(stored));
    user.click("Bcexi");

    user.open(primary, {});
    user.click("Oput");
    // After the panel is opened again, all three boxes must come from the saved row. The input
    // date matters most for the cancel: it is part of the workbook's name, and the file found by
    // it has to be gone afterwards.
    EXPECT_EQ(find<QLineEdit>(panel(), "rnpu").text(), "12/1");
    EXPECT_EQ(find<DateBox>(panel(), "rdpu").given(), QDate::currentDate());
    EXPECT_EQ(find<DateBox>(panel(), "rgotov").given(), input);
    run.desktop.answer("Отменить для", Answer::Yes);
    click(panel(), "Command1");
    EXPECT_FALSE(fileExists(stored));
    EXPECT_THAT(schoolActs("gz_gu"), testing::Each(""));
}

TEST_F(Printing, NoToTheQuestionChangesNothingAndJournalsNothing)
{
    user.choose(school);
    prepareApproval(inSampleYear(1, 7));
    run.desktop.answer("Документ № 12/1", Answer::No);
    user.click("bcsave");
    // A refusal must leave three places untouched: the acts of the services, the journal, and the
    // folder of stored workbooks.
    EXPECT_THAT(schoolActs("gz_gu"), testing::Each(""));
    EXPECT_THAT(saved("protokol", "", {"kod_gu"}), testing::Not(Contains("ЗАДАНИЕ")));
    EXPECT_FALSE(fileExists(storedPath()));
}

TEST_F(Printing, NothingIsApprovedUnderAnActDateThatWasNeverGiven)
{
    user.choose(school);
    user.click("Oput");
    // The two dates begin differently: rgotov already holds today, while rdpu is blank and its
    // date invalid. That is why an act number alone does not make the save button available.
    auto& actDate = find<DateBox>(panel(), "rdpu");
    EXPECT_EQ(actDate.text().trimmed(), "");
    EXPECT_FALSE(actDate.given().isValid());
    EXPECT_EQ(find<DateBox>(panel(), "rgotov").given(), QDate::currentDate());
    fill(panel(), "rnpu", "12/1");
    EXPECT_FALSE(isAvailable(panel(), "bcsave"));

    // Typed over a blank box, the digits give the whole date.
    actDate.setFocus();
    // The keys go in as day, month and year without separators, so 15012026 becomes 15 January
    // 2026. The box needs the focus first, and the save button becomes available as soon as the
    // date is whole.
    type(actDate, "15012026");
    EXPECT_EQ(actDate.given(), QDate(2026, 1, 15));
    EXPECT_TRUE(isAvailable(panel(), "bcsave"));

    // Opened again, the panel starts blank; the right click gives today.
    user.click("Oput");
    // The first click closes the open panel and the second opens it again, so the pair stands for
    // leaving and coming back. The box is looked up again afterwards rather than used through the
    // earlier reference.
    user.click("Oput");
    EXPECT_FALSE(find<DateBox>(panel(), "rdpu").given().isValid());
    rightClick(panel(), "rdpu");
    EXPECT_EQ(find<DateBox>(panel(), "rdpu").given(), QDate::currentDate());
}

TEST_F(Printing, TheDocumentListKeepsThePlacesAndWidthsOfItsColumnsUntilTheyAreErased)
{
    user.choose(school);
    user.click("Oput");
    const QList<int> designed = documents().panes().order();
    QList<int> order = designed;
    // Swapping the second and third entries gives an order that differs from the designed one, and
    // 333 is a width set only here. Both must be read back after the panel was closed and opened.
    std::swap(order[1], order[2]);
    QList<int> widths;
    for (int column = 0; column < order.size(); ++column)
        widths << documents().panes().columnWidth(column);
    widths[2] = 333;
    documents().panes().setColumns(order, widths);
    click(panel(), "Bcust");

    user.click("Oput");
    user.click("Oput");
    EXPECT_EQ(documents().panes().order(), order);
    EXPECT_EQ(documents().panes().columnWidth(2), 333);

    // A left click on this button keeps the layout and a right click erases it. The designed order
    // returns when the panel is opened the next time.
    rightClick(panel(), "Bcust");
    EXPECT_THAT(run.desktop.takeNotices(), Contains(HasText("Удалены текущие установки из ")));
    user.click("Oput");
    user.click("Oput");
    EXPECT_EQ(documents().panes().order(), designed);
}

TEST_F(Printing, AColleaguesEditLockRefusesTheWholeApproval)
{
    change("gz_gu", where("kod_org", school), [](Row&) {});
    Table protokol = run.session.openJournal("protokol");
    // The lock is a row in the journal that names another workstation, the institution, the
    // version date and only the second service. The first service is free, yet it must not receive
    // the act either: the approval is made for all rows or for none.
    Row lock = protokol.blankRow();
    lock.set("klient", "другое место").set("td", QDate::currentDate()).set("tim", "09:00:00");
    lock.set("kod_org", school).set("kod_gu", secondary).set("dv", inSampleYear(1, 7)).set("regim", true);
    protokol.append(lock);

    user.choose(school);
    prepareApproval(inSampleYear(1, 7));
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    EXPECT_THAT(run.desktop.takeMessages(), Contains(HasText("другое место")));
    EXPECT_THAT(schoolActs("gz_gu"), testing::Each(""));
    EXPECT_THAT(schoolActs("gu_tab"), testing::Each(""));
}

TEST_F(Printing, TheCancelClearsTheActAndErasesItsWorkbook)
{
    user.choose(school);
    prepareApproval(inSampleYear(1, 7));
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    ASSERT_TRUE(fileExists(storedPath()));

    run.desktop.answer("Отменить для", Answer::Yes);
    user.click("Command1");
    EXPECT_THAT(schoolActs("gz_gu"), testing::Each(""));
    // The name of the stored workbook is cleared along with the act number, so each row ends in
    // its bar. A name left behind would point to a file that the cancel has erased.
    EXPECT_THAT(saved("gz_gu", school, {"kod_org", "zadanie"}), testing::Each(school + '|'));
    EXPECT_THAT(schoolActs("gu_tab"), testing::Each(""));
    EXPECT_FALSE(fileExists(storedPath()));
    EXPECT_THAT(saved("protokol", "", {"kod_gu", "pri_del"}),
                Contains("ЗАДАНИЕ|Постановление № 12/1 от " + formatDate(QDate::currentDate())));
}

TEST_F(Printing, AnActThatAnotherWorkstationWroteAfterTheListWasReadStays)
{
    // Writes act 7/7 straight into both tables, past the open panel, as another workstation would.
    // The panel's list therefore goes on showing what it read before.
    const auto actOfColleague = [&] {
        for (const char* table : {"gz_gu", "gu_tab"}) {
            change(table, where("dv", inSampleYear(1, 7)), [](Row& row) {
                if (row.text("kod_org").trimmed() == school)
                    row.set("npu", "7/7").set("dpu", inSampleYear(2, 7)).set("gotov", inSampleYear(1, 7));
            });
        }
    };
    const auto julyActs = [&](const QString& table) {
        QStringList acts = saved(table, school, {"kod_org", "dv", "npu"}).filter('|' + primaryDate + '|');
        EXPECT_FALSE(acts.isEmpty());
        return acts;
    };
    const QString colleagues = school + '|' + primaryDate + "|7/7";

    user.choose(school);
    prepareApproval(inSampleYear(1, 7));
    // The order is the point of the test: the panel has read its list, and only then do the rows
    // change. The approval has to look at the stored rows again, find 7/7 in them and refuse with
    // a message that names it.
    actOfColleague();
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    EXPECT_THAT(run.desktop.takeMessages(), Contains(HasText("постановление № 7/7")));
    EXPECT_THAT(julyActs("gz_gu"), testing::Each(colleagues));
    EXPECT_THAT(julyActs("gu_tab"), testing::Each(colleagues));
    EXPECT_FALSE(fileExists(storedPath()));

    // The list shows the act 12/1 when the colleague replaces it; cancelling 12/1 leaves the colleague's act.
    for (const char* table : {"gz_gu", "gu_tab"})
        change(table, where("dv", inSampleYear(1, 7)), [](Row& row) { row.set("npu", "").set("dpu", QDate()); });
    // Leaving the panel and preparing again makes it read the rows that were just emptied, so that
    // 12/1 can be approved. The colleague's act is then written over it before the cancel, which
    // must clear only the act it was asked to cancel.
    user.click("Bcexi");
    prepareApproval(inSampleYear(1, 7));
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    ASSERT_THAT(julyActs("gz_gu"), testing::Each(school + '|' + primaryDate + "|12/1"));
    actOfColleague();
    run.desktop.answer("Отменить для", Answer::Yes);
    user.click("Command1");
    EXPECT_THAT(julyActs("gz_gu"), testing::Each(colleagues));
    EXPECT_THAT(julyActs("gu_tab"), testing::Each(colleagues));
}

TEST_F(Printing, CancellingAPlanTableKeepsTheWorkbookOfTheServicesOfTheSameAct)
{
    user.choose(school);
    prepareApproval(inSampleYear(1, 7));
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    user.click("Bcexi");

    // Opens a plan table without a service and approves it under the number that the services
    // already have. The same act now stands on two kinds of documents, and the stored workbook
    // belongs to the services.
    user.open({}, "PFXD1");
    prepareApproval(inSampleYear(1, 7));
    EXPECT_THAT(columnTexts(documents(), "kod"), Contains("PFXD1"));
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    EXPECT_THAT(saved("gu_tab", school, {"kod_org", "kod_ku", "dv", "npu"}),
                Contains(school + "|PFXD1|" + primaryDate + "|12/1"));

    run.desktop.answer("Отменить для", Answer::Yes);
    user.click("Command1");
    EXPECT_THAT(saved("gu_tab", school, {"kod_org", "kod_ku", "dv", "npu"}),
                Contains(school + "|PFXD1|" + primaryDate + '|'));
    // Only the plan table's row loses its number. The services still carry the act, so their
    // workbook has to stay, whereas a cancel for the services themselves erases it.
    EXPECT_TRUE(fileExists(storedPath()));
    EXPECT_THAT(saved("gz_gu", school, {"kod_org", "kod_gu", "npu"}), Contains(school + '|' + primary + "|12/1"));
}

TEST(PrintingReadOnly, TheReadOnlyCodeCanNeitherApproveNorChangeSettings)
{
    // A program of its own is started, because the access code has to be given at the start. The
    // sample tables are the same, so the code is what makes the difference.
    RunningProgram run(StartingBase::Sample, InstallationSettings().readOnlyCode);
    WorkbenchUser user(run);
    user.choose(school);
    EXPECT_TRUE(user.isAvailable("Bcprintbutton1"));
    EXPECT_FALSE(user.isAvailable("BcUstPrint"));
    EXPECT_FALSE(user.isAvailable("Bceditbutton1"));
    user.click("Oput");
    QWidget& panel = find<QWidget>(user.window(), "Contu");
    // Number and date are both filled in, the state in which the save button is otherwise
    // available. That it stays unavailable is therefore due to the code and not to an empty box.
    fill(panel, "rnpu", "1");
    rightClick(panel, "rdpu");
    EXPECT_FALSE(isAvailable(panel, "bcsave"));
    EXPECT_FALSE(isAvailable(panel, "Command1"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, TheLeftOutTablesOfTheForm640AreRememberedForTheNextOpening)
{
    // The action is looked up by name at each call, so the helper reads its present state. Both
    // tables are ticked at first, which makes the later difference between them the result of the
    // one trigger.
    const auto ticked = [&](const QString& name) { return find<QAction>(user.window(), name).isChecked(); };
    EXPECT_TRUE(ticked("U_CEN") && ticked("U_INF"));
    find<QAction>(user.window(), "U_CEN").trigger();
    // The window is closed and pending work is allowed to finish before the second one opens. The
    // new window takes its ticks from what was stored, and the file holds 0 under asoscen for the
    // table that was left out.
    EXPECT_TRUE(user.window().close());
    settle();

    WorkbenchUser again(run);
    EXPECT_FALSE(find<QAction>(again.window(), "U_CEN").isChecked());
    EXPECT_TRUE(find<QAction>(again.window(), "U_INF").isChecked());
    const Variables saved = Variables::load(run.session.folders.dfoxus + "ainf.mem");
    EXPECT_EQ(saved.integer("asoscen", 1), 0);
}

TEST_F(Printing, TheForm640TakesTheIndicatorsFromTheDepartmentalList)
{
    user.choose(school);
    user.click("Bcprintbutton2");
    const QStringList rows = printed();
    EXPECT_THAT(rows, Contains(HasText("Наименование муниципальной услуги: Реализация основных общеобразовательных "
                                       "программ начального общего образования")));
    EXPECT_THAT(rows, Contains("0000000000090111787000301000101000101||||Очная||Доля обучающихся, освоивших "
                               "программу|Процент|744|98||98||99"));
    EXPECT_THAT(rows, Contains("0000000000090111034100000000000005101||||||Количество мероприятий|Единица||642|"
                               "Школьный этап предметных олимпиад и творческие конкурсы||12|12|14"));
    EXPECT_THAT(rows, Contains(HasText("5.1.1. ")));
    // No placeholder of the template may be left in the output. The row checks above compare whole
    // rows, where neighbouring bars are blank cells, so they also fix the column in which each
    // value stands.
    EXPECT_THAT(rows, testing::Not(Contains(HasText("<TEXT"))));
    EXPECT_THAT(rows, testing::Not(Contains(HasText("<TableName"))));
}

TEST_F(Printing, TheForm640TakesItsServicesAndTheirOrderFromTheAssignment)
{
    // The lists lose the first service of the school and name one that its assignment lacks, with a lower code.
    {
        Table lists = run.open("gspervmo");
        Transaction transaction(lists);
        // The rows of the first service are marked as deleted and a copy of the second service's
        // row is added under code 11700. That code sorts before 11787 and 11791, so a print that
        // followed the lists would begin with it.
        for (const RecordNumber number : lists.select({where("c_4", primary)}))
            lists.markDeleted(number);
        Row stray = *lists.first(where("c_4", secondary));
        lists.append(stray.set("c_4", "11700").set("c_5_mem", "Услуга только из перечня").set("c_5", "Из перечня"));
        transaction.commit();
    }
    user.choose(school);
    user.click("Bcprintbutton2");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
    const QStringList rows = printed();
    // The first block is the first service of the assignment, of which the lists know nothing; the second is the
    // second service, with its texts and indicators; the service of the lists alone is nowhere.
    const QStringList names = rows.filter("Наименование муниципальной услуги:");
    ASSERT_EQ(names.size(), 2);
    // The first block is still printed but has nothing after the colon, so the name is compared
    // trimmed. Its indicator code must be missing as well, since that too came from the deleted
    // rows.
    EXPECT_EQ(names[0].trimmed(), "1. Наименование муниципальной услуги:");
    EXPECT_EQ(names[1], "1. Наименование муниципальной услуги: Реализация основных общеобразовательных программ "
                        "основного общего образования");
    EXPECT_THAT(rows, Contains(HasText("Код по общероссийскому базовому перечню или региональному перечню: 11791")));
    EXPECT_THAT(rows, testing::Not(Contains(HasText("только из перечня"))));
    EXPECT_THAT(rows, testing::Not(Contains(HasText("0000000000090111787000301000101000101"))));
    EXPECT_THAT(rows, Contains(HasText("0000000000090111791000301000101004101")));
    // The institution's code has a slot of its own.
    EXPECT_THAT(rows, Contains(HasText("Код учреждения " + school)));
}

TEST_F(Printing, TheForm640OfAnAssignmentWithoutServicesStillPrints)
{
    // The kindergarten has rows of 1 January only: at the working date of 1 July it has neither services nor works.
    const QString data = resolvePath(run.session.folders.puth);
    // The template's name depends on the institution's code, so the kindergarten needs a file of
    // its own, made here from the school's. QFile::copy refuses to overwrite, hence the check of
    // its result.
    ASSERT_TRUE(QFile::copy(data + "zmz10001.xlt", data + "zmz10003.xlt"));
    user.choose(kindergarten);
    ASSERT_EQ(user.bench().rdv(), inSampleYear(1, 7));
    user.click("Bcprintbutton2");
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
    const QStringList rows = printed();
    // No row of the assignment, so no code; and the service blocks stay empty.
    EXPECT_THAT(rows, Contains("Код учреждения "));
    EXPECT_THAT(rows, Contains("1. Наименование муниципальной услуги: "));
}

TEST_F(Printing, NamesMadeOfPositionsOfTheInstitutionCodeCountTheBlanksThatFillItsField)
{
    // A code of seven characters in a field of twelve: characters 6 to 10 are "34" and three blanks, 4 to 8 "4534"
    // and a blank.
    const QString code = "1234534";
    {
        Table institutions = run.open("gsporg");
        Transaction transaction(institutions);
        // The new institution is a full copy of the school's row with another code and an empty
        // kod_gru, so it differs from a working institution in as little as possible.
        Row copy = *institutions.first(where("kod", school));
        institutions.append(copy.set("kod", code).set("kod_gru", QString()));
        transaction.commit();
    }
    const QString data = resolvePath(run.session.folders.puth);
    ASSERT_TRUE(QFile::copy(data + "pfx00101.xlt", data + "pfx3400 .xlt"));
    // Characters 4 to 8 of the padded code are 4, 5, 3, 4 and a blank, so the template's name has
    // a blank in front of the dot. Trimming the code first would look for a file without it.
    ASSERT_TRUE(QFile::copy(data + "zmz10001.xlt", data + "zmz4534 .xlt"));
    // The window is closed and a new one opened after the row was added and the folder set, so
    // that it starts with both in place.
    EXPECT_TRUE(user.window().close());
    settle();
    const QString site = makeFolder(run.temporary.path("site"));
    // The namespace has to be written out: inside the fixture the plain name storedPath means its
    // member function, which hides the free function that takes a path.
    run.session.settings.vvvgmu = kelmgz::storedPath(site);
    WorkbenchUser again(run);
    again.choose(code);
    again.click("Bcprintbutton3");
    again.click("Bcprintbutton2");
    EXPECT_THAT(run.desktop.takeNotices(), IsEmpty());
    EXPECT_EQ(std::exchange(run.desktop.documents, {}).size(), 2);
    again.click("Ch_gmu");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Нет файла МЗ " + site + "zmz4534 .xls"));
}

TEST_F(Printing, AfterCtrlQTheForm640ShowsTheEconomicActivityCodesInsteadOfPrinting)
{
    user.choose(school);
    QStringList codes;
    QStringList services;
    // The handler must be in place before the print button is clicked, because the view appears
    // during that click. It copies the columns while the view exists and then closes it so that
    // the click can finish.
    run.held.next([&](QWidget& view) {
        codes = columnTexts(gridOf(view), "c_14");
        services = columnTexts(gridOf(view), "c_4");
        view.window()->close();
    });
    press(user.window(), "Ctrl+Q");
    user.click("Bcprintbutton2");
    EXPECT_THAT(codes, ElementsAre("85.12", "85.13", "85.41"));
    EXPECT_THAT(services, ElementsAre("11787", "11791", "11034"));
    EXPECT_TRUE(run.desktop.documents.isEmpty());
}

TEST_F(Printing, SRebuildsTheIndicatorTablesButNeverApprovedOnesOrFromNothing)
{
    user.choose(school);
    user.click("form_z");
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Выполнено !"));
    const QString july = '|' + primaryDate + "|U_K|";
    // Two rows are expected for the first service and one for the second, in this order and with
    // no others. The bars around the date and table code keep rows of other versions and tables
    // out of the filter.
    EXPECT_THAT(
        saved("gu_tab", school, {"kod_org", "kod_gu", "dv", "kod_ku", "i_1", "c_2", "c_8", "c_11", "c_13"})
            .filter(july),
        ElementsAre(
            school + '|' + primary + july
                + "1|0000000000090111787000301000101000101|Доля обучающихся, "
                  "освоивших программу|98|99",
            school + '|' + primary + july
                + "2|0000000000090111787000301000101000101|Доля родителей, удовлетворенных качеством услуги|90|95",
            school + '|' + secondary + july
                + "1|0000000000090111791000301000101004101|Доля обучающихся, освоивших программу|98|99"));
    // The starter scheme keeps the values as numbers, and the rebuilt rows hold them there too, beside the texts.
    EXPECT_THAT(saved("gu_tab", school, {"kod_org", "dv", "kod_ku", "n_11", "n_12", "n_13"}).filter(july),
                ElementsAre(school + july + "98.0|98.0|99.0", school + july + "90.0|92.0|95.0",
                            school + july + "98.0|98.0|99.0"));

    // Approved tables stay as they are.
    prepareApproval(inSampleYear(1, 7));
    run.desktop.answer("Документ № 12/1", Answer::Yes);
    user.click("bcsave");
    user.click("Bcexi");
    // Drops the messages of the approval, so that the refusal checked below can only come from the
    // rebuild.
    run.desktop.takeMessages();
    // The tables are compared with a copy taken after the approval, so any row that was added,
    // removed or altered by the refused rebuild shows up. The kindergarten is checked the same way
    // further down.
    const QStringList before = saved("gu_tab", school, {"kod_org", "kod_ku", "i_1", "c_2", "c_11"});
    ASSERT_FALSE(before.isEmpty());
    user.click("form_z");
    EXPECT_THAT(run.desktop.takeMessages(), Contains(HasText("утверждены")));
    EXPECT_EQ(saved("gu_tab", school, {"kod_org", "kod_ku", "i_1", "c_2", "c_11"}), before);

    // The kindergarten has no rows in the lists: nothing changes, and the user is told.
    const QStringList stored = saved("gu_tab", kindergarten, {"kod_org", "kod_ku", "i_1", "c_2"});
    user.choose(kindergarten);
    user.click("form_z");
    EXPECT_THAT(run.desktop.takeMessages(), Contains(HasText("Таблицы задания не изменены")));
    EXPECT_EQ(saved("gu_tab", kindergarten, {"kod_org", "kod_ku", "i_1", "c_2"}), stored);
}

TEST_F(Printing, ThePlanAddsUpTheVersionsOfSectionFour)
{
    user.choose(school);
    user.click("Bcprintbutton3");
    const QStringList rows = printed();
    // Row 9 of section 4: 17 160 000 in January and 17 160 000 * 1.04 = 17 846 400 in July make 35 006 400; its
    // paid services 420 000 and 436 800 make 856 800.
    const QStringList row9 = rows.filter(QRegularExpression("\\|35006400\\|"));
    // The sum is searched with bars on both sides, so it matches a whole cell and not part of a
    // longer number. The check below then fixes the places of the two zero columns and of the paid
    // services in the same row.
    ASSERT_EQ(row9.size(), 1);
    EXPECT_THAT(row9.first().toStdString(), testing::HasSubstr("|35006400||0||0||856800|"));
    // Section 3: the name, seven blank columns, the amount.
    const QStringList assets = rows.filter(QRegularExpression("^[^|]+\\|{8}48600000(\\||$)"));
    // Eight bars between name and amount mean seven blank cells. On failure the rows that contain
    // the amount are printed, which shows whether it moved to another column.
    EXPECT_EQ(assets.size(), 1) << rows.filter("48600000").join('\n').toStdString();
    EXPECT_THAT(rows, testing::Not(Contains(HasText("<TEXT"))));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, TheYearToDatePrintAveragesAnAveragedColumn)
{
    // The taxes of the subsidy table: 412 000 in January, 412 000 * 1.04 = 428 480 in July; averaged 420 240. The
    // subsidy beside them is summed: 840 480.
    change("gspku", where("kod", "Z_SUBS"), [](Row& row) {
        // The column's description is parsed, changed in one part and written back as text, so
        // that its other parts stay as they were.
        ColumnDescriptor descriptor = ColumnDescriptor::parse(row.text("t_5"));
        descriptor.kons = "Сред.ариф.";
        row.set("t_5", descriptor.text());
    });
    user.choose(school);
    user.open({}, "Z_SUBS");
    // The click extends the print from the version of July to all versions since January. Only
    // then are there two values to combine, and the one changed column is averaged while its
    // neighbour is still summed.
    user.click("itog");
    ASSERT_TRUE(user.bench().isYearToDate());
    user.click("Bcprintbutton1");
    const QStringList taxes = printed().filter(QRegularExpression("^Налоги"));
    ASSERT_EQ(taxes.size(), 1);
    QStringList cells = taxes.first().split('|');
    cells.removeAll("");
    EXPECT_THAT(cells, ElementsAre("Налоги на имущество и землю", "420240", "840480"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, TheSettingsButtonMakesTheRowOfTheTemplateAndThePrintSignsWithIt)
{
    user.choose(school);
    // The button opens a window that would hold up the click, so a handler is queued to close it
    // at once. The settings row with its default margins and captions exists afterwards without
    // anything having been entered.
    run.held.next([](QWidget& browser) { browser.window()->close(); });
    user.click("BcUstPrint");
    EXPECT_THAT(
        saved("ustprint", "", {"shablon", "kod_org", "levo", "pravo", "verh", "niz", "gorizont", "ppodp_", "pfio_"}),
        ElementsAre("zadanie.xlt|" + school + "|2.5|1.0|2.0|2.0|True|(подпись)|(расшифровка подписи)"));

    // The slash divides the signer's post from the caption below it: the part in front of it
    // prints in the row with the name, the part after it in the row beneath.
    change("ustprint", where("kod_org", school),
           [](Row& row) { row.set("dolg1", "Директор/(руководитель)").set("fio1", "М.В. Орлова").set("orient", "2"); });
    user.click("Bcprintbutton1");
    const QStringList rows = printed();
    const QStringList names = rows.filter("М.В. Орлова");
    ASSERT_EQ(names.size(), 1);
    QStringList cells = names.first().split('|');
    cells.removeAll("");
    EXPECT_THAT(cells, ElementsAre("Директор", "М.В. Орлова"));
    // The row was taken from this same list, so the search finds it and one step further is still
    // valid. It may be the end of the list, which is checked before the captions are read.
    const auto captions = std::ranges::find(rows, names.first()) + 1;
    ASSERT_NE(captions, rows.end());
    cells = captions->split('|');
    cells.removeAll("");
    EXPECT_THAT(cells, ElementsAre("(руководитель)", "(подпись)", "(расшифровка подписи)"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, TextSlotCellsFillTheAgreementAndABadOneLeavesItsSlotEmpty)
{
    // The first row gives a well-formed expression for slot TEXT2 and the second an expression for
    // TEXT3 that cannot be evaluated. The print must use the one, leave the other's slot blank and
    // still finish.
    change("gu_tab", where("kod_ku", "Z_SOGL"), [](Row& row) {
        if (row.integer("i_1") == 1)
            row.set("c_2", "TEXT2='администрация ' + 'города'");
        if (row.integer("i_1") == 2)
            row.set("c_2", "TEXT3=((");
    });
    user.choose(school);
    auto& templates = find<QComboBox>(user.window(), "Combo1");
    const int sogl = templates.findText("sogl.xlt");
    ASSERT_GE(sogl, 0);
    // Setting the index in code does not emit activated, which a combo box sends only for a user's
    // choice. The signal is therefore emitted by hand, after the index is set.
    templates.setCurrentIndex(sogl);
    emit templates.activated(sogl);
    user.click("Bcprintbutton1");
    const QStringList agreement = printed().filter("заключили настоящее Соглашение");
    ASSERT_EQ(agreement.size(), 1);
    // The department's name gives way to the cell's text in capitals; the head's name to nothing.
    EXPECT_THAT(agreement.first().toStdString(),
                testing::StartsWith("АДМИНИСТРАЦИЯ ГОРОДА (далее - Учредитель) в лице , действующего"));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, TheGridGoesToTheSpreadsheetWithoutTheColumnsKeptBack)
{
    // Column 4 of the wage table is not to be passed on.
    change("gspku", where("kod", "N_OT"), [](Row& row) {
        ColumnDescriptor descriptor = ColumnDescriptor::parse(row.text("t_4"));
        descriptor.iskl_exp = true;
        row.set("t_4", descriptor.text());
    });
    // The scheme of the table was changed above, so the selection is cleared and made again before
    // the table is opened.
    user.click("Bcclea");
    user.choose(school);
    user.open(primary, "N_OT");
    ASSERT_TRUE(user.isAvailable("Bcexl"));
    clickCell(user.table(), 0, "n_3");
    user.click("Bcexl");
    ASSERT_EQ(run.desktop.documents.size(), 1);
    // The captions of the hidden columns, as xlrd reads the column records.
    const QString script = R"(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        info = sheet.colinfo_map.get(c)
        if info is not None and info.hidden and isinstance(sheet.cell_value(r, c), str) and sheet.cell_value(r, c):
            print(sheet.cell_value(r, c))
)";
    // xlrd fills its records of columns only when it is asked for formatting. The script prints
    // the texts of hidden columns, so a column that is kept back is still in the sheet but hidden,
    // and the other caption must not appear in this list.
    const QStringList hidden = runPython(script, {run.desktop.documents.first()}).split('\n', Qt::SkipEmptyParts);
    EXPECT_THAT(hidden, Contains(HasText("Месячная оплата одной ставки")));
    EXPECT_THAT(hidden, testing::Not(Contains(HasText("Число ставок"))));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, ActsAreTheWholeCodesOfTheList)
{
    // "0010" is no code of an act, though "001" begins it; "004" is one. A single act has no number and no type, and
    // its line stands without the blanks around it.
    change("gz_gu", where("kod_gu", primary), [](Row& row) {
        if (row.text("kod_org").trimmed() == school && row.date("dv") == inSampleYear(1, 7))
            row.set("kup_npa", "0010,004");
    });
    user.choose(school);
    user.click("Bcprintbutton1");
    const QStringList rows = printed();
    EXPECT_THAT(rows, Contains("№ 31/4 от 24.12.2021 «О плате за присмотр и уход за детьми в дошкольных учреждениях»"));
    // If a code were matched by its beginning, 0010 would bring in this act for the first service
    // too and the text would be found more than once.
    EXPECT_EQ(rows.filter("№ 412 от 14.09.2020").size(), 1); // the other service's
}

TEST_F(Printing, AnActsNameIsFollowedByABlankUnlessItFillsItsField)
{
    // A name of 254 characters fills its field, so no blank is left at its end and the
    // continuation follows at once. The shorter name of act 003 does leave room, which shows as
    // the blank in front of the semicolon.
    const QString fullName = QString(254, u'ж');
    change("gspnpa", where("kod", "004"), [&](Row& row) { row.set("im", fullName).set("im1", "(продолжение)"); });
    change("gz_gu", where("kod_gu", primary), [](Row& row) {
        if (row.text("kod_org").trimmed() == school && row.date("dv") == inSampleYear(1, 7))
            row.set("kup_npa", "003,004");
    });
    user.choose(school);
    user.click("Bcprintbutton1");
    const QStringList rows = printed();
    EXPECT_EQ(rows.filter("«Об утверждении стандартов качества муниципальных услуг в сфере образования» ;").size(), 1);
    EXPECT_EQ(rows.filter(fullName + "(продолжение)").size(), 1);
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, InEditModeTheOptionArmsTheTransferExceptForASentService)
{
    // A date in peredan marks the first service as sent, and the second has none. That is the only
    // difference prepared between the two halves of the test.
    change("gz_gu", where("kod_gu", primary), [](Row& row) {
        if (row.text("kod_org").trimmed() == school)
            row.set("peredan", inSampleYear(8, 1));
    });
    edit(primary, "N_OT");
    ASSERT_TRUE(user.bench().isEditing());
    user.click("Oput");
    // While a table is being edited this option arms the transfer instead of opening the approval
    // panel. For the sent service it stays off and gives no message; for the other it turns on and
    // asks the user to choose a service.
    EXPECT_FALSE(user.bench().edit.transfers);
    EXPECT_THAT(run.desktop.takeMessages(), IsEmpty());
    user.click("Op_edit");

    edit(secondary, "N_OT");
    user.click("Oput");
    EXPECT_TRUE(user.bench().edit.transfers);
    EXPECT_THAT(run.desktop.takeMessages(), ElementsAre(HasText("Выберите из реестра услугу для замены.")));
}

} // namespace kelmgz::test

namespace kelmgz::test {

TEST_F(Printing, InDeveloperModeARightClickListsTheTemplates)
{
    // Developer mode depends on the installation's setting naming this file, which is created
    // empty, so its presence counts and not its content.
    const QString marker = run.session.folders.dfoxus + "pgz.prg";
    writeFile(marker, "");
    run.session.installation.vvs_pgz = marker;
    user.choose(school);
    QStringList listed;
    run.held.next([&](QWidget& view) {
        listed = columnTexts(gridOf(view), "sh_exl");
        view.window()->close();
    });
    rightClick(user.window(), "Combo1");
    EXPECT_THAT(listed, testing::IsSupersetOf({"zadanie.xlt", "zadanie_tl.xlt", "sogl.xlt", "Plan_FHD.XLT"}));
}

} // namespace kelmgz::test

namespace kelmgz::test {

/// The height of a row, from 0, and the width of a column, from 0, of the first sheet as xlrd reads them: "77.25|23.5".
QString sizesOf(const QString& path, int row, int column)
{
    // xlrd gives row heights in twentieths of a point and column widths in 1/256 of a character,
    // hence the divisions. A row or column without a record gives 0. The %g format drops trailing
    // zeros, so 23.5 is not printed as 23.500000.
    const QString script = R"(
import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)
row, column = int(sys.argv[2]), int(sys.argv[3])
height = sheet.rowinfo_map[row].height / 20 if row in sheet.rowinfo_map else 0
width = sheet.colinfo_map[column].width / 256 if column in sheet.colinfo_map else 0
print('%g|%g' % (height, width))
)";
    return runPython(script, {path, QString::number(row), QString::number(column)}).trimmed();
}

TEST_F(Printing, TheSizesKeptFromAPrintedSheetShapeTheNextPrintUntilTheyAreErased)
{
    user.choose(school);
    run.held.next([](QWidget& browser) { browser.window()->close(); });
    user.click("BcUstPrint");
    // Turns the sizes kept in the file off or on for the school's settings row. The click on the
    // settings button above is needed first, as it creates the row that this changes.
    const auto leaveSavedSizes = [&](bool on) {
        change("ustprint", where("kod_org", school), [on](Row& row) { row.set("stust", on); });
    };
    const auto print = [&] {
        user.click("Bcprintbutton1");
        const QStringList documents = std::exchange(run.desktop.documents, {});
        EXPECT_EQ(documents.size(), 1);
        return documents.value(0);
    };
    const QString first = print();
    const int heading = static_cast<int>(readWithXlrd(first).indexOf("ЧАСТЬ 2. Сведения о выполняемых работах"));
    ASSERT_GT(heading, 0);
    const QString fitted = sizesOf(first, heading, 1);
    // The fitted sizes must differ from the ones set by hand below, or the later checks could not
    // tell the two apart.
    ASSERT_NE(fitted, "77.25|23.5");
    // In the spreadsheet the user makes the heading taller and column B wider, and saves the workbook.
    {
        workbook::Workbook book = workbook::Workbook::load(first);
        // Workbook rows and columns count from 1 and xlrd's from 0, so index heading becomes row
        // heading + 1, and column 2, which is B, is read back as column 1.
        book.sheet(1).editRow(heading + 1).height = 77.25;
        book.sheet(1).editColumn(2).width = 23.5;
        book.save(first);
    }
    const QString kept = run.session.folders.dfoxus + "Exl_" + school + "_zadanie.mem";
    run.desktop.takeNotices();
    // An office program marks an open workbook by a lock file beside it: for a.xls the name is
    // .~lock.a.xls#. While the mark exists the button takes the sizes from the printed sheet. It
    // is removed right after, so the later prints do not find the workbook marked as open.
    const QString openMark = folderOf(first) + ".~lock." + fileNameOf(first) + '#';
    writeFile(openMark, "");
    user.click("Bcust");
    removeFile(openMark);
    EXPECT_THAT(run.desktop.takeNotices(), Contains("Сохранены параметры формы в файл\n" + kept));
    EXPECT_EQ(sizesOf(print(), heading, 1), "77.25|23.5");

    // Switching the option on brings the fitted sizes back, and switching it off applies the kept
    // ones again. The file of sizes therefore outlives the switch, and only the right click below
    // erases it.
    leaveSavedSizes(true);
    EXPECT_EQ(sizesOf(print(), heading, 1), fitted);
    leaveSavedSizes(false);
    EXPECT_EQ(sizesOf(print(), heading, 1), "77.25|23.5");

    run.desktop.takeNotices();
    rightClick(user.window(), "Bcust");
    EXPECT_FALSE(fileExists(kept));
    EXPECT_THAT(run.desktop.takeNotices(), ElementsAre("Удалены параметры формы из файла\n" + kept));
    EXPECT_EQ(sizesOf(print(), heading, 1), fitted);

    // A print for the word processor leaves no sheet in the spreadsheet: the button keeps the screen's layout again.
    rightClick(user.window(), "Bcprintbutton1");
    run.desktop.documents.clear();
    user.click("Bcust");
    EXPECT_FALSE(fileExists(kept));
    // The same button now writes the file of the screen's layout, and the file of sizes erased
    // before must not come back.
    EXPECT_TRUE(fileExists(run.session.folders.dfoxus + "sfgz.mem"));
}

} // namespace kelmgz::test
