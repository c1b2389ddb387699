#pragma once
// Readable failure messages for LED colour entries.
#include <ostream>

#include "device/LedColor.h"

namespace device {

inline void PrintTo(const LedColor& c, std::ostream* os) {
  *os << "{" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << " @ " << int{c.brightness} << "}";
}

inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}

}  // namespace device
