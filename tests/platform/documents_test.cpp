/*
 * Reads tables out of office files and checks what becomes of cell kinds, merged cells and damaged
 * input. Most files are put together here from a few parts of XML, so that each test holds just
 * what it needs. The shared workbook has two sheets with the second one active, and the helper
 * sheet fills that one. Spreadsheets come back as one table of typed cells, text documents as a
 * list of tables of strings. Errors are compared by their message.
 */
#include "platform/documents/documents.h"
#include "platform/values/error.h"
#include "support/basics.h"

namespace kelmgz::test {
namespace {

using namespace documents;
using testing::ElementsAre;

/// Zips the parts given as name=text pairs into the file; other programs write such files in the same way.
void zipParts(const QString& path, const QStringList& parts)
{
    // Each part is split at its first equals sign only, because the XML after it is full of them.
    runPython(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as book:
    for part in sys.argv[2:]:
        name, text = part.split('=', 1)
        book.writestr(name, text.encode('utf-8'))
)",
              QStringList{path} + parts);
}

// activeTab counts from zero, so 1 means the sheet b, which leads through rId2 to sheet2.xml.
const QString workbook = R"(xl/workbook.xml=<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="1"/>
</bookViews><sheets><sheet name="a" sheetId="1" r:id="rId1"/><sheet name="b" sheetId="2" r:id="rId2"/></sheets></workbook>)";
// The two targets are written differently: the first is relative to the folder of the workbook,
// the second starts at the root of the package. The active sheet uses the second form, so it must
// be resolved as well.
const QString links =
    R"(xl/_rels/workbook.xml.rels=<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Target="/xl/worksheets/sheet2.xml"/></Relationships>)";
// The second string is split into two runs that must be joined to "на год", with the space kept.
// The x in rPh is a reading aid for the text and must not be added.
const QString strings =
    R"(xl/sharedStrings.xml=<sst><si><t>Доход</t></si><si><r><t>на </t></r><r><t>год</t></r><rPh><t>x</t></rPh></si></sst>)";
// A cell names its format by the place in cellXfs, from zero: s="1" leads to the custom date
// format 164, s="2" to the built-in date 14 and s="3" to the number format 4.
const QString styles = R"(xl/styles.xml=<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>
<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="4"/></cellXfs></styleSheet>)";

QString sheet(const QString& rows, const QString& extra = {})
{
    return "xl/worksheets/sheet2.xml=<worksheet><sheetData>" + rows + "</sheetData>" + extra + "</worksheet>";
}

QStringList described(const SheetTable& table)
{
    // Indexed by the number of the kind, so the names must stand in the order of CellKind.
    static const char* kinds[] = {"empty", "text", "number", "date", "logical", "error"};
    QStringList cells;
    for (int row = 1; row <= table.rowCount(); ++row) {
        for (int column = 1; column <= table.columnCount(); ++column) {
            const DocumentCell& cell = table.cell(row, column);
            // Empty cells are passed over, so an expected list also proves that nothing else was
            // read. Dates are shown as their day number, such as 45001.
            if (cell.kind != CellKind::Empty)
                cells << QString("%1%2 %3 %4")
                             .arg(QChar('A' + column - 1))
                             .arg(row)
                             .arg(kinds[int(cell.kind)])
                             .arg(cell.kind == CellKind::Text || cell.kind == CellKind::Error
                                      ? cell.text
                                      : QString::number(cell.number));
        }
    }
    return cells;
}

TEST(Documents, AWorkbookGivesTheKindsOfItsActiveSheetsCellsAndSpreadsItsMerges)
{
    TemporaryFolder folder;
    const QString path = folder.path("book.xlsx");
    // A2 has a date of its own, 45000, but lies in the merge A1:A2 and must give the text of A1.
    // The first sheet is empty, so reading the wrong one would give no cells. C3 and D3 hold
    // formulas, of which the stored result counts.
    zipParts(path, {workbook, links, strings, styles, "xl/worksheets/sheet1.xml=<worksheet/>",
                    sheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>
<c r="C1" t="inlineStr"><is><t>строка</t></is></c></row>
<row r="2"><c r="A2" s="1"><v>45000</v></c><c r="B2" s="2"><v>45001</v></c><c r="C2" s="3"><v>12.5</v></c></row>
<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" t="e"><v>#DIV/0!</v></c>
<c r="C3" t="str"><f>A1&amp;"!"</f><v>Доход!</v></c><c r="D3"><f>1+1</f><v>2</v></c></row>)",
                          R"(<mergeCells><mergeCell ref="A1:A2"/></mergeCells>)")});
    EXPECT_THAT(described(readSpreadsheet(path)),
                ElementsAre("A1 text Доход", "B1 text на год", "C1 text строка", "A2 text Доход", "B2 date 45001",
                            "C2 number 12.5", "A3 logical 1", "B3 error #DIV/0!", "C3 text Доход!", "D3 number 2"));
}

