#include "exchange/import/descriptions.h"
#include "exchange/import/import_rows.h"
#include "exchange/import/service_lists.h"
#include "platform/files/file_system.h"
#include "support/basics.h"
#include "support/spreadsheets.h"

#include <QFile>

namespace kelmgz::test {
namespace {

using namespace exchange;
using testing::ElementsAre;

/// A table with a cell merged down, one merged across and Cyrillic texts, as a web page for the office suite.
const QByteArray page = R"(<html><head><meta charset="utf-8"></head><body><table border="1">
<tr><td rowspan="2">Наименование</td><td colspan="2">Сумма</td></tr>
<tr><td>план</td><td>факт</td></tr>
<tr><td>Школа №1</td><td>100</td><td>200.50</td></tr>
<tr><td>Детский сад «Ромашка»</td><td>300</td><td>400</td></tr>
<tr><td>Итого</td><td>400</td><td>600.50</td></tr>
</table></body></html>)";

/// The same table, written by another program.
const QString xlwtScript = R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Лист1')
sheet.write_merge(0, 1, 0, 0, 'Наименование')
sheet.write_merge(0, 0, 1, 2, 'Сумма')
sheet.write(1, 1, 'план')
sheet.write(1, 2, 'факт')
for row, values in enumerate([('Школа №1', 100, 200.5), ('Детский сад «Ромашка»', 300, 400), ('Итого', 400, 600.5)]):
    for column, value in enumerate(values):
        sheet.write(row + 2, column, value)
book.save(sys.argv[1])
)";

Layout targetLayout()
{
    return {Field::numeric("i_1", 7), Field::character("c_2", 100), Field::character("c_3", 100),
            Field::character("c_4", 100)};
}

std::vector<MappingRow> threeColumns()
{
    return {{1, "2", 1, "", "C_2"}, {2, "3", 2, "", "C_3"}, {3, "4", 3, "", "C_4"}};
}

QStringList texts(const Table& table)
{
    QStringList rows;
    table.scan([&](const Row& row) {
        QStringList values;
        for (const Field& field : table.layout().fields())
            values << row.value(field.name).toText().trimmed();
        rows << values.join('|');
    });
    return rows;
}

/// What the import makes of a file, read as the description of its kind says.
QStringList imported(const QString& path)
{
    RawRows raw;
    if (path.endsWith(".xls") || path.endsWith(".xlsx")) {
        raw = readSheetRows(documents::readSpreadsheet(path), {.type = "Excel"}, 20);
    } else {
        // A document's rows all come; this description starts where a spreadsheet's does.
        raw = readDocumentRows(documents::readDocumentTables(path), {.type = "Word", .begin = {2}, .end = {5}});
    }
    cleanRows(raw);
    return texts(mapRows(raw, placeColumns(threeColumns(), targetLayout())));
}

TEST(DocumentImport, OneTableReadsAlikeFromAllFiveFormatsOfTwoPrograms)
{
    TemporaryFolder folder;
    const QString source = folder.write("table.html", page);
    const QString ours = folder.path("xlwt.xls");
    runPython(xlwtScript, {ours});
    const QStringList files{
        ours,
        convertWithOffice(ours, "xls:MS Excel 97"),
        convertWithOffice(ours, "xlsx:Calc MS Excel 2007 XML"),
        convertWithOffice(source, "docx:MS Word 2007 XML"),
        convertWithOffice(source, "doc:MS Word 97"),
        convertWithOffice(source, "rtf:Rich Text Format"),
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // The covered cells of a merge repeat its text; numbers lose ".00" and keep other decimals.
        EXPECT_THAT(imported(file), ElementsAre("Наименование|план|факт|1", "Школа №1|100|200.50|2",
                                                "Детский сад «Ромашка»|300|400|3", "Итого|400|600.50|4"));
    }
}

} // namespace
} // namespace kelmgz::test

