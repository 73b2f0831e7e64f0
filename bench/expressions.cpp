#include "benchmark.h"

#include "platform/expression/expression.h"

namespace kelmgz::bench {
namespace {

/// A formula of `terms` terms with fields, numbers, products and calls, far longer than any that a base holds but
/// not longer than a package may carry.
QString longFormula(int terms)
{
    static const char* const kinds[] = {" + c_1", " - 12.5", " + c_2 * 3", " + round(c_3 / 7, 2)"};
    QString text = "0";
    for (int term = 1; term < terms; ++term)
        text += kinds[term % 4];
    return text;
}

const Benchmark expressionParse("expression-parse", {.ratio = 12}, [] {
    const QString longer = longFormula(80'000);
    const QString shorter = longFormula(8'000);
    return alternateMedianTimes(
        9, [&] { const Expression parsed(longer); }, [&] { const Expression parsed(shorter); });
});

} // namespace
} // namespace kelmgz::bench
