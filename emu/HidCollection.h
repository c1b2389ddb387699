#pragma once
// One top-level collection of an emulated USB interface.
#include <cstdint>
#include <vector>

namespace emu {

enum class CollectionRole { Command, Consumer, Other };

struct HidCollection {
  uint8_t interfaceNumber = 0;
  uint8_t collectionNumber = 0;  // 0: the interface has one collection (no "&col" in the path)
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t inputLength = 0;   // including the report id byte
  uint16_t outputLength = 0;  // including the report id byte
  CollectionRole role = CollectionRole::Other;
  std::vector<uint8_t> descriptor;  // this collection alone
};

}  // namespace emu
