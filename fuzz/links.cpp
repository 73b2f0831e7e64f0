// Cell links as a working table or a row template stores them, one text a line: read and written back, followed when
// the rows are renumbered, and evaluated by a recalculation, once filling and once checking, in a table expanded per
// service. The sources of the links are made up here: saved values, services and budget sums.

#include "base/schema.h"
#include "base/schemes/table_layout.h"
#include "classes/templates/row_references.h"
#include "fuzz_input.h"
#include "workbench/calculation/recalculation.h"

using namespace kelmgz;
using namespace kelmgz::workbench;

namespace {

constexpr int firstColumn = 3; ///< columns 3 to 5 hold numbers, 6 text
constexpr int lastColumn = 6;
constexpr int rowCount = 4;

struct MadeUpSources : LinkSources {
    bool hasScheme(const QString& code) override { return sameCode(code, "T") || sameCode(code, "A"); }
    const QList<VersionKey>& versionsOf(const QString& code) override
    {
        static const QList<VersionKey> none;
        return hasScheme(code) ? saved : none;
    }
    QList<Value> valuesOf(const VersionKey&, int row, const QString& field) override
    {
        if (row < 1 || row > rowCount)
            return {};
        return {field.startsWith('c') ? Value("текст " + QString::number(row)) : Value(Decimal(row * 1000 + 7))};
    }
    QList<ExpansionEntry> services() override { return {{"0101", "Услуга", false}, {"0202", "Работа", true}}; }
    std::optional<Decimal> budgetBaseSum(const Row&, const CellLink& link) override
    {
        return link.account.isEmpty() ? std::nullopt : std::optional(Decimal::parse("12345.67").value());
    }
    std::optional<Value> budgetFileValue(const Row&, const CellLink& link, Value::Type type) override
    {
        if (link.field.isEmpty())
            return {};
        return type == Value::Type::Number ? Value(Decimal(42)) : Value(link.field);
    }

    QList<VersionKey> saved{{"A", "S1", QDate(2026, 1, 1), "T"}, {"A", "S2", QDate(2026, 7, 1), "A"}};
};

Row schemeRow()
{
    Row scheme(builtInSchema().table("gspku").fields);
    scheme.set("kod", "T").set("svod_gor", true).set("vkl_bd", true).set("vkl_bk", true);
    scheme.set("c_1", "№").set("t_1", "I,8.0,").set("c_2", "Строка").set("t_2", "C,20.0,");
    for (int column = firstColumn; column <= lastColumn; ++column) {
        scheme.set(textField(column), "Колонка " + QString::number(column));
        scheme.set(linkField(column), column < lastColumn ? "N,16.2,.T.," : "C,30.0,.T.,");
    }
    scheme.set(formulaField(5), "3+4");
    return scheme;
}

/// Written back and read again, a link says the same.
void readBack(const QString& text)
{
    const CellLink once = CellLink::parse(text);
    const CellLink twice = CellLink::parse(once.text());
    if (twice.text() != once.text())
        std::abort();
}

/// The rows of the template, whose link fields take the texts in turn.
std::vector<Row> rowsWith(const Scheme& scheme, const QStringList& texts)
{
    const Layout layout = workingTableLayout(scheme);
    std::vector<Row> rows;
    for (int number = 1, next = 0; number <= rowCount; ++number) {
        Row row(layout);
        row.set("i_1", number).set("scst", number);
        for (int column = firstColumn; column <= lastColumn && !texts.isEmpty(); ++column)
            row.setCut(linkField(column), texts[next++ % texts.size()]);
        rows.push_back(row);
    }
    rows.back().set("calc_mark", true).set("it1", 0);
    rows.front().set("it1", rowCount);
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList texts = fuzz::text(data, size).split('\n').mid(0, 3 * rowCount);
    for (const QString& text : texts)
        readBack(text);

    static const Scheme scheme(schemeRow());
    std::vector<Row> rows = rowsWith(scheme, texts);
    try {
        std::vector<Row> renumbered(rows.rbegin(), rows.rend());
        followRows(renumbered, scheme.kod(), numberRows(renumbered));
    } catch (const Error&) {
    }
    MadeUpSources sources;
    const std::optional<std::vector<Row>> templateRows = rows;
    for (const LinkMode mode : {LinkMode::Fill, LinkMode::Check}) {
        try {
            (void)recalculate({scheme, templateRows, sources, {{"A", "S1", QDate(2026, 7, 1), "T"}}, mode}, rows);
        } catch (const Error&) {
        }
    }
    return 0;
}
