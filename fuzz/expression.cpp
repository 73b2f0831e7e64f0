// A stored expression: parsing it and evaluating it over a row of every kind of field.

#include "platform/expression/expression.h"
#include "fuzz_input.h"
#include "platform/tables/row.h"

using namespace kelmgz;

namespace {

const Row& sampleRow()
{
    // Built once, at the first input, and only read after that, so inputs cannot affect each other
    // through it.
    static const Row row = [] {
        Row row(Layout{Field::character("kod", 8), Field::numeric("summa", 15, 2), Field::integer("kol"),
                       Field::date("dv"), Field::logical("pr"), Field::memo("prim")});
        row.set("kod", Value("0102")).set("summa", Value(Decimal::parse("-1234.56").value()));
        row.set("kol", Value(Decimal(7))).set("dv", Value(QDate(2026, 12, 31))).set("pr", Value(true));
        row.set("prim", Value("примечание"));
        return row;
    }();
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    try {
        const Expression expression(text);
        // Besides the row's fields only m.year has a value, 2026; the lookup returns nothing for
        // other names.
        const NameLookup names = fieldsOf(sampleRow(), [](const QString& name) -> std::optional<Value> {
            if (name == "m.year")
                return Value(Decimal(2026));
            return std::nullopt;
        });
        // A failure to evaluate is caught here, so that isTrue is still tried on the same
        // expression; a failure to parse skips both.
        try {
            (void)expression.evaluate(names).text();
        } catch (const Error&) {
        }
        (void)expression.isTrue(names);
    } catch (const Error&) {
    }
    return 0;
}
