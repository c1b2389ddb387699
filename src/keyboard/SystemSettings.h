#pragma once
// The keyboard's seven system settings are the profile's system stages; the
// records, the panel and the change rules use the profile's type directly.
#include "profiles/ProfileRecords.h"

namespace keyboard {

using SystemSettings = profiles::KeyboardSystemStages;

}  // namespace keyboard
