// The result mask of a formula column: a sign rule and a rounding, written like "+999.90".
#pragma once

#include "platform/values/decimal.h"

namespace kelmgz {

/// A leading "+" keeps only positive results and "-" only negative ones; the others become 0. Zeros at the end stand
/// for the places that are rounded away: "999.90" keeps one decimal, "999.00" none, "9900" rounds to hundreds.
class ResultMask {
public:
    /// The empty mask changes nothing.
    explicit ResultMask(const QString& text = {});

    Decimal apply(const Decimal& value) const;

private:
    int m_sign = 0;
    std::optional<int> m_decimals;
};

} // namespace kelmgz