TEST(Documents, AMergeOverTheWholeSheetIsCutToWhatCanBeRead)
{
    TemporaryFolder folder;
    const QString path = folder.path("huge.xlsx");
    // The range covers all 16384 columns and 1048576 rows of a sheet, about 17 thousand million
    // cells. Filling each of them would exhaust memory, so the merge is cut to keptColumns and to
    // as many rows as maxMergeCells allows.
    zipParts(path, {workbook, links,
                    sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>всё</t></is></c></row>)",
                          R"(<mergeCells><mergeCell ref="A1:XFD1048576"/></mergeCells>)")});
    const SheetTable table = readSpreadsheet(path);
    EXPECT_EQ(table.columnCount(), keptColumns);
    EXPECT_EQ(table.rowCount(), maxMergeCells / keptColumns);
    EXPECT_EQ(table.cell(table.rowCount(), keptColumns).text, "всё");
}

TEST(Documents, ADocumentGivesEveryTableWithItsMergedCellsRepeated)
{
    TemporaryFolder folder;
    const QString path = folder.path("text.docx");
    // The places take the properties of the cell, its text and further paragraphs.
    const QString cell = "<w:tc>%1<w:p><w:r><w:t>%2</w:t></w:r></w:p>%3</w:tc>";
    const QString body = "<w:tbl><w:tr>" + cell.arg("<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>", "Вид", "")
                         + cell.arg("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>", "Сумма", "") + "</w:tr><w:tr>"
                         + cell.arg("<w:tcPr><w:vMerge/></w:tcPr>", "", "")
                         + cell.arg("", "план", "<w:p><w:r><w:t>2030</w:t></w:r></w:p>") + cell.arg("", "факт", "")
                         + "</w:tr></w:tbl><w:p/><w:tbl><w:tr>" + cell.arg("", "второй", "") + "</w:tr></w:tbl>";
    zipParts(path, {"word/document.xml=<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                    "2006/main\"><w:body>"
                    + body + "</w:body></w:document>"});
    const auto tables = readDocumentTables(path);
    ASSERT_EQ(tables.size(), 2u);
    // Сумма spans two grid columns and is given twice. The cell under Вид continues the merge from
    // above and repeats its text. Two paragraphs in one cell are joined with nothing between them,
    // hence план2030.
    EXPECT_THAT(tables[0], ElementsAre(QStringList{"Вид", "Сумма", "Сумма"}, QStringList{"Вид", "план2030", "факт"}));
    EXPECT_THAT(tables[1], ElementsAre(QStringList{"второй"}));
}

TEST(Documents, BadFilesAreRefusedWithAMessage)
{
    TemporaryFolder folder;
    // The entity refers to a file of the computer. Were it followed, the cell would hold that
    // file's content, so the reading must fail instead.
    zipParts(folder.path("entity.xlsx"),
             {workbook, links,
              "xl/worksheets/sheet2.xml=<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><worksheet>"
              "<sheetData><row><c t=\"inlineStr\"><is><t>&e;</t></is></c></row></sheetData></worksheet>"});
    zipParts(folder.path("word.xlsx"), {"word/document.xml=<w:document/>"});
    // Rows count from one, so A0 names no cell.
    zipParts(folder.path("badcell.xlsx"), {workbook, links, sheet(R"(<row><c r="A0"><v>1</v></c></row>)")});
    // So many letters would overflow the column number (the sanitizer build tells).
    zipParts(folder.path("longcell.xlsx"),
             {workbook, links, sheet(R"(<row><c r="ZZZZZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>)")});
    zipParts(folder.path("encrypted.xlsx"), {"EncryptedPackage=x"});
    const QByteArray zip = folder.read("word.xlsx");
    // A zip file has its directory at the end, so the first half has none.
    folder.write("truncated.docx", zip.left(zip.size() / 2));
    folder.write("empty.xls", "");
    folder.write("text.xls", "Это просто текст, а не книга.");
    folder.write("garbage.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(600, '\x01'));
    for (const char* name :
         {"entity.xlsx", "word.xlsx", "badcell.xlsx", "longcell.xlsx", "encrypted.xlsx", "empty.xls", "text.xls"}) {
        // Adds the file name to a failure, since the loop makes the same check for each of them.
        SCOPED_TRACE(name);
        EXPECT_THAT(errorOf([&] { readSpreadsheet(folder.path(name)); }), testing::Ne(QString()));
    }
    // An encrypted and a missing file must be told apart by their message, while for the files
    // above it is enough that there is one.
    EXPECT_THAT(errorOf([&] { readSpreadsheet(folder.path("encrypted.xlsx")); }), HasText("зашифрована"));
    EXPECT_THAT(errorOf([&] { readSpreadsheet(folder.path("missing.xls")); }), HasText("Нет файла"));
    EXPECT_THAT(errorOf([&] { readDocumentTables(folder.path("truncated.docx")); }), testing::Ne(QString()));
    // The office suite reports success on garbage; what it leaves is checked.
    EXPECT_THAT(errorOf([&] { readDocumentTables(folder.path("garbage.doc")); }), testing::Ne(QString()));
}

TEST(Documents, AConversionThatTakesTooLongIsStopped)
{
    TemporaryFolder folder;
    const QString path = folder.write("slow.rtf", "{\\rtf1 текст}");
    // The limit is 0 seconds, so the test does not depend on how fast the conversion runs, and the
    // message has to name that limit.
    EXPECT_THAT(errorOf([&] { convertDocument(path, "docx", folder.path("work"), {}, 0); }), HasText("за 0 секунд"));
}

} // namespace
} // namespace kelmgz::test
