#include "base/schema.h"
#include "base/schemes/scheme.h"
#include "platform/workbook/geometry.h"
#include "support/basics.h"
#include "support/program/made_scheme.h"
#include "support/spreadsheets.h"
#include "tools/print_templates.h"
#include "tools/starter_set.h"
#include "workbench/print/assignment_sheet.h"
#include "workbench/print/column_widths.h"
#include "workbench/sheet_layout.h"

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

/// A new institution's tables, made from the starter templates: names and codes in the first rows, the rest empty.
PrintLayout starterTables()
{
    PrintLayout layout;
    for (const tools::StarterScheme& starter : tools::starterSchemes()) {
        std::vector<Row> rows = starter.rows;
        for (size_t row = 0; row < std::min<size_t>(rows.size(), 2); ++row) {
            for (const QString field : {"c_2", "c_3", "c_8", "c_9"}) {
                if (rows[row].has(field) && rows[row].text(field).isEmpty())
                    rows[row].setCut(field,
                                     field == "c_2" ? "11787000301000101000" : "Показатель реализации программы");
            }
        }
        layout.lines << textLine(starter.scheme.text("im"));
        layout.lines << PrintLine{.kind = PrintLine::Kind::Table, .table = printTable(Scheme(starter.scheme), rows)};
    }
    return layout;
}

TEST(PrintedPages, TheStarterTablesOfANewInstitutionPrintWithNoWordOrCodeBroken)
{
    TemporaryFolder folder;
    workbook::Workbook book;
    renderLayout(book.addSheet("Задание"), starterTables(), 1, QDate(2026, 3, 5), std::nullopt);
    const QString path = folder.path("starter.xls");
    book.save(path);
    EXPECT_THAT(brokenWords(path), testing::IsEmpty());
}

TEST(PrintedPages, AnAmountIsNeverNarrowerThanItsColumnAndTheTypeGivesWayFirst)
{
    // One unit of width a character, at any size: "1 702 000,00" needs 12, the caption's longest word 6.
    const TextMeasure measure = [](const QString& text, double, bool) { return double(text.size()); };
    PrintTable table;
    table.columns = {{.field = "n_5", .caption = "Всего, руб.", .numeric = true},
                     {.field = "n_6", .caption = "Субсидии", .numeric = true}};
    table.rows = {{Value(Decimal(1702000)), Value(Decimal(5))}};
    EXPECT_EQ(tableWidths(table, 19, tableSize, measure), std::nullopt);
    EXPECT_EQ(tableWidths(table, 20, tableSize, measure), QList<int>({12, 8}));

    // Starter tables full of such amounts on a portrait page: the spreadsheet shows every one of them.
    PrintLayout layout = starterTables();
    for (PrintLine& line : layout.lines) {
        for (QList<Value>& row : line.table.rows) {
            for (qsizetype i = 0; i < line.table.columns.size(); ++i) {
                if (line.table.columns[i].numeric && line.table.columns[i].field != "i_1")
                    row[i] = Value(Decimal(1702000));
            }
        }
    }
    layout.settings = PrintSettings::of(Row(builtInSchema().table("ustprint").fields).set("orient", "1"));
    // The same under a layout that a user saved with narrow columns.
    Variables narrow;
    narrow.set("oExcel1_mem_kol", Decimal(8));
    for (int row = 1; row <= 400; ++row) {
        for (int column = 1; column <= 8; ++column)
            narrow.set(QString("oExcel1_mem_width%1%2").arg(row).arg(column), Decimal(2));
    }
    TemporaryFolder folder;
    for (const auto& saved : {std::optional<Variables>(), std::optional(narrow)}) {
        workbook::Workbook book;
        renderLayout(book.addSheet("Задание"), layout, 1, QDate(2026, 3, 5), saved);
        const QString path = folder.path(saved ? "narrow.xls" : "amounts.xls");
        book.save(path);
        const QString pages = runProgram("pdftotext", {convertWithOffice(path, "pdf"), "-"});
        EXPECT_TRUE(pages.contains("1,702,000.00")) << path.toStdString();
        EXPECT_FALSE(pages.contains("###")) << path.toStdString();
    }
}

