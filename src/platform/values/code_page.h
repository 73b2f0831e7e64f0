// The single-byte code pages of stored data: 1251 in tables, 866 in the entry names of archives.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelmgz {

enum class CodePage { Windows1251, Dos866 };

/// A character that the page lacks becomes "?".
QByteArray encode(QStringView text, CodePage page = CodePage::Windows1251);
/// The same written at `target`, which has room for `text.size()` bytes; returns the end of what was written.
char* encodeInto(QStringView text, CodePage page, char* target);

/// The same for one character of page 1251.
quint8 byteOf(QChar character);

QString decode(QByteArrayView bytes, CodePage page = CodePage::Windows1251);

} // namespace kelmgz
