/*
 * Splits a comma-joined text into trimmed codes and edits them in place, keeping their order; "
 * 01,,02 " gives "01" and "02".
 */
#include "base/code_list.h"

namespace kelmgz {

CodeList::CodeList(const QString& text)
{
    for (const QString& item : text.split(',')) {
        if (const QString code = item.trimmed(); !code.isEmpty())
            m_codes << code;
    }
}

bool CodeList::add(const QString& code)
{
    if (code.trimmed().isEmpty() || contains(code))
        return false;
    m_codes << code.trimmed();
    return true;
}

bool CodeList::remove(const QString& code)
{
    // Removes every copy, as a parsed text may repeat a code.
    return m_codes.removeAll(code.trimmed()) > 0;
}

bool CodeList::replace(const QString& oldCode, const QString& newCode)
{
    // Replacing a code by itself counts as no change.
    if (!contains(oldCode) || oldCode.trimmed() == newCode.trimmed())
        return false;
    std::replace(m_codes.begin(), m_codes.end(), oldCode.trimmed(), newCode.trimmed());
    return true;
}

} // namespace kelmgz