TEST(PrintedPages, ThePageTurnsForWideTablesOnlyWhenTheSettingsLeaveItsOrientationEmpty)
{
    // The starter tables are too wide for a portrait page at any type.
    for (const auto& [orient, landscape] : {std::pair{"", true}, {"1", false}, {"2", true}, {"0", false}}) {
        PrintLayout layout = starterTables();
        Row settings(builtInSchema().table("ustprint").fields);
        settings.set("levo", Decimal::fromUnits(25, 1))
            .set("pravo", Decimal(1))
            .set("verh", Decimal(2))
            .set("niz", Decimal(2));
        layout.settings = PrintSettings::of(settings.set("orient", orient));
        workbook::Workbook book;
        renderLayout(book.addSheet("Задание"), layout, 1, QDate(2026, 3, 5), std::nullopt);
        EXPECT_EQ(book.sheet(1).page.landscape, landscape) << orient;
    }
}

TEST(PrintedPages, ATemplatesOwnRowsKeepTheirShareOfTheWidthOnWhateverColumnsTheTablesGiveTheSheet)
{
    const QString approval = "row\n%1 right wrap merge | УТВЕРЖДАЮ\n"
                             "row\n%1 right wrap merge | Руководитель органа, осуществляющего функции и полномочия "
                             "учредителя\n"
                             "row\n%1 right wrap merge | _____________  /_______________/\n";
    // The starter template's approval over its right columns, 22 to 36 of 36 equal ones; a user's template of eleven
    // columns, the first of them wide, with a number at the left and the approval over its last five columns.
    const std::vector<std::pair<QString, double>> templates{
        {"sheet Задание\n" + approval.arg("V:AJ"), 21.0 / 36},
        {"sheet Задание\ncolumns 30 4*10\nrow\nA | № 15\n" + approval.arg("G:K"), 50.0 / 70}};
    // A small table leaves the sheet fewer columns than the template has, the starter tables many more and landscape;
    // a kept layout has the eight columns that the user left.
    Variables kept;
    kept.set("oExcel1_mem_kol", Decimal(8));
    for (int row = 1; row <= 20; ++row) {
        for (int column = 1; column <= 8; ++column)
            kept.set(QString("oExcel1_mem_width%1%2").arg(row).arg(column), Decimal(column == 1 ? 30 : 8));
    }
    const std::vector<std::pair<PrintLayout, std::optional<Variables>>> prints{
        {tableAfter(1, "А"), std::nullopt}, {starterTables(), std::nullopt}, {tableAfter(1, "А"), kept}};
    TemporaryFolder folder;
    int printedCount = 0;
    for (const auto& [text, share] : templates) {
        for (const auto& [layout, savedLayout] : prints) {
            workbook::Workbook book = tools::workbookFromText(text);
            workbook::Sheet& sheet = book.sheet(1);
            const RenderedSheet rendered =
                renderLayout(sheet, layout, sheet.lastRow() + 2, QDate(2026, 3, 5), savedLayout);
            const QString path = folder.path(QString("template%1.xls").arg(++printedCount));
            book.save(path);
            const workbook::Workbook back = workbook::Workbook::load(path);
            const workbook::Sheet& printed = back.sheet(1);
            const std::string where = QString("%1 columns of %2").arg(rendered.columns).arg(text).toStdString();
            ASSERT_TRUE(printed.page.printArea) << where;
            const int right = printed.page.printArea->right;
            EXPECT_EQ(right, rendered.columns) << where;
            int found = 0;
            for (const workbook::Range& range : printed.merges()) {
                if (!printed.text(range.top, range.left).contains("УТВЕРЖДАЮ")
                    && !printed.text(range.top, range.left).contains("Руководитель"))
                    continue;
                ++found;
                EXPECT_EQ(range.right, right) << where;
                EXPECT_NEAR(columnsWidth(printed, 1, range.left - 1) / columnsWidth(printed, 1, right), share, 0.06)
                    << where;
            }
            EXPECT_EQ(found, 2) << where;
            EXPECT_EQ(printed.text(1, 1), text.contains("№") ? "№ 15" : "") << where;
            EXPECT_THAT(brokenWords(path), testing::IsEmpty()) << where;
        }
    }
}

/// Two tables whose columns want other widths, under a line of text.
PrintLayout twoTables()
{
    PrintLayout layout = tableAfter(1, "А");
    PrintTable table;
    table.columns = {{.field = "c_2", .caption = "Наименование показателя"},
                     {.field = "c_3", .caption = "Код"},
                     {.field = "n_4", .caption = "Значение", .numeric = true}};
    table.rows = {{Value("Доля обучающихся, освоивших программу"), Value("11787000301000101000"), Value(Decimal(98))}};
    layout.lines << PrintLine{.kind = PrintLine::Kind::Table, .table = table};
    return layout;
}

