// The compound file around the stream of a workbook.
#pragma once

#include <QString>

#include <optional>

namespace kelmgz::workbook::xls {

/// Nothing when the bytes are no sound compound file with an Excel 97-2003 workbook in it.
std::optional<QByteArray> workbookStreamOf(const QByteArray& file);

/// Whether the bytes are a sound compound file with a stream of that name, such as "WordDocument".
bool hasCompoundStream(const QByteArray& file, const char* name);

/// Replaces the file whole or throws Error.
void writeCompoundFile(const QString& path, const QByteArray& stream);

} // namespace kelmgz::workbook::xls
