// A workbook from and to its stream of records (BIFF8). Both throw Error.
#pragma once

#include "platform/workbook/workbook.h"

namespace kelmgz::workbook::xls {

enum class FileKind { Workbook, Template };

/// Charts, comments, shapes, conditional formats and macros are passed over.
Workbook readStream(const QByteArray& stream);

QByteArray writeStream(const Workbook& book, FileKind kind);

} // namespace kelmgz::workbook::xls