QList<double> widthsOf(const workbook::Sheet& sheet, int columns)
{
    QList<double> widths;
    for (int column = 1; column <= columns; ++column)
        widths << sheet.column(column).width;
    return widths;
}

TEST(PrintedPages, AKeptLayoutKeepsItsColumnsAndTheTablesLieOnThem)
{
    TemporaryFolder folder;
    // A layout kept from an earlier print, which did not say how many columns it kept: 36 of the same width, one made
    // wider by the user.
    Variables earlier;
    for (int row = 1; row <= 40; ++row) {
        for (int column = 1; column <= 36; ++column)
            earlier.set(QString("oExcel1_mem_width%1%2").arg(row).arg(column), Decimal(column == 2 ? 9 : 2));
    }
    workbook::Workbook book;
    workbook::Sheet& old = book.addSheet("1");
    const RenderedSheet onOld = renderLayout(old, twoTables(), 1, QDate(2026, 3, 5), earlier);
    EXPECT_EQ(onOld.columns, 36);
    QList<double> expected(36, 2);
    expected[1] = 9;
    EXPECT_EQ(widthsOf(old, 36), expected);
    EXPECT_LE(old.lastColumn(), 36);

    // A layout saved from a print of the new kind lays the next print out as it was.
    workbook::Workbook printedBook;
    workbook::Sheet& fresh = printedBook.addSheet("1");
    const RenderedSheet first = renderLayout(fresh, twoTables(), 1, QDate(2026, 3, 5), std::nullopt);
    const QString printed = folder.path("printed.xls");
    printedBook.save(printed);
    const QString kept = folder.path("kept.mem");
    ASSERT_TRUE(saveSheetLayout({printed, "zadanie.xlt", first.columns}, kept, [](int, double) {}));
    workbook::Workbook again;
    workbook::Sheet& next = again.addSheet("1");
    const RenderedSheet second = renderLayout(next, twoTables(), 1, QDate(2026, 3, 5), Variables::load(kept));
    EXPECT_EQ(second.columns, first.columns);
    EXPECT_EQ(widthsOf(next, second.columns), widthsOf(fresh, first.columns));
    const auto merges = [](const workbook::Sheet& sheet) {
        QStringList ranges;
        for (const workbook::Range& range : sheet.merges())
            ranges << QString("%1:%2-%3:%4").arg(range.top).arg(range.left).arg(range.bottom).arg(range.right);
        ranges.sort();
        return ranges;
    };
    EXPECT_EQ(merges(next), merges(fresh));
}

TEST(PrintedPages, SignaturesTakeTheirSharesOfTheWidthWithoutAnyTable)
{
    PrintLayout layout;
    layout.lines << textLine("Начало") << PrintLine{.kind = PrintLine::Kind::Signatures};
    layout.settings.signers = {{.position = "Директор", .name = "М.В. Орлова"}};
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("1");
    const RenderedSheet rendered = renderLayout(sheet, layout, 1, QDate(2026, 3, 5), std::nullopt);
    // The position over two tenths of the width, the signature over three, the name over two: all on the page.
    const auto right = [&](const QString& text) {
        for (const workbook::Range& range : sheet.merges()) {
            if (sheet.text(range.top, range.left) == text)
                return std::pair(range.right,
                                 columnsWidth(sheet, 1, range.right) / columnsWidth(sheet, 1, rendered.columns));
        }
        return std::pair(0, 0.0);
    };
    EXPECT_LE(right("М.В. Орлова").first, rendered.columns);
    EXPECT_NEAR(right("Директор").second, 0.2, 0.01);
    EXPECT_NEAR(right("М.В. Орлова").second, 0.7, 0.01);
}

/// A name in column B, amounts in C to J, and one more amount in K; each row names its amounts by column number.
PrintTable amountsThroughK(const std::vector<std::pair<QString, std::map<int, qint64>>>& rows)
{
    PrintTable table;
    table.columns << PrintColumn{.field = "c_2", .caption = "Наименование"};
    for (int number = 3; number <= 11; ++number)
        table.columns << PrintColumn{
            .field = "n_" + QString::number(number), .caption = "Графа " + QString::number(number), .numeric = true};
    for (const auto& [name, amounts] : rows) {
        QList<Value> values{name.isNull() ? Value() : Value(name)};
        for (int number = 3; number <= 11; ++number)
            values << Value(Decimal(amounts.contains(number) ? amounts.at(number) : 0));
        table.rows.push_back(values);
    }
    return table;
}

