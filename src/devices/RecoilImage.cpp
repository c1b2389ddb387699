/*
 * Turns the four gun patterns into the recoil upload image by encoding each event and giving one
 * record per gun to the macro blob builder, once the computed length passes the memory check.
 */
#include "devices/RecoilImage.h"

#include "editors/MacroBlob.h"

namespace devices {

namespace {
std::vector<editors::MacroBlob::Macro> Records(const RecoilImage::Guns& guns) {
  std::vector<editors::MacroBlob::Macro> records;
  for (const RecoilPattern& gun : guns) {
    editors::MacroBlob::Macro events;
    events.reserve(gun.Events().size());
    for (const RecoilEvent& e : gun.Events()) events.push_back(e.Encode());
    records.push_back(std::move(events));
  }
  return records;
}
}  // namespace

int64_t RecoilImage::TotalLength(const Guns& guns) {
  int64_t events = 0;
  for (const RecoilPattern& gun : guns) events += static_cast<int64_t>(gun.Events().size());
  // The sum is kept in 64 bits so that a huge event count cannot wrap before Fits rejects it.
  return editors::MacroBlob::kHeaderSize + int64_t{2 + editors::MacroBlob::kMacroHeaderSize} * kGuns +
         editors::MacroEvent::kSize * events;
}

bool RecoilImage::Fits(int64_t totalLength, int memoryBytes) {
  // The 0xFFFF bound still applies when a caller passes a memory size above 65535.
  return totalLength <= memoryBytes && totalLength <= 0xFFFF;
}

std::vector<uint8_t> RecoilImage::Build(const Guns& guns, int memoryBytes) {
  if (!Fits(TotalLength(guns), memoryBytes)) return {};
  return editors::MacroBlob::Build(Records(guns));
}

}  // namespace devices
