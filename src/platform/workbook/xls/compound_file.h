// The compound file around the stream of a workbook.
#pragma once

#include <QByteArray>

#include <optional>

namespace kelmgz::workbook::xls {

/// Nothing when the bytes are no sound compound file with an Excel 97-2003 workbook in it.
std::optional<QByteArray> workbookStreamOf(const QByteArray& file);

QByteArray compoundFileOf(const QByteArray& stream);

} // namespace kelmgz::workbook::xls