/// The row of the sheet where a cell shows the text; 0 when none does.
int rowOf(const workbook::Sheet& sheet, const QString& text)
{
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        for (int column = 1; column <= sheet.lastColumn(); ++column) {
            if (sheet.value(row, column).toText() == text)
                return row;
        }
    }
    return 0;
}

TEST(PrintedPages, BelowTheFirstTextRowsThatShowNothingInTheFirstTenColumnsAreLeftOut)
{
    const PrintTable table =
        amountsThroughK({{"Первая", {}}, {{}, {}}, {"   ", {{5, 0}}}, {{}, {{11, 42}}}, {{}, {{7, 13}}}, {{}, {}}});
    PrintLayout layout;
    layout.lines << PrintLine{.kind = PrintLine::Kind::Empty} << textLine("Начало")
                 << PrintLine{.kind = PrintLine::Kind::Table, .table = table}
                 << PrintLine{.kind = PrintLine::Kind::Empty} << textLine(" ");
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("1");
    const RenderedSheet rendered = renderLayout(sheet, layout, 1, QDate(2026, 3, 5), std::nullopt);

    // The empty row above the first text stays; of the table, the name and the amount in J stay, the rows of blanks
    // and zeros go, and so does the row whose only amount lies in K; no empty row is left under the table.
    EXPECT_EQ(rowOf(sheet, "Начало"), 2);
    EXPECT_EQ(rowOf(sheet, "Наименование"), 3);
    EXPECT_EQ(rowOf(sheet, "Первая"), 4);
    EXPECT_EQ(rowOf(sheet, "13"), 5);
    EXPECT_EQ(rowOf(sheet, "42"), 0);
    EXPECT_EQ(rendered.lastRow, 5);
    EXPECT_EQ(sheet.lastRow(), 5);
    EXPECT_EQ(sheet.page.printArea->bottom, 5);
}

/// So many lines of text, then an appendix's first line.
PrintLayout appendixAfter(int lines, const QString& appendix)
{
    PrintLayout layout;
    for (int line = 1; line <= lines; ++line)
        layout.lines << textLine("Строка " + QString::number(line));
    layout.lines << PrintLine{.text = appendix, .appendix = true} << textLine("к заданию");
    return layout;
}

TEST(PrintedPages, ARowThatNamesAnAppendixBelowTheTwentiethBeginsAPageAndTheSheetPrintsWhole)
{
    struct Case {
        const char* what;
        PrintLayout layout;
        int breakRow; ///< 0: none
    };
    PrintLayout table = appendixAfter(22, "Расчет");
    table.lines.insert(21, PrintLine{.kind = PrintLine::Kind::Table,
                                     .table = amountsThroughK({{"Первая", {}}, {"Приложение 2 к приказу", {}}})});
    PrintLayout removed = appendixAfter(18, "Приложение № 1");
    for (int line = 0; line < 3; ++line)
        removed.lines.insert(10, PrintLine{.kind = PrintLine::Kind::Empty});
    PrintLayout heading = appendixAfter(24, "Расчет");
    heading.lines[22].text = "Приложение к разделу";
    const std::vector<Case> cases = {
        {"the 21st row", appendixAfter(20, "ПРИЛОЖЕНИЕ № 1"), 21},
        {"the 20th row", appendixAfter(19, "Приложение № 1"), 0},
        {"an appendix's line without the word", appendixAfter(30, "Расчет субсидии"), 0},
        {"a line of text that is no appendix's", heading, 0},
        {"the first column of a table", table, 24},
        {"below rows that were left out", removed, 19},
    };
    for (const Case& test : cases) {
        workbook::Workbook book;
        workbook::Sheet& sheet = book.addSheet("1");
        const RenderedSheet rendered = renderLayout(sheet, test.layout, 1, QDate(2026, 3, 5), std::nullopt);
        std::vector<int> breaks;
        for (int row = 1; row <= rendered.lastRow; ++row) {
            if (sheet.rowFormat(row).startsPage)
                breaks.push_back(row);
        }
        if (test.breakRow > 0) {
            EXPECT_THAT(breaks, testing::Contains(test.breakRow)) << test.what;
            EXPECT_FALSE(sheet.page.printArea) << test.what;
        } else {
            EXPECT_THAT(breaks, testing::IsEmpty()) << test.what;
            EXPECT_TRUE(sheet.page.printArea) << test.what;
        }
    }
}

