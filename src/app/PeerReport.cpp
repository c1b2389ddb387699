/*
 * Packs the device report into a 1024-byte block of 256 32-bit values, each stored little-endian.
 * Values are written in order into a zeroed array, so every unused value stays 0.
 */
#include "app/PeerReport.h"

#include <QtEndian>
#include <array>
#include <cstdint>

#include "device/DeviceKind.h"

namespace app {

QByteArray BuildPeerDeviceReport() {
  std::array<uint32_t, 256> values{};
  size_t n = 0;
  for (uint32_t v : {2u, 3u, 0u, 2u}) values[n++] = v;
  // With k kinds the report uses 5 + 3k values, so at most 83 kinds fit (5 + 249 = 254).
  values[n++] = static_cast<uint32_t>(std::size(device::kDeviceKinds));
  for (const auto& kind : device::kDeviceKinds) {
    values[n++] = kind.vendorId;
    values[n++] = kind.productId;
    values[n++] = static_cast<uint32_t>(kind.type);
  }
  QByteArray block(static_cast<int>(values.size() * 4), '\0');
  for (size_t i = 0; i < values.size(); ++i)
    qToLittleEndian(values[i], reinterpret_cast<uchar*>(block.data()) + i * 4);
  return block;
}

}  // namespace app
