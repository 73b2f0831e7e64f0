// Table rows written as text: the files of data/starter and data/sample. See docs/formats.md.
#pragma once

#include "platform/tables/row.h"

namespace kelmgz::tools {

/// The cells of one line by the names of the header; empty cells are missing.
using TextRow = QMap<QString, QString>;

struct TextSection {
    QString name;
    QList<TextRow> rows;
};

/// The sections of all files of an embedded folder, or of one file. "{year}", "{year+1}" and so on become numbers.
QList<TextSection> readSections(const QString& path, int year);

/// Throws Error for a field that the layout lacks and for a value that its field does not take.
Row rowFromText(const Layout& layout, const TextRow& cells);

/// Appends the rows of every section to the table of its name in the folder.
void appendSections(const QString& folder, const QList<TextSection>& sections);

} // namespace kelmgz::tools
