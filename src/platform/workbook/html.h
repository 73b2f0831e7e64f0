// A workbook as a web page that a word processor opens as a document.
#pragma once

#include "platform/workbook/workbook.h"

namespace kelmgz::workbook {

/// Every visible sheet becomes a table with its texts, merges and styles; the first gives the page. Pictures and the
/// results of formulas are left out. Replaces the file whole or throws Error.
void saveAsHtml(const Workbook& book, const QString& path);

} // namespace kelmgz::workbook
