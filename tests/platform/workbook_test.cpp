/*
 * Checks the workbook model and its xls reader and writer against independent programs: xlrd and
 * xlwt through Python, LibreOffice, and pdftotext on printed pages. A typical test fills the
 * fixture's sheet, saves it, lets another program read or recalculate the file, and compares rows
 * of cells joined by "|". Other tests damage files on purpose, move rows under merges and
 * formulas, or measure column widths and row heights. The fixture's tests share one file path
 * within a test, so a later save overwrites an earlier one.
 */
#include "platform/files/file_system.h"
#include "platform/workbook/geometry.h"
#include "platform/workbook/xls/compound_file.h"
#include "support/spreadsheets.h"

#include <QImage>
#include <QRandomGenerator>

namespace kelmgz::test {
namespace {

using namespace workbook;
using testing::ElementsAre;

class WorkbookFile : public testing::Test {
protected:
    // Returns the path so that a save can stand directly as the argument of a reader or converter.
    QString saved(const Workbook& stored) const
    {
        stored.save(path);
        return path;
    }

    /// A sheet with one of everything that a file must keep.
    void fillSheet()
    {
        // Given through setValue, this stays a text and is read back as "=1+1". A formula has to
        // go through setFormula.
        sheet.setValue(1, 1, "=1+1");
        sheet.setValue(1, 2, "-1234567.89"_dec);
        sheet.setValue(1, 3, QDate(2024, 3, 5));
        sheet.setValue(1, 4, true);
        // The run starts at character 4, counted from zero, so "два" is bold and the four
        // characters before it keep the cell's font.
        sheet.setRichText(2, 1, "раз два", {{4, {.bold = true}}});
        sheet.restyle({3, 2}, [&](Style& style) { style = decorated; });
        sheet.setValue(3, 2, 7);
        sheet.merge({4, 1, 5, 3});
        sheet.editRow(4).height = 30;
        // A page that starts at row 6 is read by xlrd as a break at 5.
        sheet.editRow(6).startsPage = true;
        sheet.setValue(6, 1, "конец");
        sheet.editColumn(2).width = 25;
        sheet.editColumn(5).hidden = true;
        // The title rows span every column, while the print area stops at the fourth. Both must
        // survive as separate ranges.
        sheet.page = {.landscape = true,
                      .fit = PageSetup::Fit{1, 300},
                      .margins = {.left = 18},
                      .centredHorizontally = true,
                      .header = "&RЛист &P",
                      .printArea = Range{1, 1, 6, 4},
                      .titleRows = Range{2, 1, 3, maxColumns}};
        sheet.protect("1");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(folder.path("mark.png"));
        sheet.pictures.emplace_back(Picture::load(folder.path("mark.png"))).corner = {4, 2};
    }