TEST(PrintedPages, AmountsOfATablesFirstTenColumnsStandInTheMiddleOfTheirCells)
{
    PrintLayout layout;
    layout.lines << textLine("Начало")
                 << PrintLine{.kind = PrintLine::Kind::Table,
                              .table = amountsThroughK({{"Строка", {{3, 7}, {10, 1234567890123}, {11, 9}}}})};
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("1");
    renderLayout(sheet, layout, 1, QDate(2026, 3, 5), std::nullopt);
    const int row = rowOf(sheet, "Строка");
    ASSERT_GT(row, 0);
    const auto styleOf = [&](const QString& text) {
        for (int column = 1; column <= sheet.lastColumn(); ++column) {
            if (sheet.value(row, column).toText() == text)
                return sheet.style(row, column);
        }
        ADD_FAILURE() << text.toStdString();
        return workbook::Style();
    };
    const auto middle = [&](const QString& text) {
        return std::pair(styleOf(text).horizontal, styleOf(text).vertical)
               == std::pair(workbook::Horizontal::Centre, workbook::Vertical::Centre);
    };
    EXPECT_TRUE(middle("7"));
    // An amount too long for a number is shown as a text, in the middle too.
    EXPECT_TRUE(middle("1234567890123"));
    EXPECT_EQ(styleOf("1234567890123").numberFormat, "@");
    EXPECT_EQ(styleOf("9").horizontal, workbook::Horizontal::Right);
    EXPECT_EQ(styleOf("Строка").horizontal, workbook::Horizontal::Left);
}

TEST(PrintedPages, NeighboursThatBeginWithTheSameWordsStandUnderThatPhraseInEitherOrder)
{
    const struct {
        const char* captions[2];
        bool twoRows;
        const char* expected; ///< top/sub of both columns
    } cases[] = {
        {{"Сумма 2026", "Сумма"}, true, "Сумма/2026 Сумма/"},
        {{"Сумма", "Сумма 2026"}, true, "Сумма/ Сумма/2026"},
        {{"Доля  в процентах", "Доля в рублях"}, true, "Доля/в процентах Доля/в рублях"},
        {{"План", "Факт"}, false, "План/ Факт/"},
    };
    for (const auto& [captions, twoRows, expected] : cases) {
        Row scheme = schemeWith("T", {"", ""});
        scheme.set("c_3", captions[0]).set("c_4", captions[1]);
        const PrintTable table = printTable(Scheme(scheme), {});
        ASSERT_EQ(table.columns.size(), 4);
        QStringList shown;
        for (const PrintColumn& column : table.columns.sliced(2))
            shown << column.top + '/' + column.sub;
        EXPECT_EQ(shown.join(' '), expected) << captions[0];
        EXPECT_EQ(table.twoRowHeader, twoRows) << captions[0];
    }
}

/// A table under one line of text: a key column, a second text column and an amount, the first two grouped.
PrintLayout groupedTable(int gridMode, std::vector<QList<Value>> rows)
{
    PrintTable table{.gridMode = gridMode, .rows = std::move(rows)};
    table.columns = {{.field = "c_2", .caption = "Код", .grouped = true},
                     {.field = "c_3", .caption = "Содержание", .grouped = true},
                     {.field = "n_4", .caption = "Сумма", .numeric = true}};
    PrintLayout layout;
    layout.lines << textLine("Таблица") << PrintLine{.kind = PrintLine::Kind::Table, .table = table};
    return layout;
}

/// Row 3 is the header, rows 4 on the data.
constexpr int firstDataRow = 3;

std::vector<QList<Value>> twoGroups()
{
    return {{Value("А"), Value("первый"), Value(Decimal(1))},
            {Value(""), Value("второй"), Value(Decimal(2))},
            {Value(""), Value(""), Value(Decimal(3))},
            {Value("Б"), Value("третий"), Value(Decimal(4))}};
}

/// The merges of the table's data rows that span several rows, as "row:column-row:column".
QStringList downMerges(const workbook::Sheet& sheet)
{
    QStringList merges;
    for (const workbook::Range& range : sheet.merges()) {
        if (range.top >= firstDataRow && range.bottom > range.top)
            merges << QString("%1:%2-%3:%4").arg(range.top).arg(range.left).arg(range.bottom).arg(range.right);
    }
    merges.sort();
    return merges;
}

