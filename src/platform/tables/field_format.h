// How each type of field lies in a record. Internal to the table engine.
#pragma once

#include "platform/tables/layout.h"

namespace kelmgz {

bool hasValidWidth(const Field& field);
QByteArray blankField(const Field& field);

/// Nothing when the bytes cannot be a value of the field. Memos are not read here.
std::optional<Value> decodeField(const Field& field, QByteArrayView bytes, CodePage page);
std::optional<Decimal> decodeNumber(const Field& field, QByteArrayView bytes);

/// Nothing when the value has another type or does not fit. Memos are not written here.
std::optional<QByteArray> encodeField(const Field& field, const Value& value, CodePage page);
/// A text into the `field.width` bytes of a character field at `target`, padded with blanks; false, writing nothing,
/// when it does not fit.
bool encodeTextInto(const Field& field, QStringView text, CodePage page, char* target);

/// A memo field holds the number of its first block; 0 for an empty memo.
quint32 memoBlockIn(QByteArrayView bytes);
QByteArray memoPointer(const Field& field, quint32 block);

} // namespace kelmgz
