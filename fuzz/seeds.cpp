// Writes the starting corpus of every fuzz target into FOLDER/NAME/, with the program's own writers where there are
// some: small, sound inputs that the fuzzer then damages.

#include "fuzz_input.h"
#include "platform/files/variable_file.h"
#include "platform/files/zip.h"
#include "platform/tables/table.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace kelmgz;
using namespace kelmgz::workbook;

namespace {

// Numbers the seeds of one target within its own folder, which the constructor creates together
// with its parents.
class Corpus {
public:
    Corpus(const QString& folder, const QString& target)
        : m_folder(QDir(folder).filePath(target))
    {
        QDir().mkpath(m_folder);
    }

    // The count goes up before it is used, so the first file is seed1. Numbering starts again with
    // each run, and seeds of the same number are overwritten.
    void add(const QByteArray& bytes) { write(QDir(m_folder).filePath(QString("seed%1").arg(++m_count)), bytes); }
    void addTexts(const QStringList& texts)
    {
        for (const QString& text : texts)
            add(text.toUtf8());
    }

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A short write counts as a failure, just like a file that does not open.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw Error("Не удалось записать файл " + path);
    }

    QString m_folder;
    int m_count = 0;
};

// A file that cannot be opened gives empty bytes, not an error.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A table of the older format (version byte 0x83) with a memo in a .dbt file, which our writers never make: one
/// character field, one memo field pointing at block 1, and the memo ended by two 0x1A.
QByteArray olderTableWithMemos()
{
    // A field descriptor takes 32 bytes: the name from byte 0, padded with zeros, the type at byte
    // 11 and the width at byte 16. Replacing as many bytes as the name has keeps the length at 32.
    const auto field = [](const char* name, char type, char width) {
        QByteArray bytes(32, '\0');
        bytes.replace(0, qstrlen(name), name);
        bytes[11] = type;
        bytes[16] = width;
        return bytes;
    };
    QByteArray table(32, '\0');
    table[0] = char(0x83);
    // The year counts from 1900, so 126 stands for 2026.
    table[1] = 126; // the date of the last change: 2026-01-31
    table[2] = 1;
    table[3] = 31;
    table[4] = 1;                     // one record
    // 32 bytes of header, two descriptors of 32 and the closing '\r' make 97. The sizes are stored
    // low byte first, and both fit in that one byte; the high byte stays zero.
    table[8] = char(32 + 2 * 32 + 1); // header size
    table[10] = char(1 + 10 + 10);    // record size
    table += field("NAME", 'C', 10) + field("PRIM", 'M', 10) + '\r';
    // The leading blank marks the record as not deleted. The name is padded to 10 characters and
    // the block number is set right in its 10, which gives the 21 bytes declared above; 0x1A ends
    // the file.
    table += QByteArray(" Record    ") + QByteArray("         1") + '\x1a';
    // Block 0 is the memo file's header, so the memo starts at byte 512, which is block 1. With
    // its end marks it takes 28 bytes, less than one block, and so block 2 is the next free one.
    QByteArray memos(512, '\0');
    memos[0] = 2; // the next free block
    memos += QByteArray("a memo of the older format") + "\x1a\x1a";
    // The tables target splits its input into these two parts, the table first.
    return fuzz::joined({table, memos});
}

void tables(Corpus corpus, const QString& scratch)
{
    const Layout layout{Field::character("kod", 6), Field::numeric("summa", 12, 2), Field::integer("kol"),
                        Field::date("dv"),          Field::logical("pr"),           Field::memo("prim")};
    const QString path = scratch + "/t.dbf";
    {
        // The inner block closes the table before its files are read into the corpus.
        Table table = Table::create(path, layout, {"kod"});
        table.append(table.blankRow().set("kod", Value("01")).set("summa", Value(Decimal::parse("12.50").value())));
        Row second = table.blankRow();
        second.set("kod", Value("Б2")).set("kol", Value(Decimal(3))).set("dv", Value(QDate(2026, 1, 31)));
        // 19 characters repeated 40 times make a memo of 760 characters.
        second.set("pr", Value(true)).set("prim", Value(QString("длинное примечание ").repeated(40)));
        table.append(second);
        // Record numbers start at 1, so this marks the row "01" and leaves the second one live.
        // The seed thus holds a deleted row as well.
        table.markDeleted(1);
    }
    corpus.add(fuzz::joined({contentOf(path), contentOf(scratch + "/t.fpt")}));
    // The path is used again, which is possible only because the first table's bytes are already
    // in the corpus. This table has no memo field, so it is stored without a second part.
    Table::create(path, Layout{Field::character("name", 10)});
    corpus.add(contentOf(path));
    corpus.add(olderTableWithMemos());
}

