#include "exchange/import/descriptions.h"
#include "exchange/import/import_rows.h"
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
    Table raw = Table::inMemory(rawLayout());
    if (path.endsWith(".xls") || path.endsWith(".xlsx")) {
        raw = std::move(readSheetRows(documents::readSpreadsheet(path), {.type = "Excel"}, 20).table);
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