namespace kelmgz::test {
namespace {

using namespace exchange;
using documents::CellKind;
using documents::SheetTable;
using testing::ElementsAre;

SheetTable sheetOf(const std::vector<std::vector<std::variant<QString, double>>>& rows)
{
    SheetTable sheet;
    for (int row = 1; const auto& cells : rows) {
        for (int column = 1; const auto& value : cells) {
            if (const auto* text = std::get_if<QString>(&value); text && !text->isEmpty())
                sheet.set(row, column, {CellKind::Text, *text});
            else if (const auto* number = std::get_if<double>(&value))
                sheet.set(row, column, {CellKind::Number, {}, *number});
            ++column;
        }
        ++row;
    }
    return sheet;
}

QStringList firstColumns(const Table& table, int count = 2)
{
    QStringList rows;
    table.scan([&](const Row& row) {
        QStringList values;
        for (int column = 0; column < count; ++column)
            values << row.value(column).toText().trimmed();
        rows << values.join('|');
    });
    return rows;
}

TEST(DocumentImport, CleaningDropsControlsPointZerosAndDoubleBlanks)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"  1234.00 ", "1234"}, {"12.005", "12.005"},   {"1.000.00", "1.000.00"},
        {"a\u00A0b\tc", "abc"}, {"a    b  c", "a b c"}, {QString("x\x01\x1Fy"), "xy"},
    };
    for (const auto& [text, cleaned] : cases)
        EXPECT_EQ(cleanText(text), cleaned) << text.toStdString();
}

TEST(DocumentImport, TheRowsAreCleanedAsEachOfTheirTextsIs)
{
    // The numbers of a sheet come with ".00"; trimming takes every kind of blank off, not only the plain one.
    const std::vector<std::pair<QString, QString>> cases{
        {"1234.00", "1234"},      {"-0.00", "-0"},
        {"12 .00", "12 "},        {"1.5.00", "1.5.00"},
        {"\u30005.00", "5"},      {"5.00\u3000", "5.00\u3000"},
        {"Школа №1", "Школа №1"}, {"a\u00A0b\tc", "abc"},
        {"a  b", "a b"},          {" x", "x"},
    };
    RawRows raw;
    for (const auto& [text, cleaned] : cases) {
        EXPECT_EQ(cleanText(text), cleaned) << text.toStdString();
        raw.append({text});
    }
    cleanRows(raw);
    for (int row = 0; row < raw.count(); ++row)
        EXPECT_EQ(raw.text(row, 1), cases[row].second) << cases[row].first.toStdString();
}

TEST(DocumentImport, ASheetIsReadFromItsBeginWithARowOfLabelsAndEndsWhereTheDescriptionSays)
{
    const SheetTable sheet =
        sheetOf({{"Отчёт"}, {"Шапка"}, {"Начало"}, {"один", 0.125}, {"два", 1234.0}, {"Конец"}, {"после"}});
    // Without a begin the first row is never read, and the first record is the blank one of the labels.
    const auto read = [&](const Description& description) {
        RawRows rows = readSheetRows(sheet, description, 3);
        cleanRows(rows);
        return rows;
    };
    RawRows plain = read({});
    EXPECT_THAT(firstColumns(plain.toTable()), ElementsAre("|", "Шапка|", "Начало|", "один|0.13", "два|1234"));
    EXPECT_EQ(plain.unread, 2);
    // A begin and an end by key word; the end row counts rows of the prepared sheet. What lies below an end that
    // the description sets is left out on purpose and counts as nothing unread.
    RawRows keyed = read({.begin = {0, 1, "НАЧАЛО"}, .end = {0, 1, "конец"}});
    EXPECT_THAT(firstColumns(keyed.toTable()), ElementsAre("|", "Начало|", "один|0.13", "два|1234", "Конец|"));
    EXPECT_EQ(keyed.unread, 0);
    RawRows numbered = read({.begin = {4}, .end = {3}});
    EXPECT_THAT(firstColumns(numbered.toTable()), ElementsAre("|", "один|0.13", "два|1234"));
    EXPECT_EQ(numbered.unread, 0);
    // An end key that the sheet lacks leaves the guessed end, and what lies below it is told.
    EXPECT_EQ(read({.end = {0, 1, "нет такого"}}).unread, 2);
}

