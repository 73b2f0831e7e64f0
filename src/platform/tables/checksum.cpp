/*
 * Computes a CRC-32, appends it to a block in little-endian order, and on reading strips it only
 * when it still matches.
 */
#include "platform/tables/checksum.h"

#include <QtEndian>

#include <zlib.h>

namespace kelmgz {

quint32 checksum(QByteArrayView bytes, quint32 seed)
{
    return crc32_z(seed, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

QByteArray sealed(QByteArrayView bytes, quint32 seed)
{
    char sum[checksumSize];
    qToLittleEndian(checksum(bytes, seed), sum);
    return bytes.toByteArray().append(sum, checksumSize);
}

std::optional<QByteArrayView> unsealed(QByteArrayView block, quint32 seed)
{
    // At least one byte must stand before the sum; this also keeps chopped() within the block.
    if (block.size() <= checksumSize)
        return {};
    const QByteArrayView bytes = block.chopped(checksumSize);
    return qFromLittleEndian<quint32>(bytes.end()) == checksum(bytes, seed) ? std::optional(bytes) : std::nullopt;
}

} // namespace kelmgz
