// What every fuzz target shares: a private folder for the files it reads, and the parts of one input.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kelmgz::fuzz {

/// Separates the files of one input, such as a table and its memos. A mutation that breaks it merely merges parts.
inline constexpr char partSeparator[] = "\n--part--\n";

/// The bytes as a list of exactly `count` parts; missing ones are empty, and the last takes the rest.
QList<QByteArray> parts(const uint8_t* data, size_t size, int count);
QByteArray joined(const QList<QByteArray>& parts);

/// A folder of this process that is emptied for each input; the path of `name` in it.
QString freshFolder();
QString writeFile(const QString& name, const QByteArray& bytes);

/// Empties the folder and writes the whole input into it as the one file `name`; returns its path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);

/// Text as a user or a stored field would give it: UTF-8, with invalid bytes replaced.
QString text(const uint8_t* data, size_t size);

} // namespace kelmgz::fuzz
