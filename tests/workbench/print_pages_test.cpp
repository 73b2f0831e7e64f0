#include "support/basics.h"
#include "support/spreadsheets.h"
#include "workbench/print/assignment_sheet.h"

namespace kelmgz::test {
namespace {

using namespace workbench;

PrintLine textLine(const QString& text)
{
    return {.kind = PrintLine::Kind::Text, .text = text};
}

/// So many lines of text, a heading, two lines of captions, and a table of two rows.
PrintLayout tableAfter(int lines, const QString& mark)
{
    PrintLayout layout;
    layout.lines << textLine("Начало" + mark);
    for (int line = 2; line <= lines; ++line)
        layout.lines << textLine("Строка текста " + QString::number(line));
    layout.lines << PrintLine{.kind = PrintLine::Kind::Text, .text = "Раздел" + mark, .bold = true};
    layout.lines << textLine("Пояснение" + mark) << textLine("Подпись" + mark);
    PrintTable table;
    table.columns = {{.field = "c_2", .caption = "Шапка" + mark}, {.field = "c_3", .caption = "Значение"}};
    table.rows = {{Value("Первая" + mark), Value("1")}, {Value("Вторая" + mark), Value("2")}};
    layout.lines << PrintLine{.kind = PrintLine::Kind::Table, .table = table};
    return layout;
}

TEST(PrintedPages, AHeadingACaptionOrATableHeaderIsNeverLeftAtTheFootOfAPage)
{
    // Eleven sheets whose tables come one line lower each time, across the foot of the first page.
    constexpr int fewest = 34;
    constexpr int sheets = 11;
    TemporaryFolder folder;
    workbook::Workbook book;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QString mark = QString("Ж%1Ж").arg(sheet);
        renderLayout(book.addSheet(QString::number(sheet)), tableAfter(fewest + sheet, mark), 1, QDate(2026, 3, 5),
                     std::nullopt);
    }
    const QString path = folder.path("pages.xls");
    book.save(path);
    const QStringList pages =
        runProgram("pdftotext", {"-layout", convertWithOffice(path, "pdf"), "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), sheets);

    int splitTables = 0;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const QString mark = QString("Ж%1Ж").arg(sheet);
        const auto pageOf = [&](const QString& text) {
            for (qsizetype page = 0; page < pages.size(); ++page) {
                if (pages[page].contains(text + mark))
                    return page;
            }
            return qsizetype(-1);
        };
        const qsizetype caption = pageOf("Подпись");
        ASSERT_GE(caption, 0) << mark.toStdString();
        EXPECT_EQ(pageOf("Раздел"), caption) << mark.toStdString();
        EXPECT_EQ(pageOf("Пояснение"), caption) << mark.toStdString();
        EXPECT_EQ(pageOf("Шапка"), caption) << mark.toStdString();
        EXPECT_EQ(pageOf("Первая"), caption) << mark.toStdString();
        splitTables += pageOf("Начало") != caption;
    }
    // Some of the tables had to go to the next page; else the sheets did not reach the foot at all.
    EXPECT_GT(splitTables, 0);
}

} // namespace
} // namespace kelmgz::test
