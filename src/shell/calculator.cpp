/*
 * Evaluates key presses one at a time, without operator precedence: 2 + 3 * 4 = gives 20. Digits
 * collect as text in `m_entry`; an operator key combines that text with `m_result` under the
 * operation pressed before, then waits for the next operand. An empty entry means that the result
 * is on display.
 */
#include "shell/calculator.h"

#include "base/schemes/column_formula.h"
#include "platform/values/error.h"

namespace kelmgz::shell {

namespace {

constexpr int longestEntry = 18;
constexpr int shownDecimals = 10;

} // namespace

void Calculator::press(QChar key)
{
    // After a failure the next key first resets everything and then takes effect itself, so a
    // digit starts a new number.
    if (key == 'C' || m_failed)
        *this = {};
    try {
        if (QStringView(u"0123456789.").contains(key))
            enter(key);
        else if (QStringView(u"+-*/=").contains(key))
            operate(key);
        else if (key == u'←')
            m_entry.chop(1);
        else if (key == u'±')
            m_entry = (-shownNumber()).toString();
        else if (key == '%') // 200 + 10% adds a tenth of 200; 200 * 10% is a tenth of it
            m_entry = (shownNumber() / 100 * (m_operation == '+' || m_operation == '-' ? m_result : 1)).toString();
    } catch (const Error&) {
        m_failed = true;
    }
}

QString Calculator::display() const
{
    if (m_failed)
        return "Ошибка";
    // Rounding is for display; `m_result` keeps its full value for the next step.
    return m_entry.isEmpty() ? m_result.rounded(shownDecimals).toString() : m_entry;
}

void Calculator::enter(QChar key)
{
    if (m_entry.size() >= longestEntry || (key == '.' && m_entry.contains('.')))
        return;
    if (m_entry.isEmpty() || m_entry == "0")
        m_entry = key == '.' ? "0" : "";
    m_entry += key;
}

void Calculator::operate(QChar next)
{
    const Decimal operand = shownNumber();
    // Without a new entry just the operation changes: 5 + * 3 = gives 15.
    if (!m_entry.isEmpty()) {
        const std::optional<Decimal> result = m_operation == '=' ? operand : combine(m_result, m_operation, operand);
        m_failed = !result;
        m_result = result.value_or(0);
    }
    m_entry.clear();
    m_operation = next;
}

Decimal Calculator::shownNumber() const
{
    return m_entry.isEmpty() ? m_result : Decimal::leadingNumber(m_entry);
}

} // namespace kelmgz::shell