// Both targets get the same archive. It holds a file, a folder entry and a file with a Cyrillic
// name inside that folder.
void archives(Corpus zip, Corpus archive, const QString& scratch)
{
    QDir(scratch).mkpath("folder/inner");
    for (const char* name : {"folder/a.txt", "folder/inner/Б.dbf"}) {
        // The file closes at the end of each pass, before the writer below reads it.
        QFile file(QDir(scratch).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            throw Error(name);
        file.write(QByteArray("содержимое ").repeated(30));
    }
    const QString path = scratch + "/a.zip";
    ZipWriter writer(path);
    writer.add("a.txt", scratch + "/folder/a.txt");
    writer.add("inner", scratch + "/folder/inner");
    writer.add("inner/Б.dbf", scratch + "/folder/inner/Б.dbf");
    // The archive must be committed before its bytes are read back.
    writer.commit();
    zip.add(contentOf(path));
    archive.add(contentOf(path));
}

void workbooks(Corpus corpus, const QString& scratch)
{
    Workbook book;
    Sheet& sheet = book.addSheet("Лист1");
    sheet.setValue(1, 1, Value("Задание"));
    sheet.setValue(2, 1, Value(Decimal::parse("1234.56").value()));
    sheet.setValue(2, 2, Value(QDate(2026, 12, 31)));
    sheet.setValue(3, 1, Value(true));
    // Row 3, column 2 is cell B3, so the sum over A2:A3 does not include the formula's own cell.
    sheet.setFormula(3, 2, Formula::parse("=SUM(A2:A3)/2"));
    // Each run gives its first character and its font. The bold word takes characters 0 to 5, so
    // the plain run starts at 6, with the blank.
    sheet.setRichText(4, 1, "жирный и простой", {{0, Font{.bold = true}}, {6, Font{}}});
    sheet.restyle({2, 1, 2, 2}, [](Style& style) {
        style.numberFormat = "#,##0.00";
        style.setBorders(Line::Thin);
    });
    sheet.merge({5, 1, 5, 3});
    book.addSheet("Второй").setValue(1, 1, Value("x"));
    const QString path = scratch + "/w.xls";
    book.save(path);
    corpus.add(contentOf(path));
}

// One variable of each kind: text, number, date and logical. The text has backslashes and Cyrillic
// letters.
void variables(Corpus corpus, const QString& scratch)
{
    Variables variables;
    variables.set("path_gz", Value("C:\\ГМЗ\\2026\\"));
    variables.set("kol", Value(Decimal::parse("12.5").value()));
    variables.set("dv", Value(QDate(2026, 1, 1)));
    variables.set("pr", Value(true));
    const QString path = scratch + "/v.mem";
    variables.save(path);
    corpus.add(contentOf(path));
}

/// The parts of a small workbook in the newer format, in the order in which the target packs them.
void newerWorkbooks(Corpus corpus)
{
    // The parts refer to each other, so a change to one may need a change in another. Cell A1
    // takes shared string 0, "Наименование". Cell B2 has style 1, the second xf, whose format 164
    // is dd/mm/yyyy, so 46022 reads as 31/12/2025. The stored result in E2 is twice A2: 2469.12.
    corpus.add(fuzz::joined(
        {R"(<workbook xmlns:r="r"><bookViews><workbookView activeTab="0"/></bookViews>)"
         R"(<sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>)",
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)",
         R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Сумма</t></is></c>)"
         R"(</row><row r="2"><c r="A2"><v>1234.56</v></c><c r="B2" s="1"><v>46022</v></c><c r="C2" t="b"><v>1</v></c>)"
         R"(<c r="D2" t="e"><v>#DIV/0!</v></c><c r="E2"><f>A2*2</f><v>2469.12</v></c></row></sheetData>)"
         R"(<mergeCells><mergeCell ref="A3:C4"/></mergeCells></worksheet>)",
         R"(<sst><si><t>Наименование</t></si><si><r><t>жир</t></r><rPh><t>ф</t></rPh></si></sst>)",
         R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>)"
         R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)"}));
}

