#pragma once
// The device report a companion asks for with peer message 18: 256 32-bit
// values, the four fixed values 2, 3, 0, 2, the number of kinds, then vendor,
// product and type of each kind in kind order, rest 0.
#include <QByteArray>

namespace app {

QByteArray BuildPeerDeviceReport();

}  // namespace app
