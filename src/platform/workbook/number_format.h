// What a number format such as "#,##0.00" or "dd.mm.yyyy" means.
#pragma once

#include "platform/values/value.h"

namespace kelmgz::workbook {

bool isDateFormat(const QString& format);

/// The value as a Russian spreadsheet shows it. Of a number's format the decimals, the digit groups and the percent
/// sign count; a date always comes as day, month and year.
QString displayText(const Value& value, const QString& format);

/// The number with a separator between groups of three digits.
QString groupedNumber(const Decimal& number, int decimals, const QString& point, const QString& separator);

} // namespace kelmgz::workbook
