/*
 * Splits a mask into a sign rule and a number of decimals, and tests the sign of a value before
 * rounding it.
 */
#include "base/schemes/result_mask.h"

namespace kelmgz {

ResultMask::ResultMask(const QString& text)
{
    QString mask = text.trimmed();
    if (mask.startsWith('+') || mask.startsWith('-')) {
        m_sign = mask.startsWith('+') ? 1 : -1;
        mask.remove(0, 1);
    }
    if (!mask.endsWith('0'))
        return;
    const QString whole = mask.section('.', 0, 0);
    const int kept = static_cast<int>(mask.section('.', 1).remove('0').size());
    // "9900" has its first zero at 2 of 4 characters, which gives -2; "999.90" gives 1. A mask
    // without a final zero returns earlier and rounds nothing.
    m_decimals = kept == 0 && whole.endsWith('0') ? static_cast<int>(whole.indexOf('0') - whole.size()) : kept;
}

Decimal ResultMask::apply(const Decimal& value) const
{
    if (m_sign != 0 && value.sign() != m_sign)
        return 0;
    return m_decimals ? value.rounded(*m_decimals) : value;
}

} // namespace kelmgz