TEST(DocumentImport, TheWarningAboutUnreadRowsCountsThemInRussian)
{
    const std::vector<std::pair<int, QString>> cases{
        {1, "1 строка ниже конца чтения не импортирована."},   {3, "3 строки ниже конца чтения не импортированы."},
        {5, "5 строк ниже конца чтения не импортированы."},    {11, "11 строк ниже конца чтения не импортированы."},
        {21, "21 строка ниже конца чтения не импортирована."}, {112, "112 строк ниже конца чтения не импортированы."},
    };
    for (const auto& [count, told] : cases)
        EXPECT_EQ(unreadRowsWarning(count),
                  "Прочитаны не все строки листа: ещё " + told + "\nУкажите конец таблицы в описании формы.");
}

TEST(DocumentImport, ADocumentSkipsTablesOfFourRowsAndIsCutByItsKeyWords)
{
    const std::vector<documents::TextTable> tables{
        {{"a"}, {"b"}, {"c"}, {"d"}},
        {{"Итого\r\x07"}, {"Начало"}, {"x", "1"}, {"y", "2"}, {"Конец"}, {"z"}},
    };
    EXPECT_THAT(firstColumns(readDocumentRows(tables, {}).toTable()),
                ElementsAre("Итого|", "Начало|", "x|1", "y|2", "Конец|", "z|"));
    EXPECT_THAT(firstColumns(readDocumentRows(tables, {.begin = {0, 1, "Начало"}, .end = {0, 1, "Конец"}}).toTable()),
                ElementsAre("Начало|", "x|1", "y|2", "Конец|"));
    // A begin without an end cuts nothing.
    EXPECT_EQ(readDocumentRows(tables, {.begin = {3}}).count(), 6);
    EXPECT_EQ(readDocumentRows({tables[0]}, {}).count(), 0);
}

TEST(DocumentImport, TheMappingRefusesWhatItCannotPlace)
{
    const Layout target{Field::numeric("i_1", 7), Field::character("c_2", 50), Field::numeric("n_3", 10, 2)};
    const auto refusal = [&](const std::vector<MappingRow>& mapping) {
        return errorOf([&] { placeColumns(mapping, target); });
    };
    EXPECT_EQ(refusal(defaultMapping()), "Ошибка в описании формы.");
    EXPECT_EQ(refusal({{1, "2", 101, "", "C_2"}}), "Ошибка в описании формы.");
    EXPECT_EQ(refusal({{1, "9", 2, "", "C_9"}, {2, "РП", 3, "", "rasdr"}}), "Колонки не выбраны.");
    // A text target that the table has as a number column feeds it.
    const auto placed = placeColumns({{1, "3", 2, "", "C_3"}, {2, "1", 1, "", "C_1"}}, target);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].name, "N_3");
    EXPECT_TRUE(placed[1].isRowNumber);
}

TEST(DocumentImport, ANumberThatDoesNotFitIsRefusedNotReadAsAnother)
{
    EXPECT_EQ(numberOfText("1 234,56"), "1234.56"_dec);
    EXPECT_EQ(numberOfText("12 шт."), 12);
    EXPECT_EQ(numberOfText("2e3 руб."), 2000);
    EXPECT_EQ(numberOfText("итого"), 0);
    for (const QString& text : {QString(40, '7'), QString("1e40"), QString("1e40 руб.")})
        EXPECT_EQ(errorOf([&] { numberOfText(text); }), "Слишком большое число.") << qPrintable(text);
}

TEST(DocumentImport, RowsAreKeptWhenTheyHoldAValueAndMayFollowTheTargetsOwn)
{
    RawRows raw;
    for (const QStringList& cells : {QStringList{"", ""}, {"5", "Первая"}, {"0", ""}, {"", "Вторая"}, {"x", "12,5"}})
        raw.append(cells);
    const Layout target{Field::numeric("i_1", 7), Field::character("c_2", 50), Field::character("c_9", 5)};
    const std::vector<MappingRow> mapping{{1, "1", 1, "", "I_1"}, {2, "2", 2, "", "C_2"}};
    EXPECT_THAT(texts(mapRows(raw, placeColumns(mapping, target))), ElementsAre("5|Первая", "0|Вторая", "0|12,5"));

    Table own = Table::inMemory(target);
    own.append(own.blankRow().set("i_1", 7).set("c_2", "Своя").set("c_9", "к"));
    own.markDeleted(own.append(own.blankRow().set("c_2", "Удалённая")));
    EXPECT_THAT(texts(mapRows(raw, placeColumns(mapping, target), &own)),
                ElementsAre("1|Своя|к", "2|Первая|", "3|Вторая|", "4|12,5|"));
}

