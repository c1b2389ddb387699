#pragma once
// The effect list a device kind ships with ("default_light.json"): the names
// the lighting editor shows, which of them it shows, and the device's code of each.
#include <QStringList>
#include <vector>

namespace devices {

struct ShippedEffects {
  QStringList names;
  std::vector<bool> visible;
  std::vector<int> codes;

  // False, leaving the lists as they were, when the document has no list for the kind.
  bool Load(int kindNumber);
};

}  // namespace devices