    // Serves both as the style written and as the one expected back, so a property added here is
    // checked on the trip through LibreOffice without further code.
    const Style decorated{
        .font = {.name = "Times New Roman", .size = 14, .italic = true, .underline = Underline::Double, .colour = 3},
        .numberFormat = "0.000",
        .horizontal = Horizontal::Right,
        .vertical = Vertical::Top,
        .wrap = true,
        .rotation = 90,
        .left = {Line::Thin, 5},
        .bottom = {Line::Medium, 3},
        .fill = Fill::solid(15)};
    // The order of these members matters: the path is built from the folder, and the sheet is a
    // reference into the book, so each must be declared after what it uses.
    TemporaryFolder folder;
    QString path = folder.path("book.xls");
    Workbook book;
    // The colon and the slash are not allowed in a sheet name of an xls file, and the saved name
    // has underscores in their place.
    Sheet& sheet = book.addSheet("Отчет: 1/2");
};

TEST_F(WorkbookFile, XlrdSeesValuesStylesAndLayout)
{
    fillSheet();
    // Dates arrive as serial day numbers, 45356 for 5 March 2024, and true arrives as 1. Rows 4
    // and 5 hold no values but still count as empty rows.
    EXPECT_THAT(readWithXlrd(saved(book)), ElementsAre("=1+1|-1234567.89|45356|1", "раз два", "|7", "", "", "конец"));
    // xlrd counts rows and columns from zero, so (2, 1) is the decorated cell in row 3, column 2,
    // and the merge of rows 4 to 5 reads as (3, 5, 0, 3) with exclusive ends. Heights are in
    // twentieths of a point, 30 giving 600 and the 14-point font 280. Widths are in 1/256 of a
    // character, 25 giving 6400.
    EXPECT_EQ(runPython(R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
xf = book.xf_list[s.cell_xf_index(2, 1)]
font = book.font_list[xf.font_index]
print(s.name, list(s.row_types(0))[:4], s.merged_cells, s.rowinfo_map[3].height, s.colinfo_map[1].width, s.colinfo_map[4].hidden)
print(font.name, font.height, font.italic, book.colour_map[font.colour_index], book.format_map[xf.format_key].format_str,
      xf.alignment.hor_align, xf.alignment.rotation, xf.border.bottom_line_style, book.colour_map[xf.background.pattern_colour_index])
print([(start, book.font_list[f].weight, book.font_list[f].bold) for start, f in s.rich_text_runlist_map[1, 0]], font.bold,
      s.horizontal_page_breaks[0][0], end='')
)",
                        {path})
                  .trimmed(),
              "Отчет_ 1_2 [1, 2, 3, 4] [(3, 5, 0, 3)] 600 6400 1\n"
              "Times New Roman 280 1 (255, 0, 0) 0.000 3 90 2 (192, 192, 192)\n[(4, 700, 1)] 0 5");
}

TEST_F(WorkbookFile, EverythingSurvivesATripThroughLibreOffice)
{
    fillSheet();
    const Workbook returned = Workbook::load(convertWithOffice(saved(book), "xls"));
    const Sheet& read = returned.sheet(1);
    // The loaded boolean is shown as a word, so it is turned back into 1 for the comparison.
    EXPECT_THAT(rowsOf(read).replaceInStrings("|Да", "|1"),
                ElementsAre("=1+1|-1234567.89|05/03/2024|1", "раз два", "|7", "", "", "конец"));
    Style style = read.style(3, 2);
    style.fill.background = 0; // unseen under a solid fill
    EXPECT_TRUE(style == decorated);
    // Stops the test here if the runs were lost, since the next line dereferences them.
    ASSERT_TRUE(read.cell(2, 1).runs());
    EXPECT_TRUE(read.cell(2, 1).runs()->back() == (TextRun{4, {.bold = true}}));
    EXPECT_EQ(read.merges(), sheet.merges());
    EXPECT_EQ(read.rowFormat(4).height, 30);
    EXPECT_TRUE(read.rowFormat(6).startsPage && read.column(5).hidden);
    // LibreOffice keeps widths and margins in units of its own, so these come back nearly equal,
    // not exactly.
    EXPECT_NEAR(read.column(2).width, 25, 0.2);
    EXPECT_TRUE(read.page.landscape && read.page.centredHorizontally && read.page.fit && read.page.fit->tall == 300);
    EXPECT_NEAR(read.page.margins.left, 18, 0.1);
    EXPECT_EQ(read.page.header, "&RЛист &P");
    EXPECT_EQ(read.page.printArea, sheet.page.printArea);
    EXPECT_EQ(read.page.titleRows, sheet.page.titleRows);
    EXPECT_EQ(read.protection, 0xCE28); // ((0x31 rotated once) xor length 1) xor 0xCE4B
    ASSERT_EQ(read.pictures.size(), 1U);
    // Forty pixels at 96 per inch make 30 points.
    EXPECT_NEAR(read.pictures[0].size.width(), 30, 1);
    EXPECT_TRUE(read.pictures[0].image.contains("PNG"));
}

TEST_F(WorkbookFile, LongTextsCrossContinuationRecordsInBothDirections)
{
    QStringList texts;
    for (int row = 1; row <= 300; ++row) {
        // Rows 100, 200 and 300 get 20000 letters, more than the 8224 bytes that one record can
        // hold, so their texts must be split. Odd rows are Cyrillic and need two bytes a
        // character, even ones are Latin. The row number in front keeps the texts distinct, and
        // every third row adds formatting runs.
        texts += QString::number(row) + QString(row % 100 == 0 ? 20000 : row, row % 2 ? u'ж' : u'z');
        sheet.setRichText(row, 1, texts.last(), row % 3 ? TextRuns() : TextRuns{{1, {.bold = true}}});
    }
    EXPECT_TRUE(readWithXlrd(saved(book)) == texts);
    // Now the other direction: xlwt rewrites the same file from what xlrd read, so the loader
    // meets record splits made by a different writer.
    runPython(R"(
import sys, xlrd, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet('a')
for row, text in enumerate(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).col_values(0)):
    sheet.write(row, 0, text)
book.save(sys.argv[1]))",
              {path});
    EXPECT_TRUE(rowsOf(Workbook::load(path).sheet(1)) == texts);
}

