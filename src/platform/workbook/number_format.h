// What a number format such as "#,##0.00" or "dd.mm.yyyy" means.
#pragma once

#include "platform/values/value.h"

namespace kelmgz::workbook {

/// What of a number format decides the text of a number.
struct NumberShape {
    bool placeholders = false; // it has digit places; without them a number comes as it is
    bool percent = false;
    bool grouped = false; // the whole part is grouped by three digits
    int decimals = 0;
    bool date = false;
};

/// The shape of a format, read once a thread.
const NumberShape& knownShape(const QString& format);

bool isDateFormat(const QString& format);

/// The value as a Russian spreadsheet shows it. Of a number's format the decimals, the digit groups and the percent
/// sign count; a date always comes as day, month and year.
QString displayText(const Value& value, const QString& format);

/// The number with a separator between groups of three digits.
QString groupedNumber(const Decimal& number, int decimals, const QString& point, const QString& separator);

} // namespace kelmgz::workbook
