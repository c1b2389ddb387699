/*
 * Models the keyboard's firmware: the factory contents of each data region and the dispatch of
 * keyboard-specific command codes. The constructor runs Factory, which clears and rebuilds every
 * region, placing each key index's factory code and LED slot at a matrix position derived from row
 * and column arithmetic. Execute maps each command to a read or write of one named region with a
 * fixed size limit and passes unknown codes to the base Firmware. Screen data is accepted only
 * between a begin-screen and an end-configuration command, which set and clear m_screenArmed, and
 * clock writes are checked field by field as BCD before anything is stored.
 */
#include "emu/KeyboardFirmware.h"

namespace emu {

namespace {

// One entry per key index 0..125, in row order with 21 keys per row; an entry of type 0x20 with
// both parameters zero marks an index without a key, for which MatrixOfKey returns kNoLed.
constexpr std::array<std::array<uint8_t, 3>, KeyboardFirmware::kKeyCount> kFactory = {{
    {0x20, 0x00, 0x29}, {0x20, 0x00, 0x3A}, {0x20, 0x00, 0x3B}, {0x20, 0x00, 0x3C}, {0x20, 0x00, 0x3D},
    {0x20, 0x00, 0x3E}, {0x20, 0x00, 0x3F}, {0x20, 0x00, 0x40}, {0x20, 0x00, 0x41}, {0x20, 0x00, 0x42},
    {0x20, 0x00, 0x43}, {0x20, 0x00, 0x44}, {0x20, 0x00, 0x45}, {0x20, 0x00, 0x46}, {0x20, 0x00, 0x47},
    {0x20, 0x00, 0x48}, {0xA0, 0x1B, 0x00}, {0xA0, 0x24, 0x00}, {0x20, 0x00, 0x00}, {0x20, 0x00, 0x00},
    {0x20, 0x00, 0x00}, {0x20, 0x00, 0x35}, {0x20, 0x00, 0x1E}, {0x20, 0x00, 0x1F}, {0x20, 0x00, 0x20},
    {0x20, 0x00, 0x21}, {0x20, 0x00, 0x22}, {0x20, 0x00, 0x23}, {0x20, 0x00, 0x24}, {0x20, 0x00, 0x25},
    {0x20, 0x00, 0x26}, {0x20, 0x00, 0x27}, {0x20, 0x00, 0x2D}, {0x20, 0x00, 0x2E}, {0x20, 0x00, 0x2A},
    {0x20, 0x00, 0x49}, {0x20, 0x00, 0x4A}, {0x20, 0x00, 0x4B}, {0x20, 0x00, 0x53}, {0x20, 0x00, 0x54},
    {0x20, 0x00, 0x55}, {0x20, 0x00, 0x56}, {0x20, 0x00, 0x2B}, {0x20, 0x00, 0x14}, {0x20, 0x00, 0x1A},
    {0x20, 0x00, 0x08}, {0x20, 0x00, 0x15}, {0x20, 0x00, 0x17}, {0x20, 0x00, 0x1C}, {0x20, 0x00, 0x18},
    {0x20, 0x00, 0x0C}, {0x20, 0x00, 0x12}, {0x20, 0x00, 0x13}, {0x20, 0x00, 0x2F}, {0x20, 0x00, 0x30},
    {0x20, 0x00, 0x31}, {0x20, 0x00, 0x4C}, {0x20, 0x00, 0x4D}, {0x20, 0x00, 0x4E}, {0x20, 0x00, 0x5F},
    {0x20, 0x00, 0x60}, {0x20, 0x00, 0x61}, {0x20, 0x00, 0x32}, {0x20, 0x00, 0x39}, {0x20, 0x00, 0x04},
    {0x20, 0x00, 0x16}, {0x20, 0x00, 0x07}, {0x20, 0x00, 0x09}, {0x20, 0x00, 0x0A}, {0x20, 0x00, 0x0B},
    {0x20, 0x00, 0x0D}, {0x20, 0x00, 0x0E}, {0x20, 0x00, 0x0F}, {0x20, 0x00, 0x33}, {0x20, 0x00, 0x34},
    {0x20, 0x00, 0x28}, {0x20, 0x00, 0x5C}, {0x20, 0x00, 0x5D}, {0x20, 0x00, 0x5E}, {0x20, 0x00, 0x8A},
    {0x20, 0x00, 0x8B}, {0x20, 0x00, 0x90}, {0x20, 0x00, 0x91}, {0x20, 0x00, 0x88}, {0x20, 0x02, 0x00},
    {0x20, 0x00, 0x1D}, {0x20, 0x00, 0x1B}, {0x20, 0x00, 0x06}, {0x20, 0x00, 0x19}, {0x20, 0x00, 0x05},
    {0x20, 0x00, 0x11}, {0x20, 0x00, 0x10}, {0x20, 0x00, 0x36}, {0x20, 0x00, 0x37}, {0x20, 0x00, 0x38},
    {0x20, 0x20, 0x00}, {0x20, 0x00, 0x52}, {0x20, 0x00, 0x59}, {0x20, 0x00, 0x5A}, {0x20, 0x00, 0x5B},
    {0x20, 0x00, 0x87}, {0x20, 0x00, 0x89}, {0x20, 0x00, 0x64}, {0x20, 0x00, 0x85}, {0x20, 0x00, 0x00},
    {0x20, 0x01, 0x00}, {0x20, 0x08, 0x00}, {0x20, 0x04, 0x00}, {0x20, 0x00, 0x2C}, {0x20, 0x40, 0x00},
    {0xA0, 0x01, 0x00}, {0x20, 0x00, 0x65}, {0x20, 0x10, 0x00}, {0x20, 0x00, 0x50}, {0x20, 0x00, 0x51},
    {0x20, 0x00, 0x4F}, {0x20, 0x00, 0x62}, {0x20, 0x00, 0x63}, {0x20, 0x00, 0x58}, {0x20, 0x00, 0x57},
    {0xD0, 0xA2, 0x01}, {0xD0, 0xA2, 0x02}, {0xD0, 0xA2, 0x03}, {0xD0, 0xA2, 0x04}, {0xD0, 0xA2, 0x05},
    {0x20, 0x80, 0x00},
}};

// Factory sets type 0x20 in every matrix slot before filling in real keys, so this pattern is the
// unassigned code.
bool IsEmptyCode(const std::array<uint8_t, 3>& code) { return code[0] == 0x20 && code[1] == 0 && code[2] == 0; }

// Factory colours of the custom colour groups.
constexpr std::array<std::array<uint8_t, 3>, KeyboardFirmware::kColourGroups> kGroupColours = {{
    {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF}, {0xFF, 0x80, 0x00},
}};

// Codes 0 through kHighestEffectCode, 31 in all; unlike the mouse and mousepad lists, this one
// starts at 0.
std::vector<uint8_t> EffectCodes() {
  std::vector<uint8_t> codes;
  for (uint8_t c = 0; c <= KeyboardFirmware::kHighestEffectCode; ++c) codes.push_back(c);
  return codes;
}

// Both nibbles must be decimal digits, and the value high × 10 + low must lie in [lowest,
// highest]. Examples: 0x59 gives 59 and passes 0..59; 0x5A fails the nibble test; 0x60 gives 60
// and fails the minute range.
bool IsBcd(uint8_t v, int lowest, int highest) {
  if ((v >> 4) > 9 || (v & 0x0F) > 9) return false;
  const int value = (v >> 4) * 10 + (v & 0x0F);
  return value >= lowest && value <= highest;
}

}  // namespace

const std::array<std::array<uint8_t, 3>, KeyboardFirmware::kKeyCount>& KeyboardFirmware::FactoryCodes() {
  return kFactory;
}

// Row is keyIndex / 21 and column keyIndex % 21, laid into rows 22 wide, so column 21 of every row
// never gets a key. Example: key 25 is row 1, column 4, position 1 × 22 + 4 = 26.
uint8_t KeyboardFirmware::MatrixOfKey(int keyIndex) {
  if (keyIndex < 0 || keyIndex >= kKeyCount || IsEmptyCode(kFactory[static_cast<size_t>(keyIndex)])) return kNoLed;
  return static_cast<uint8_t>(keyIndex / kKeysPerRow * kColumns + keyIndex % kKeysPerRow);
}

// LED slots are packed 21 per row with no spare column, and odd rows count backwards. Example: key
// 25 (row 1, column 4) gets 21 + (20 − 4) = 37, while key 4 in row 0 gets 4.
uint8_t KeyboardFirmware::LedOfKey(int keyIndex) {
  if (MatrixOfKey(keyIndex) == kNoLed) return kNoLed;
  const int row = keyIndex / kKeysPerRow;
  const int column = keyIndex % kKeysPerRow;
  return static_cast<uint8_t>(row * kKeysPerRow + (row % 2 == 0 ? column : kKeysPerRow - 1 - column));
}

KeyboardFirmware::KeyboardFirmware() : Firmware(Device::Keyboard, kProfiles, kProfileStride, EffectCodes(), true) {
  Factory();
}

void KeyboardFirmware::Factory() {
  // Clearing first makes a repeated call rebuild every region from scratch, and dropping
  // m_screenArmed ends any screen upload that was in progress.
  m_regions.clear();
  m_screenArmed = false;
  AddRegion("info", 37);
  AddRegion("keys", 3 * kMatrixSize);
  AddRegion("leds", kMatrixSize);
  AddRegion("config", kProfiles * kProfileStride);
  AddRegion("clock", kProfiles * kProfileStride);
  AddRegion("macro", kMacroUnits * 128);
  // 80 slots of 65536 bytes, 5,242,880 bytes in all, more than a 16-bit offset can reach.
  AddRegion("screen", kFrameLimit * kScreenSlot, true);
  AddRegion("status", 6);
  AddRegion("colours", kColourGroups * kColourGroupSize);
  AddRegion("frame", 3 * kMatrixSize);

  // Bytes 0..1 read as 0x0105 and bytes 2..3 as 0x6C21, the version and product id of the keyboard
  // cable entry in kPorts; byte 5 is 6 × 22 = 132.
  std::vector<uint8_t>& info = Bytes_("info");
  info[0] = 0x05;  // firmware 1.05
  info[1] = 0x01;
  info[2] = 0x21;  // product id, little-endian
  info[3] = 0x6C;
  info[4] = 0x01;
  info[5] = kMatrixSize;
  info[6] = kMacroUnits;
  info[31] = kScreenWidth;
  info[32] = kScreenHeight;
  info[35] = kFrameLimit;
  info[36] = 0;

  std::vector<uint8_t>& keys = Bytes_("keys");
  std::vector<uint8_t>& leds = Bytes_("leds");
  // Every slot starts empty with no LED, so column 21 and the keys with empty codes stay that way
  // after the next loop.
  for (int k = 0; k < kMatrixSize; ++k) {
    keys[3 * k] = 0x20;
    leds[k] = kNoLed;
  }
  for (int j = 0; j < kKeyCount; ++j) {
    const uint8_t pos = MatrixOfKey(j);
    if (pos == kNoLed) continue;
    // Copies key j's three code bytes to its matrix slot; key 25 lands at bytes 78..80 (3 × 26).
    for (int b = 0; b < 3; ++b) keys[3 * pos + b] = kFactory[static_cast<size_t>(j)][static_cast<size_t>(b)];
    leds[pos] = LedOfKey(j);
  }

  std::vector<uint8_t>& config = Bytes_("config");
  std::vector<uint8_t>& clock = Bytes_("clock");
  const std::array<uint8_t, 7> factoryClock = {0x00, 0x00, 0x12, 0x01, 0x01, 0x01, 0x24};  // Mon 1 Jan 2024 12:00
  for (int p = 0; p < kProfiles; ++p) {
    uint8_t* r = config.data() + p * kProfileStride;
    r[0] = static_cast<uint8_t>(p);
    r[1] = 0x01;  // static
    r[2] = 5;     // brightness
    r[3] = 5 - 3; // speed 3
    r[5] = 1;     // multicolour
    r[6] = 0xFF;
    r[22] = 3;    // polling rate stage
    r[43] = 100;  // frame interval 100 ms
    r[45] = 1;    // debounce
    // The factory clock goes into bytes 35..41 of each configuration record and into the first 7
    // bytes of that profile's 64-byte clock slot, the same stride WriteClock uses to find fields.
    for (size_t i = 0; i < factoryClock.size(); ++i) {
      r[35 + i] = factoryClock[i];
      clock[p * kProfileStride + i] = factoryClock[i];
    }
  }
  // This is the same byte as profile 0's r[0], which the loop already set to 0.
  config[0] = 0;  // active profile

  std::vector<uint8_t>& status = Bytes_("status");
  // Byte 1 = 2 is the value SetCablePowered(false) writes, so the factory state reads as not
  // cable-powered.
  status = {80, 2, 0, 0, 0, 0};

  std::vector<uint8_t>& colours = Bytes_("colours");
  // Each group is 512 bytes, of which the first 3 × 132 = 396 get one RGB triple per matrix slot,
  // all in the group's factory colour; this loop does not write the remaining 116.
  for (int g = 0; g < kColourGroups; ++g) {
    for (int s = 0; s < kMatrixSize; ++s) {
      for (int c = 0; c < 3; ++c) {
        colours[g * kColourGroupSize + 3 * s + c] = kGroupColours[static_cast<size_t>(g)][static_cast<size_t>(c)];
      }
    }
  }
}

void KeyboardFirmware::SetCablePowered(bool powered) { Bytes_("status")[1] = powered ? 1 : 2; }

// Profiles 4 and above are ignored before the base sees them. A non-negative secondValue is also
// stored at byte 17 of that profile's record; a negative one leaves that byte untouched.
void KeyboardFirmware::SwitchProfile(uint8_t profile, int secondValue) {
  if (profile >= kProfiles) return;
  Firmware::SwitchProfile(profile, secondValue);
  if (secondValue >= 0) Bytes_("config")[profile * kProfileStride + 17] = static_cast<uint8_t>(secondValue);
}

// Checks every payload byte before writing any. A byte's field is its position within its
// profile's 64-byte slot; only fields 0..6 exist, and each must be BCD in its range. Example:
// offset 66 with length 2 covers fields 2 and 3 (hour, weekday) of profile 1, and a weekday byte
// of 0x07 is refused.
uint8_t KeyboardFirmware::WriteClock(uint32_t offset, const Bytes& request) {
  const size_t length = request[CommandReport::kLength];
  // second, minute, hour, weekday, day, month, year
  static constexpr int kLow[7] = {0, 0, 0, 0, 1, 1, 0};
  static constexpr int kHigh[7] = {59, 59, 23, 6, 31, 12, 99};
  for (size_t i = 0; i < length; ++i) {
    const size_t field = (offset + i) % kProfileStride;
    if (field >= 7) return CommandReport::kStatusOutOfRange;
    if (!IsBcd(request[CommandReport::kPayload + i], kLow[field], kHigh[field])) return CommandReport::kStatusRefused;
  }
  // The limit here is the clock region's own capacity rather than a size spelled out as in
  // Execute.
  return WriteRegion("clock", offset, request, m_regions["clock"].capacity);
}

// Every code reads a 16-bit offset except screen data, which uses Offset24 because the screen
// region is larger than 65536 bytes.
uint8_t KeyboardFirmware::Execute(uint8_t code, const Bytes& request, Bytes& answer) {
  const uint32_t offset = CommandReport::Offset16(request);
  switch (code) {
    case CommandReport::kEndConfig:
      m_screenArmed = false;
      return CommandReport::kStatusOk;
    case CommandReport::kReadKeyTable:
      return ReadRegion("keys", offset, request, answer, 3 * kMatrixSize);
    case CommandReport::kWriteKeyTable:
      return WriteRegion("keys", offset, request, 3 * kMatrixSize);
    case CommandReport::kReadLedTable:
      return ReadRegion("leds", offset, request, answer, kMatrixSize);
    case CommandReport::kReadIndexed:
      return ReadRegion("colours", offset, request, answer, kColourGroups * kColourGroupSize);
    case CommandReport::kWriteIndexed:
      return WriteRegion("colours", offset, request, kColourGroups * kColourGroupSize);
    case CommandReport::kLightFrame: {
      // A chunk enters m_frames only after the write to the frame region succeeded, with its
      // offset, payload, length and the current time, so rejected chunks leave no history.
      const uint8_t status = WriteRegion("frame", offset, request, 3 * kMatrixSize);
      if (status == CommandReport::kStatusOk)
        m_frames.Add(offset, request.data() + CommandReport::kPayload, request[CommandReport::kLength], 3 * kMatrixSize,
                     FrameHistory::Clock::now());
      return status;
    }
    case CommandReport::kWriteMacro:
      return WriteRegion("macro", offset, request, kMacroUnits * 128);
    case CommandReport::kResumeLighting:
      return CommandReport::kStatusOk;
    case CommandReport::kBeginScreen:
      m_screenArmed = true;
      return CommandReport::kStatusOk;
    case CommandReport::kScreenData:
      // Refused unless kBeginScreen came first and no kEndConfig or factory reset has happened
      // since.
      if (!m_screenArmed) return CommandReport::kStatusRefused;
      return WriteRegion("screen", CommandReport::Offset24(request), request, kFrameLimit * kScreenSlot);
    case CommandReport::kWriteClock:
      return WriteClock(offset, request);
    default:
      // Codes not listed here, including kWriteClock's siblings, fall through to the shared base
      // handling.
      return Firmware::Execute(code, request, answer);
  }
}

}  // namespace emu
