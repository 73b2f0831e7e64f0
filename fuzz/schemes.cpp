// The texts that a scheme stores: the same input as a column formula, a column descriptor, a result mask and a cell
// link.

#include "base/schemes/cell_link.h"
#include "base/schemes/column_descriptor.h"
#include "base/schemes/column_formula.h"
#include "base/schemes/result_mask.h"
#include "fuzz_input.h"

using namespace kelmgz;

namespace {

// Built on the first call and then shared by later runs. Columns n_1 to n_9 hold zero, negative,
// fractional and very large numbers; -999999999999.99 takes 16 characters of the field's 17.
const Row& sampleRow()
{
    static const Row row = [] {
        Fields fields;
        for (int column = 1; column <= 9; ++column)
            fields.push_back(Field::numeric("n_" + QString::number(column), 17, 2));
        fields.push_back(Field::character("calc_mark", 1));
        Row row{Layout(fields)};
        const char* values[] = {"1", "-2.5", "999999999999.99", "0", "0.01", "-999999999999.99", "7", "3", "100"};
        // Columns count from 1 but fields from 0, so n_1 is field 0.
        for (int column = 1; column <= 9; ++column)
            row.set(column - 1, Value(Decimal::parse(values[column - 1]).value()));
        row.set("calc_mark", Value("+"));
        return row;
    }();
    return row;
}

// Parsing, listing references, renumbering and splitting into tokens stand outside the try block:
// an Error from them on any text ends the run as a crash. Renumbering by column % 5 also yields 0,
// as for column 5.
void formula(const QString& text)
{
    const ColumnFormula formula(text, 7);
    (void)formula.references(ColumnFormula::References::All);
    (void)formula.renumbered([](int column) { return column % 5; });
    (void)formulaTokens(text);
    // A failed check is a normal outcome and skips the evaluation.
    try {
        formula.check(sampleRow().layout());
        if (formula.isComputed()) {
            (void)formula.appliesTo(sampleRow());
            (void)formula.evaluate(sampleRow());
        }
    } catch (const Error&) {
    }
}

// Nothing is caught here, so parsing must accept any text, including the text that a parsed
// descriptor gives back.
void descriptor(const QString& text)
{
    const ColumnDescriptor descriptor = ColumnDescriptor::parse(text);
    for (int column = 1; column <= 3; ++column) {
        (void)descriptor.rowResult(column);
        (void)descriptor.consolidation(column);
    }
    (void)descriptor.versionRule();
    (void)ColumnDescriptor::parse(descriptor.text());
}

void mask(const QString& text)
{
    const ResultMask mask(text);
    // -0.005 and 1.255 lie halfway between two hundredths.
    for (const char* value : {"0", "1.255", "-150", "9999999999999.99", "-0.005"})
        (void)mask.apply(Decimal::parse(value).value());
}

void link(const QString& text)
{
    const CellLink link = CellLink::parse(text);
    (void)CellLink::parse(link.text());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    formula(text);
    descriptor(text);
    mask(text);
    link(text);
    return 0;
}
