// Document import: a long list of services from a workbook to the rows that the import hands over.
#include "benchmark.h"
#include "exchange/import/import_rows.h"
#include "support/basics.h"

namespace kelmgz::bench {
namespace {

using namespace exchange;

/// A list of 10,000 services with their codes, names, units and figures, written by another program.
constexpr auto listScript = R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Перечень')
heads = ['№', 'Код', 'Наименование услуги', 'Содержание', 'Условия', 'Потребитель', 'Единица', 'Объём', 'Цена']
for column, head in enumerate(heads):
    sheet.write(0, column, head)
for n in range(1, 10001):
    sheet.write(n, 0, n)
    sheet.write(n, 1, '%011d' % (n * 7))
    sheet.write(n, 2, 'Реализация основных общеобразовательных программ, вариант %d' % n)
    sheet.write(n, 3, 'Очная форма обучения, группа продлённого дня %d' % (n % 17))
    sheet.write(n, 4, 'Физические лица в возрасте до %d лет' % (n % 30 + 3))
    sheet.write(n, 5, 'Учреждение № %d' % (n % 300))
    sheet.write(n, 6, 'человек')
    sheet.write(n, 7, n % 1000 + 0.25)
    sheet.write(n, 8, n * 12.5)
book.save(sys.argv[1])
)";

/// Prints the median milliseconds of reading every cell of the file.
constexpr auto xlrdScript = R"(
import statistics, sys, time, xlrd
times = []
for run in range(3):
    start = time.perf_counter()
    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    cells = [[cell.value for cell in row] for row in sheet.get_rows()]
    times.append((time.perf_counter() - start) * 1000)
print(statistics.median(times))
)";

const Benchmark documentImport("import", {.ratio = 0.5}, [] {
    test::TemporaryFolder folder;
    const QString path = folder.path("list.xls");
    test::runPython(listScript, {path});
    Fields fields{Field::numeric("i_1", 7)};
    std::vector<MappingRow> mapping{{1, "1", 1, "", "I_1"}};
    for (int column = 2; column <= 9; ++column) {
        fields << Field::character("c_" + QString::number(column), 254);
        mapping.push_back({column, QString::number(column), column, "", "C_" + QString::number(column)});
    }
    const Layout target(fields);
    int rows = 0;
    const double ours = medianTime(5, [&] {
        RawRows raw = readSheetRows(documents::readSpreadsheet(path), {.type = "Excel"}, 10'010);
        cleanRows(raw);
        rows = mapRows(raw, placeColumns(mapping, target)).recordCount();
    });
    if (rows != 10'000)
        throw Error("Прочитано строк: " + QString::number(rows));
    return Comparison{ours, test::runPython(xlrdScript, {path}).toDouble()};
});

} // namespace
} // namespace kelmgz::bench