TEST_F(WorkbookFile, FormulasOfAnotherProgramFollowInsertedAndDeletedRows)
{
    runPython(R"(
import sys, xlwt
book = xlwt.Workbook()
data, other = book.add_sheet('data'), book.add_sheet('other')
data.write(0, 0, 'title')
for row in (1, 2, 3):
    data.write(row, 0, row)
    data.write(row, 1, xlwt.Formula('IF(A%d>1;A%d*$A$4;0)' % (row + 1, row + 1)))
data.write(4, 1, xlwt.Formula('SUM(B2:B4)'))
other.write(0, 0, xlwt.Formula('data!B5+0.5'))
book.save(sys.argv[1]))",
              {path});
    // LibreOffice calculates the formulas on the way. With A4 at 3 the rows give 0, 2*3 and 3*3,
    // their sum is 15, and the other sheet shows 15.5.
    Workbook loaded = Workbook::load(convertWithOffice(path, "xls"));
    EXPECT_EQ(loaded.sheet(2).value(1, 1), "15.5"_dec);
    Sheet& data = loaded.sheet(1);
    // The new row 3 becomes a copy of the old one, which now stands in row 4, and gets 10 in
    // column A. The copy's relative references must point at its own row, while $A$4 follows its
    // cell down to row 5 and back to row 4 once the title row is deleted. Hence 10*3 = 30 in the
    // copied row.
    data.insertRows(3, 1);
    data.copyRow(4, 3);
    data.setValue(3, 1, 10);
    data.deleteRows(1, 1);

    const QString calculated = convertWithOffice(saved(loaded), "xls");
    // The sum has taken in the inserted row: 0 + 30 + 6 + 9 = 45. The formula on the other sheet
    // must follow its cell as well.
    EXPECT_THAT(readWithXlrd(calculated), ElementsAre("1|0", "10|30", "2|6", "3|9", "|45"));
    EXPECT_THAT(readWithXlrd(calculated, 2), ElementsAre("45.5"));
}

TEST_F(WorkbookFile, RowsBeyondASheetGoOnInTheNextAndSumsCoverBoth)
{
    // An xls sheet ends at row 65536, so row 65537 becomes the first row of a second sheet in the
    // file.
    for (const int row : {1, 65536, 65537})
        sheet.setValue(row, 1, row);
    sheet.setFormula(65538, 1, Formula::parse("=СУММ(A1:A65537)"));
    // Tests precedence, the power sign and a doubled quote inside a text. LEN sees three
    // characters, so the result is -1 + 2*65535 + 3 = 131072. The sum beside it is 1 + 65536 +
    // 65537 = 131074, which needs cells from both sheets.
    sheet.setFormula(65538, 2, Formula::parse("-A1+2*(A65537-2)^1+LEN(1&\"р\"\"\")"));
    EXPECT_THAT(calculatedRows(saved(book), 2), ElementsAre("65537", "131074|131072"));
}

TEST_F(WorkbookFile, BadFilesAreRefusedWithTheirName)
{
    fillSheet();
    const QByteArray good = readFile(saved(book));
    const QByteArray stream = *xls::workbookStreamOf(good);
    // Puts the bytes into a sound container, so that a refusal comes from reading the workbook
    // stream and not from the file around it.
    const auto loadStream = [&](const QByteArray& bytes) {
        xls::writeCompoundFile(folder.path("bad.xls"), bytes);
        return Workbook::load(folder.path("bad.xls"));
    };
    // An empty file, one that begins like a zip archive, and a container cut off early.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("PK\3\4"), good.left(600)})
        EXPECT_THAT(errorOf([&] { Workbook::load(folder.write("bad.xls", bytes)); }), HasText("bad.xls"));
    EXPECT_THAT(errorOf([&] { loadStream(stream.chopped(30)); }), HasText("bad.xls"));
    // A record placed after the stream's first one marks the book as encrypted. The message must
    // say so instead of reporting damage.
    const QByteArray encrypted = QByteArray(stream).insert(20, QByteArray::fromHex("2f0002000000"));
    EXPECT_THAT(errorOf([&] { loadStream(encrypted); }), HasText("зашифрована"));

    // Whatever is damaged, loading and saving end, at worst with an Error.
    QRandomGenerator random(1);
    // The seed is fixed, so a failing round can be repeated.
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = stream;
        for (int count = 0; count < 3; ++count)
            damaged[random.bounded(damaged.size())] = static_cast<char>(random.bounded(256));
        // A damaged stream may still load, so the result is also saved. An Error from either step
        // is accepted, a crash or an endless loop is not.
        errorOf([&] { saved(loadStream(damaged)); });
    }
}

