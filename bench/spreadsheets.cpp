// Spreadsheet output: a large grid to a file, and a long table through a template.
#include "benchmark.h"
#include "output/engine/export_engine.h"
#include "output/generator/report_generator.h"
#include "support/basics.h"
#include "support/scripted_desktop.h"
#include "tools/print_templates.h"

namespace kelmgz::bench {
namespace {

using namespace output;

// Members are built from top to bottom and destroyed in reverse: the session takes the desktop in
// its initializer, so the desktop must stay above it, and the folder outlives both.
struct Setting {
    Setting() { session.folders = {folder.path(), folder.path()}; }

    test::TemporaryFolder folder;
    test::ScriptedDesktop desktop;
    Session session{desktop};
};

/// Five texts and ten amounts in each row.
Table wideTable(const QString& path, int rowCount)
{
    Fields fields;
    // Columns c0 to c4 are texts 40 wide, n5 to n14 amounts with two decimals; the loop that fills
    // the rows must split at the same index 5.
    for (int index = 0; index < 15; ++index)
        fields += index < 5 ? Field::character(QString("c%1").arg(index), 40)
                            : Field::numeric(QString("n%1").arg(index), 14, 2);
    Table table = Table::create(path, fields);
    Transaction transaction(table);
    for (int number = 1; number <= rowCount; ++number) {
        Row row = table.blankRow();
        for (int index = 0; index < 15; ++index) {
            // An amount encodes its place: row 3, index 7 holds 307 hundredths, or 3.07, which
            // equals the script's n + i / 100.
            row.set(index, index < 5 ? Value(QString("Учреждение %1 колонка %2").arg(number).arg(index))
                                     : Value(Decimal::fromUnits(number * 100 + index, 2)));
        }
        table.append(row);
    }
    transaction.commit();
    return table;
}

/// Prints the median milliseconds of writing the same cells; making their values is not timed.
constexpr auto xlwtScript = R"(
import statistics, sys, time, xlwt
rows = [['Учреждение %d колонка %d' % (n, i) if i < 5 else n + i / 100 for i in range(15)] for n in range(1, 20001)]
style = xlwt.easyxf('border: left thin, right thin, top thin, bottom thin; align: wrap on')
times = []
for run in range(3):
    start = time.perf_counter()
    book = xlwt.Workbook()
    sheet = book.add_sheet('a')
    for r, values in enumerate(rows):
        row = sheet.row(r)
        for c, value in enumerate(values):
            row.write(c, value, style)
    book.save(sys.argv[1])
    times.append((time.perf_counter() - start) * 1000)
print(statistics.median(times))
)";

const Benchmark gridExport("grid-export", {.ratio = 0.2}, [] {
    Setting setting;
    const Table table = wideTable(setting.folder.path("wide.dbf"), 20'000);
    // The grid keeps the address of the table, so the table must live as long as the grid.
    // Selecting rows and listing columns happen before the clock starts.
    GridContent grid{&table, {}, table.select()};
    for (int position = 1; const GridColumn& column : columnsOfFields(table.layout()))
        grid.columns.append({column, position++});
    return Comparison{medianTime(5,
                                 [&] {
                                     quickReport(setting.session, {grid_exl(grid), "Отчет", {}});
                                 }),
                      test::runPython(xlwtScript, {setting.folder.path("xlwt.xls")}).toDouble()};
});

constexpr auto mergingTemplate = R"(
sheet a
columns 20*6
row
A | <TableName>=
row
row
row
A:F merge | Подпись
repeat 1 3
row
row
A | <FormatLine{n}>
A:F box wrap size={n+8}
A:B merge
row
end
)";

double fillTime(int rowCount)
{
    Setting setting;
    tools::workbookFromText(mergingTemplate).save(setting.folder.path("t.xlt"));
    // The values of a row follow the order of these names; formatline takes 2, 3, 1, 2 and so on,
    // within the bounds of the template's repeat.
    DataTable table = DataTable::withFields({"im", "gap", "a", "b", "c", "d", "formatline"});
    for (int row = 1; row <= rowCount; ++row)
        table.rows.push_back(
            {QString("Показатель объема муниципальной услуги номер %1").arg(row), "", row, 2, 3, 4, row % 3 + 1});
    return medianTime(9, [&] {
        CExportTableToExcel engine(setting.session, EngineVariant::Standard, "t.xlt");
        engine.SetName({}, "filled.xls");
        engine.setCurrentTable(table);
        // A failed export stops the benchmark, with the desktop's messages as the text of the
        // error.
        if (!engine.ExportTablesToExel())
            throw Error(setting.desktop.takeMessages().join('\n'));
    });
}

// Ten times the rows would take ten times as long if the cost grew in step with them; the ratio of
// 12 leaves a fifth more for growth beyond that.
const Benchmark templateFill("template-fill", {.ratio = 12}, [] {
    return Comparison{fillTime(10'000), fillTime(1'000)};
});

} // namespace
} // namespace kelmgz::bench