TEST(PrintedGroups, ModesOneAndTwoMergeEveryGroupedColumnWithItsTextsAndModeThreeTheFirst)
{
    for (const int mode : {1, 2}) {
        workbook::Workbook book;
        workbook::Sheet& sheet = book.addSheet("1");
        renderLayout(sheet, groupedTable(mode, twoGroups()), 1, QDate(2026, 3, 5), std::nullopt);
        const QStringList merges = downMerges(sheet);
        // Two columns merged over the first group's three rows; the amounts stay one per row.
        ASSERT_EQ(merges.size(), 2) << mode << merges.join(' ').toStdString();
        const auto top = merges[0].section(':', 0, 0).toInt();
        EXPECT_EQ(merges[0].section('-', 1).section(':', 0, 0).toInt(), top + 2);
        const int code = merges[0].section(':', 1, 1).section('-', 0, 0).toInt();
        const int content = merges[1].section(':', 1, 1).section('-', 0, 0).toInt();
        EXPECT_EQ(sheet.text(top, code), "А \n");
        EXPECT_EQ(sheet.text(top, content), "первый \nвторой \n");
        EXPECT_EQ(sheet.text(top + 1, content), "");
        EXPECT_EQ(sheet.text(top + 3, content), "третий");
    }
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("3");
    renderLayout(sheet, groupedTable(3, twoGroups()), 1, QDate(2026, 3, 5), std::nullopt);
    const QStringList merges = downMerges(sheet);
    ASSERT_EQ(merges.size(), 1) << merges.join(' ').toStdString();
    const int top = merges[0].section(':', 0, 0).toInt();
    const auto columnOf = [&](const QString& text) {
        for (int column = 1; column <= sheet.lastColumn(); ++column) {
            if (sheet.value(top, column).toText() == text)
                return column;
        }
        return 0;
    };
    // The lines between the group's rows are gone in the grouped columns and stay under the amounts.
    EXPECT_EQ(sheet.style(top, columnOf("первый")).bottom.line, workbook::Line::None);
    EXPECT_EQ(sheet.style(top + 1, columnOf("первый")).top.line, workbook::Line::None);
    EXPECT_EQ(sheet.style(top, columnOf("1")).bottom.line, workbook::Line::Thin);
}

TEST(PrintedGroups, TheLastRowOfAGroupGoesWhenItsMergedTextWasAllItShowed)
{
    // The middle row shows its text until the group is merged at its last row; the last row then shows nothing.
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet("1");
    renderLayout(sheet,
                 groupedTable(1, {{Value("А"), Value("первый"), Value(Decimal(1))},
                                  {Value(""), Value("второй"), Value(Decimal(0))},
                                  {Value(""), Value("третий"), Value(Decimal(0))}}),
                 1, QDate(2026, 3, 5), std::nullopt);
    const QStringList merges = downMerges(sheet);
    ASSERT_EQ(merges.size(), 2) << merges.join(' ').toStdString();
    const int top = merges[0].section(':', 0, 0).toInt();
    EXPECT_EQ(merges[0].section('-', 1).section(':', 0, 0).toInt(), top + 1);
    const int content = merges[1].section(':', 1, 1).section('-', 0, 0).toInt();
    EXPECT_EQ(sheet.text(top, content), "первый \nвторой \nтретий \n");
    EXPECT_EQ(sheet.lastRow(), top + 1);
}

TEST(PrintedGroups, ContinuationRowsFoldIntoTheirKeyRowUpTo300Characters)
{
    const QString long1(200, u'а');
    const QString long2(120, u'б');
    PrintTable table = groupedTable(2, {{Value("1"), Value("Имя"), Value("начало"), Value(Decimal(1))},
                                        {Value(""), Value(""), Value("продолжение"), Value(Decimal(2))},
                                        {Value(""), Value(""), Value(long1), Value(Decimal(3))},
                                        {Value(""), Value(""), Value(long2), Value(Decimal(4))},
                                        {Value("2"), Value("Другое"), Value("конец"), Value(Decimal(5))}})
                           .lines[1]
                           .table;
    table.columns.prepend({.field = "i_1", .caption = "№", .numeric = true});
    foldContinuations(table);
    // The key row takes the texts of the rows under it while its text stays within 300 characters; the text that
    // would pass them starts a printed row of its own.
    ASSERT_EQ(table.rows.size(), 3U);
    EXPECT_EQ(table.rows[0][2].toText(), "начало\nпродолжение\n" + long1);
    EXPECT_EQ(table.rows[1][2].toText(), long2);
    EXPECT_EQ(table.rows[1][3].number(), Decimal(4));
    EXPECT_EQ(table.rows[2][1].toText(), "Другое");
}

} // namespace
} // namespace kelmgz::test