TEST(DocumentImport, AccountStatementsCarryTheAccountAndItsOrganisation)
{
    RawRows raw;
    for (const char* text : {"Шапка", "по лицевому счету №03.001.1 за май", "", "Школа №5", "платёж",
                             "по лицевому счету №04.002 за июнь", "платёж"})
        raw.append({text});
    processStatements(raw);
    EXPECT_THAT(firstColumns(raw.toTable()), ElementsAre("Шапка|", "03.001.1|", "03.001.1|", "03.001.1|Школа №5",
                                                         "03.001.1|Школа №5", "04.002|Школа №5", "04.002|платёж"));
}

class Descriptions : public testing::Test {
protected:
    QString nvers(const QString& name) { return folder.path("nvers/" + name); }

    TemporaryFolder folder;
};

TEST_F(Descriptions, AMissingTableIsMadeWithTheDescriptionOfOurGridExport)
{
    makeFolder(folder.path("nvers"));
    Table::create(nvers("xl_compv.dbf"), mappingLayout()).append(Table::open(nvers("xl_compv.dbf")).blankRow());
    DescriptionTables tables = DescriptionTables::open(folder.path());
    EXPECT_EQ(findDescription(tables.xl_setv, 1)->name, "Tаблица, сформированная кнопкой <Exl>");
    const auto mapping = mappingOf(tables.xl_compv, 1);
    ASSERT_EQ(mapping.size(), 20u);
    EXPECT_EQ(mapping[19].target, "C_20");
    EXPECT_EQ(mapping[19].column, 20);
    EXPECT_THAT(readWithDbfread(nvers("xl_setv.dbf"), {"ident", "tipf", "kodf"}), ElementsAre("1|Excel|Excel"));
}

TEST_F(Descriptions, AnOlderTableIsRebuiltWithItsRows)
{
    makeFolder(folder.path("nvers"));
    Table old = Table::create(nvers("xl_setv.dbf"), {Field::numeric("ident", 10), Field::character("vid", 254)});
    old.append(old.blankRow().set("ident", 4).set("vid", "Выписка"));
    old.append(old.blankRow().set("vid", "Без номера"));
    old = Table::inMemory({});
    DescriptionTables tables = DescriptionTables::open(folder.path());
    EXPECT_EQ(tables.xl_setv.layout().count(), 14);
    EXPECT_THAT(firstColumns(tables.xl_setv), ElementsAre("4|Выписка"));
}

TEST_F(Descriptions, AnOlderTableOpenElsewhereKeepsItsLayoutUntilItCanBeLocked)
{
    makeFolder(folder.path("nvers"));
    {
        Table old = Table::create(nvers("xl_setv.dbf"), Layout(descriptionLayout().fields().mid(0, 10)));
        old.append(old.blankRow().set("ident", 4).set("vid", "Выписка").set("tipf", "Word"));
    }
    std::optional<Table> elsewhere = Table::open(nvers("xl_setv.dbf"));
    {
        DescriptionTables tables = DescriptionTables::open(folder.path());
        EXPECT_EQ(tables.xl_setv.layout().count(), 10);
        EXPECT_EQ(findDescription(tables.xl_setv, 4)->type, "Word");
        EXPECT_EQ(findDescription(tables.xl_setv, 1), std::nullopt) << "no default description in its place";
    }
    elsewhere.reset();
    DescriptionTables tables = DescriptionTables::open(folder.path());
    EXPECT_EQ(tables.xl_setv.layout().count(), 14);
    EXPECT_THAT(readWithDbfread(nvers("xl_setv.dbf"), {"ident", "vid", "dproc"}), ElementsAre("4|Выписка|"));
}