/// The body of a small word-processor document with a span and a vertical merge.
void newerDocuments(Corpus corpus)
{
    // Both rows fill the three grid columns. The first has a span of 2 and one cell; the second
    // skips one column and has two cells. The continued merge therefore falls in column 3, right
    // under the cell that starts it.
    corpus.add(
        R"(<w:document xmlns:w="w"><w:body><w:p><w:r><w:t>Текст</w:t></w:r></w:p><w:tbl><w:tblGrid>)"
        R"(<w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid><w:tr><w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr>)"
        R"(<w:p><w:r><w:t>Показатель</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:vMerge w:val="restart"/></w:tcPr>)"
        R"(<w:p><w:r><w:t>Итого</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:trPr><w:gridBefore w:val="1"/></w:trPr>)"
        R"(<w:tc><w:p><w:r><w:t>1</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr>)"
        R"(</w:tbl></w:body></w:document>)");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Exit code 2 means wrong usage and 1 means that a seed could not be made.
    if (argc != 2) {
        std::fputs("usage: fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The writers share this folder under different file names; it is removed with its contents
    // when main returns.
    QTemporaryDir scratch;
    // The first Error stops the run, and the seeds written before it stay in place.
    try {
        tables(Corpus(folder, "tables"), scratch.path());
        archives(Corpus(folder, "zip"), Corpus(folder, "archive"), scratch.path());
        workbooks(Corpus(folder, "workbook"), scratch.path());
        variables(Corpus(folder, "variables"), scratch.path());
        newerWorkbooks(Corpus(folder, "xlsx"));
        newerDocuments(Corpus(folder, "docx"));
        Corpus(folder, "rtf")
            .addTexts({R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fswiss Arial;}{\f1 Times New Roman;}})"
                       R"({\colortbl;\red31\green58\blue104;}\pard\f0\fs24\b Заголовок\b0\par)"
                       R"(\pard\f1\fs20\i курсив\i0  и \cf1 цвет\cf0 , \'c0\'e1\u1042?\par})",
                       "{\\rtf1 plain}"});
        // The target gives each text to all four parsers, so formulas, descriptors, masks and
        // links can share one list.
        Corpus(folder, "schemes")
            .addTexts({"3+4*5", "(3+4)*(5-6)/<2.5>", "3+4 {3>0 + 5#0 and calc_mark}", "№", "7", "Р01,5",
                       "N,16.2,.T.,Сред.ариф.,Последнее,2,.T.,.F.,12,ГМЗ,+999.90,Первое,7,", "+999.90", "9900",
                       "Р01,3,12", "РАСП,4,2", "БД,summa", "БДУ,{211},{01}", "вБДУ,{},{2}", "УСЛ,KOD,*",
                       "gspedizm.name", "*", "#"});
        // Here one seed holds several links, one to a line, among them incomplete ones such as
        // "T,,1".
        Corpus(folder, "links")
            .addTexts({"T,3,1\nT,4,2\nРАСП,3,1\nБД,summa", "A,5,3\nУСЛ,KOD,*\nРАБ,IM,0202\ngspedizm.name",
                       "БДУ,{211},{01}\nБДУк,{},{2}\nвБДУ,{212},{}\n*\n#", "T,,1\nGONE,3,1\nt, 3 , 4 ,5\n,"});
        Corpus(folder, "expression")
            .addTexts({"summa * 2 + kol", "IIF(pr, 'да', \"нет\")", "ALLTRIM(kod) $ 'x0102' .AND. dv >= {^2026-01-01}",
                       "SUBSTR(prim, 2, 3) + STR(m.year, 4)", "NOT .F. OR kol % 2 == 1", "2 ^ 10 ** 0.5",
                       "VAL('12.5') - ROUND(summa, 1)", "UPPER(LEFT(gsporg.kod, 2)) <> [AB]", ".NULL.", "{}"});
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
