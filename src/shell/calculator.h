// The pocket calculator of the main toolbar: it works from left to right, in exact decimals.
#pragma once

#include "platform/values/decimal.h"

namespace kelmgz::shell {

class Calculator {
public:
    /// Takes a digit, ".", one of "+-*/%=", "±", "←" (erase a digit) or "C" (clear); other keys do nothing.
    void press(QChar key);
    QString display() const;

private:
    void enter(QChar key);
    void operate(QChar next);
    Decimal shownNumber() const;

    Decimal m_result;
    QChar m_operation = '='; ///< waits for its right operand
    QString m_entry;         ///< the number being typed
    bool m_failed = false;
};

} // namespace kelmgz::shell
