// Checksums that guard the blocks of index caches and journals. Internal to the table engine.
#pragma once

#include <QByteArray>

#include <optional>

namespace kelmgz {

inline constexpr int checksumSize = 4;

quint32 checksum(QByteArrayView bytes, quint32 seed = 0);

/// The bytes followed by their checksum.
QByteArray sealed(QByteArrayView bytes, quint32 seed = 0);

/// The bytes in front of the checksum; nothing when it does not match.
std::optional<QByteArrayView> unsealed(QByteArrayView block, quint32 seed = 0);

} // namespace kelmgz