TEST(WorkbookSheet, MergesBreaksAndPrintRangesMoveWithTheRows)
{
    Workbook book;
    Sheet& sheet = book.addSheet("a");
    for (const char* range : {"A2:A4", "B3:C3", "B6:C7"})
        sheet.merge(*Range::parse(range));
    sheet.editRow(6).startsPage = true;
    sheet.page.printArea = Range::parse("A1:C7");
    // A merge that spans the insertion point grows, A2:A4 to A2:A6. Those at or below it move down
    // by two.
    sheet.insertRows(3, 2);
    EXPECT_THAT(sheet.merges(), ElementsAre(Range::parse("A2:A6"), Range::parse("B5:C5"), Range::parse("B8:C9")));
    // Rows 2 to 5 go. A2:A6 shrinks to one cell and stops being a merge, B5:C5 vanishes, and B8:C9
    // moves up to B4:C5. The page start travels from row 6 to 8 and then to 4.
    sheet.deleteRows(2, 4);
    EXPECT_THAT(sheet.merges(), ElementsAre(Range::parse("B4:C5")));
    EXPECT_TRUE(sheet.rowFormat(4).startsPage);
    EXPECT_EQ(sheet.page.printArea, Range::parse("A1:C5"));
}

TEST_F(WorkbookFile, WrappedTextGetsItsHeightInTheWidthOfItsMerge)
{
    sheet.setValue(1, 1, "000000 000000 000000\n0"); // a column takes one such word, three take all
    sheet.restyle({1, 1}, [](Style& style) { style.wrap = true; });
    const QString storedHeight =
        "import sys, xlrd\n"
        "print(xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0).rowinfo_map[0].height / 20)";
    // Three words on a line each, plus the line after the break, make four lines of 12 points and
    // 2.25 over. Saving works this height out by itself for a cell that is not merged.
    EXPECT_EQ(runPython(storedHeight, {saved(book)}).toDouble(), 4 * 12 + 2.25);
    sheet.merge({1, 1, 1, 3});
    // Across three columns the words fit on one line, which leaves two lines. The height is
    // written into the sheet's own row, so this has to run after the merge and before a save.
    fitMergedRows(sheet);
    EXPECT_EQ(sheet.rowFormat(1).height, 2 * 12 + 2.25);
}

TEST_F(WorkbookFile, EveryNumberAndDateUnderAFormatShowsWholeInItsColumnOrMerge)
{
    // Narrow columns: an amount, a date merged over two columns, a hidden column at the end of a merge, a whole number
    // under the general format and one that shrinks, which a spreadsheet fits itself.
    for (int column = 1; column <= 7; ++column)
        sheet.editColumn(column).width = 2;
    const auto put = [&](int column, const Value& value, const QString& format, bool shrink = false) {
        sheet.setValue(1, column, value);
        sheet.restyle({1, column}, [&](Style& style) {
            style.numberFormat = format;
            style.shrink = shrink;
            style.font = {.name = "Times New Roman", .size = 12};
        });
    };
    put(1, Decimal(1702000), "#,##0.00");
    put(2, QDate(2026, 12, 29), "dd.mm.yyyy");
    sheet.merge({1, 2, 1, 3});
    put(4, "-98765.4"_dec, "0.0");
    sheet.merge({1, 4, 1, 5});
    sheet.editColumn(5).hidden = true;
    put(6, Decimal(123456789), "General");
    put(7, Decimal(123456789), "#,##0", true);
    widenForNumbers(sheet);

    // A merge widens its last shown column.
    QList<double> widths;
    for (int column = 1; column <= 7; ++column)
        widths << sheet.column(column).width;
    EXPECT_GT(widths[0], 2);
    EXPECT_EQ(widths[1], 2);
    EXPECT_GT(widths[2], 2);
    EXPECT_GT(widths[3], 2);
    EXPECT_EQ(widths[4], 2);
    EXPECT_GT(widths[5], 2);
    EXPECT_EQ(widths[6], 2);
    // The printed pages show what a reader would see. A number too wide for its column appears
    // there as "###", or in a rounded form under the general format, and either fails the checks
    // below.
    const QString pages = runProgram("pdftotext", {convertWithOffice(saved(book), "pdf"), "-"});
    for (const QString shown : {"1,702,000.00", "29.12.2026", "-98765.4", "123456789"})
        EXPECT_TRUE(pages.contains(shown)) << shown.toStdString() << '\n' << pages.toStdString();
    EXPECT_FALSE(pages.contains("###")) << pages.toStdString();
}

