// Rich text as the memos of the help store keep it: RTF with paragraphs, fonts, sizes, bold, italic and colours.
// Pictures, tables and styles of other writers are passed over.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace kelmgz {

/// Fills the document from RTF in code page 1251 or with Unicode escapes. A text that is no RTF is taken as plain
/// text, one paragraph a line.
void readRichText(const QByteArray& rtf, QTextDocument& document);

/// RTF that readRichText and the usual word processors read back: code page 1251, Unicode escapes for the rest.
QByteArray writeRichText(const QTextDocument& document);

} // namespace kelmgz