TEST_F(Descriptions, SavingNumbersANewOneRefusesRepeatedColumnsAndReusesDeletedMappingRows)
{
    DescriptionTables tables = DescriptionTables::open(folder.path());
    EXPECT_EQ(columnOfLetters("AB"), 28);
    EXPECT_EQ(columnOfLetters("BA"), 53);
    EXPECT_EQ(columnOfLetters("a"), std::nullopt);

    Description description{.name = "Смета", .type = "Excel"};
    std::vector<MappingRow> mapping = defaultMapping();
    mapping[1].column = 5;
    mapping[2].letters = "E";
    EXPECT_EQ(errorOf([&] { saveDescription(tables, description, mapping); }), "Повторяются номера колонок: 5");
    EXPECT_EQ(description.ident, 2);
    EXPECT_TRUE(mappingOf(tables.xl_compv, 2).empty());

    mapping[2].letters = "AB";
    mapping[2].column = 3; // the letters win
    saveDescription(tables, description, mapping);
    EXPECT_EQ(mappingOf(tables.xl_compv, 2)[2].column, 28);
    EXPECT_EQ(tables.xl_compv.recordCount(), 45);

    deleteDescription(tables, 1);
    Description another{.name = "Ещё", .type = "Word"};
    saveDescription(tables, another, defaultMapping());
    EXPECT_EQ(another.ident, 3);
    EXPECT_EQ(tables.xl_compv.recordCount(), 50); // twenty deleted rows of the first were taken again
    tables = {Table::inMemory({}), Table::inMemory({})};
    compactDescriptions(folder.path());
    EXPECT_EQ(Table::open(nvers("xl_setv.dbf")).recordCount(), 2);
}

TEST(MappingLetters, AreCountedOnTheOtherLinesOnly)
{
    Table qcompare = Table::inMemory({Field::character("txt_num", 2)});
    for (const char* letters : {"A", "B", "A "})
        qcompare.append(qcompare.blankRow().set("txt_num", letters));
    EXPECT_EQ(linesWithLetters(qcompare, 1, "A"), 1);
    EXPECT_EQ(linesWithLetters(qcompare, 2, "A"), 2);
    EXPECT_EQ(linesWithLetters(qcompare, 2, "C"), 0);
}

TEST(ServiceListImport, ReadsFromTheStartRowUntilAnEmptyFirstCellAndKeepsLongTextsWhole)
{
    const QString longText = QString("Очень длинное содержание услуги. ").repeated(10);
    const SheetTable sheet = sheetOf({{"Перечень"},
                                      {"шапка"},
                                      {"№"},
                                      {"Раздел", 7.0},
                                      {"", 8.0},
                                      {1.0, "01.001", "00000000001", "Услуга", longText},
                                      {2.0, "", "", "Работа"},
                                      {"", "конец"},
                                      {3.0, "после пустой"}});
    RawRows raw = readServiceListRows(sheet, {}, ListKind::Basic, 6);
    // The row above the start gives only its numbers; it is the fifth of the sheet, whose empty first cell does not
    // end the read.
    EXPECT_THAT(firstColumns(raw.toTable()), ElementsAre("|8.00", "1.00|01.001", "2.00|"));
    cleanRows(raw);
    const auto placed = placeColumns({{1, "1", 1, "", "I_1"}}, {}, raw.layout);
    const Table result = serviceListResult(raw, ListKind::Basic, placed);
    EXPECT_THAT(firstColumns(result, 3), ElementsAre("1|01.001|00000000001", "2||"));
    const Row first = *result.first();
    EXPECT_EQ(first.text("c_5_mem"), longText);
    EXPECT_EQ(first.text("c_5"), longText.left(254));

    // A start row below 2 counts as 2: the read starts at the row of labels and goes on down to row 7.
    EXPECT_EQ(readServiceListRows(sheet, {}, ListKind::Departmental, 0).count(), 7);
    EXPECT_EQ(errorOf([&] {
                  placeColumns({{1, "1", 24, "", "I_1"}}, {}, serviceListRawLayout(ListKind::Departmental));
              }),
              "Ошибка в описании формы.");
}

TEST(ServiceListImport, TheStartRowIsKeptForTheWholeBase)
{
    TemporaryFolder folder;
    EXPECT_EQ(storedStartRow(folder.path()), "");
    storeStartRow(folder.path(), "6");
    EXPECT_EQ(storedStartRow(folder.path()), "6");
}

} // namespace
} // namespace kelmgz::test