TEST_F(WorkbookFile, AColumnIsWidenedByTheTextThatItsNumberShowsAfterRounding)
{
    // Each number's text, with rounding that carries, a sign, digit groups and a percent sign: a column just wide
    // enough for it stays, a quarter of a digit narrower is widened to hold it.
    const struct {
        double number;
        const char* format;
        QString shown;
    } cases[] = {
        {9.995, "0.00", "10,00"}, {-1234567.5, "#,##0.00", "-1\u00A0234\u00A0567,50"},
        {0.9996, "0%", "100%"},   {99999.6, "General", "100000"},
        {12.5, "#,##0", "13"},
    };
    const Font font{.name = "Times New Roman", .size = 12};
    for (const auto& [number, format, shown] : cases) {
        // The width in digits is rounded up to the next quarter: a text of 5.1 digits needs 5.25,
        // and 5.0 would be too narrow.
        const double needed = std::ceil(lineWidth(font, shown) / digitWidth(sheet) * 4) / 4;
        // At the exact width nothing may change. A quarter less must be widened, yet by less than
        // a quarter of a digit beyond the text. Under the general format 99999.6 may drop its
        // fraction, so room for 100000 is enough.
        for (const double narrower : {0.0, 0.25}) {
            sheet.setValue(1, 1, Decimal::fromDouble(number));
            sheet.restyle({1, 1}, [&](Style& style) {
                style.numberFormat = format;
                style.font = font;
            });
            sheet.editColumn(1).width = needed - narrower;
            widenForNumbers(sheet);
            EXPECT_GE(columnsWidth(sheet, 1, 1), lineWidth(font, shown)) << shown.toStdString();
            // The tiny addition absorbs floating-point error in the measured widths.
            EXPECT_LT(columnsWidth(sheet, 1, 1), lineWidth(font, shown) + digitWidth(sheet) / 4 + 1e-9)
                << shown.toStdString();
        }
    }
}

TEST_F(WorkbookFile, ATotalThatTheSpreadsheetCalculatesShowsWholeInItsColumn)
{
    // Each amount fits, their totals need more digits: a sum, a sum of sums, a product and a nested sum with a sign.
    const auto put = [&](int row, int column, const QVariant& content) {
        // A text is taken as a formula and a number as an amount, so the calls below can mix both.
        if (content.typeId() == QMetaType::QString)
            sheet.setFormula(row, column, Formula::parse(content.toString()));
        else
            sheet.setValue(row, column, Decimal::fromDouble(content.toDouble()));
        sheet.restyle({row, column}, [&](Style& style) {
            style.numberFormat = "#,##0.00";
            style.font = {.name = "Times New Roman", .size = 12};
        });
    };
    for (int row = 1; row <= 3; ++row) {
        put(row, 1, 600000);
        put(row, 2, 900);
        put(row, 3, 500000);
    }
    put(4, 1, "=SUM(A1:A3)");
    put(4, 2, "=B1*B2*B3");
    // Refers to A4, itself a formula, so its size follows from another total: -(1500000 + 1800000)
    // = -3300000.
    put(4, 3, "=-(SUM(C1,C2:C3)+A4)");
    put(5, 1, "=A4+A4");
    for (int column = 1; column <= 3; ++column)
        sheet.editColumn(column).width = 2;
    // No results have been set for the formulas, so the widths must come from working through
    // them. 900*900*900 already takes nine digits where each factor has three.
    widenForNumbers(sheet);

    const QString pages = runProgram("pdftotext", {convertWithOffice(saved(book), "pdf"), "-"});
    for (const QString shown : {"1,800,000.00", "729,000,000.00", "-3,300,000.00", "3,600,000.00"})
        EXPECT_TRUE(pages.contains(shown)) << shown.toStdString() << '\n' << pages.toStdString();
    EXPECT_FALSE(pages.contains("###")) << pages.toStdString();
}

TEST(WorkbookSheet, BadFormulasAreErrors)
{
    // Covers missing operands, an unknown function, too few arguments, a bare name and two
    // operands with nothing between them. The 500 open brackets must end in the same error and not
    // in an exhausted stack.
    for (const QString& text :
         QStringList{"", "1+", "SUM(A1", "NOSUCH(1)", "ROUND(1)", "name*2", "A1 A2", QString(500, '(')})
        EXPECT_THAT(errorOf([&] { Formula::parse(text); }), HasText("Ошибка в формуле")) << text.toStdString();
}

} // namespace
} // namespace kelmgz::test
