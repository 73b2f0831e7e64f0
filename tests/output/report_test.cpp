/*
 * Builds reports with e_report, from a template workbook or from columns and groups added in code,
 * and checks the rows after their formulas are calculated. The fixture's four records give the
 * expected sums. A template is written as text, made into a workbook, saved and read by the
 * report, which hands its result to the desktop or refuses with a notice.
 */
#include "fixture.h"
#include "output/report/e_report.h"

#include <QImage>

namespace kelmgz::test {
namespace {

using namespace output;
using namespace workbook;
using testing::ElementsAre;

// Column A holds the marks of the bands and is not printed. Marks and fields match in any case, as
// GROUP and group or N* and the field n show. n2 is no field: column D gets its values from the
// formula with n*2 below. nosuch is unknown, so column E keeps its heading over empty cells.
constexpr auto groupedTemplate = R"(
sheet Свод
page landscape
columns 10 30 12 12 12
row
B size=14 bold | $'Итоги ' + zag
row
row 20
A | pghead
B | Учреждение
C | Цена, $
D | Вдвое
E | Нет
row
A | GROUP
B fill=36 | 'Область ' + region
C | region
row
A | group
B | district
C | district
row
A | Detal
B | im*
C format=0.00 | N*
D | n2
E | nosuch*
row
C | x
D | x
row
D | если(n>0; n*2; 0)
row
row
A | END
C | Подпись
)";

class Report : public OutputTest {
protected:
    bool run(const Workbook& shablon)
    {
        shablon.save(folder.path("shablon.xls"));
        return report().report(folder.path("shablon.xls"));
    }

    // The callback supplies names that are no fields of the data, such as zag in the title, which
    // becomes Итоги года.
    e_report report()
    {
        return *e_report::Init(desktop, data, folder.path("work/x.xls"), [](const QString&) { return Value("года"); });
    }

    DataTable data{DataTable::withFields({"region", "district", "im", "n"}).fields,
                   {{"А", "р1", "a", "1.5"_dec}, {"А", "р1", "b", 0}, {"А", "р2", "c", 10}, {"Б", "р2", "d", 100}}};
};

TEST_F(Report, ATemplateGivesNestedGroupsWithLiveSums)
{
    Workbook shablon = tools::workbookFromText(groupedTemplate);
    QImage(8, 8, QImage::Format_Mono).save(folder.path("seal.png"));
    // A picture above the bands stays in its row, while one below them moves down with the added
    // rows, here from 10 to 14.
    for (const int row : {1, 10})
        shablon.sheet(1).pictures.emplace_back(Picture::load(folder.path("seal.png"))).corner = {row, 3};
    ASSERT_TRUE(run(shablon));

    // р2 occurs in both regions and must form two groups, with 10 and 100. Sums add up the
    // records: 1.5, 0 and 10 give 11.5 for А, and with the 100 of Б the total is 111.5.
    EXPECT_THAT(calculatedRows(desktop.documents[0]),
                ElementsAre("Итоги года", "", "Учреждение|Цена, $|Вдвое|Нет", "Область А|11.5|23", "р1|1.5|3",
                            "a|1.5|3", "b||0", "р2|10|20", "c|10|20", "Область Б|100|200", "р2|100|200", "d|100|200",
                            "ИТОГО|111.5|223", "", "|Подпись"));
    const Workbook book = shown();
    const Sheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.name, "Свод");
    EXPECT_TRUE(sheet.page.landscape && sheet.page.titleRows->top == 3 && sheet.style(1, 1).font.size == 14);
    EXPECT_EQ((QList{sheet.style(4, 4).fill.colour, sheet.style(5, 1).fill.colour}), (QList{36, 15}));
    EXPECT_EQ(sheet.style(6, 2).numberFormat, "## ### ### ##0.00");
    ASSERT_EQ(sheet.pictures.size(), 2U);
    EXPECT_EQ((QList{sheet.pictures[0].corner.row, sheet.pictures[1].corner.row}), (QList{1, 14}));
}

TEST_F(Report, TotalsHoldWithoutRowsWithoutGroupsAndWithVeryManyGroups)
{
    const auto lastRows = [&](bool grouped) {
        e_report made = report();
        made.add_column({.name = "im*", .header = "Имя"});
        made.add_column({.name = "n*", .header = "Сумма", .summed = true});
        made.add_value({.row = {1, true}, .column = {-1, true}, .value = "под"});
        if (grouped)
            made.add_group({"im", "im"});
        made.make_report();
        return calculatedRows(desktop.documents.last()).last(3);
    };
    EXPECT_THAT(lastRows(false), ElementsAre("d|100", "ИТОГО|111.5", "под"));
    data.rows.clear();
    EXPECT_THAT(lastRows(true), ElementsAre("Имя|Сумма", "ИТОГО|0", "под"));
    // Each number is a group of its own, and the total is 2000 * 2001 / 2 = 2001000.
    for (int number = 1; number <= 2000; ++number)
        data.rows.push_back({"", "", QString::number(number), number});
    EXPECT_THAT(lastRows(true), ElementsAre("2000|2000", "ИТОГО|2001000", "под"));
}

TEST_F(Report, TheColumnOfASumIsWideEnoughForItsTotals)
{
    // Each amount fits a column of 10 digits; their total, bold and one group of digits longer, does not.
    data.rows = {{"А", "р1", "a", 600000}, {"А", "р1", "b", 600000}, {"Б", "р2", "c", 600000}};
    e_report made = report();
    made.add_column({.name = "im*", .header = "Имя"});
    made.add_column({.name = "n*", .header = "Сумма", .width = 4, .summed = true, .numberFormat = "#,##0.00"});
    made.add_group({"region", "region"});
    made.make_report();

    // Whether a number fits its column shows only when the sheet is drawn, as ### in place of the
    // digits. So the report is converted to PDF and its text searched.
    const QString pages = runProgram("pdftotext", {convertWithOffice(desktop.documents.last(), "pdf"), "-"});
    for (const QString shown : {"600,000.00", "1,200,000.00", "1,800,000.00"})
        EXPECT_TRUE(pages.contains(shown)) << shown.toStdString() << '\n' << pages.toStdString();
    EXPECT_FALSE(pages.contains("###")) << pages.toStdString();
}

TEST_F(Report, AFaultyTemplateBuildsNothing)
{
    const std::pair<const char*, const char*> cases[] = {{"A | pghead", "Не найден заголовок страницы !!!"},
                                                         {"A | Detal", "Не найдена полоса detal !!!"},
                                                         {"B | Учреждение", "В шаблоне не обнаружено колонок !!!"},
                                                         {"A | END", "Не найдена граница отчета !!!"}};
    // Each case takes one line out of the good template. Without the first heading no column is
    // found at all, although C to E still have theirs.
    for (const auto& [line, notice] : cases) {
        EXPECT_FALSE(run(tools::workbookFromText(QString(groupedTemplate).remove(line))));
        EXPECT_EQ(desktop.takeNotices().last(), notice);
    }
    // The formula is left with an unfinished product. This raises an error, whereas a missing band
    // gives a notice and false.
    EXPECT_THAT(errorOf([&] { run(tools::workbookFromText(QString(groupedTemplate).replace("n*2", "n*"))); }),
                HasText("Ошибка в формуле"));
    EXPECT_TRUE(desktop.documents.isEmpty());
}

} // namespace
} // namespace kelmgz::test
