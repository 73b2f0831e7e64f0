// Looking at workbooks: in memory, through xlrd, and through LibreOffice.
#pragma once

#include "platform/workbook/workbook.h"
#include "support/basics.h"

namespace kelmgz::test {

/// In all three a row is one text: its values joined by "|", without the empty ones at its end. Empty rows at the
/// end are left out.
QStringList rowsOf(const workbook::Sheet& sheet);
QStringList readWithXlrd(const QString& path, int sheet = 1);
/// As LibreOffice calculates them.
QStringList calculatedRows(const QString& path, int sheet = 1);

/// Lets LibreOffice store the file in a format such as "xls" or "pdf", in a subfolder; returns the new path.
QString convertWithOffice(const QString& path, const QString& format);

/// The pieces of words and codes that LibreOffice, laying the workbook out on pages, broke at the end of a line: the
/// words of its PDF, as pdftotext reads them, that are no word of any cell.
QStringList brokenWords(const QString& path);

} // namespace kelmgz::test
