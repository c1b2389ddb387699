#include "emu/ReportDescriptors.h"

namespace emu {
namespace {

using Bytes = std::vector<uint8_t>;

// Vendor command collection: report 0x04, 63 data bytes each way.
const Bytes kCommand = {
    0x06, 0x1C, 0xFF,  // usage page 0xFF1C
    0x09, 0x92,        // usage 0x92
    0xA1, 0x01,        // collection (application)
    0x85, 0x04,        //   report id 4
    0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F,
    0x81, 0x02,        //   input (data, variable, absolute)
    0x09, 0x02, 0x95, 0x3F,
    0x91, 0x02,        //   output (data, variable, absolute)
    0xC0,
};

// Consumer collection carrying the device's notifications as one 16-bit usage.
const Bytes kConsumer = {
    0x05, 0x0C,              // usage page consumer
    0x09, 0x01,              // usage consumer control
    0xA1, 0x01,              // collection (application)
    0x85, 0x03,              //   report id 3
    0x19, 0x00,              //   usage minimum 0
    0x2A, 0xFF, 0x7F,        //   usage maximum 0x7FFF
    0x15, 0x00,              //   logical minimum 0
    0x26, 0xFF, 0x7F,        //   logical maximum 0x7FFF
    0x75, 0x10, 0x95, 0x01,  //   one 16-bit field
    0x81, 0x00,              //   input (data, array, absolute)
    0xC0,
};

// Keyboard collection of the vendor interface (report 1: modifiers and six keys).
const Bytes kKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,
    0xC0,
};

// System control (report 2: power, sleep, wake).
const Bytes kSystemControl = {
    0x05, 0x01, 0x09, 0x80, 0xA1, 0x01, 0x85, 0x02,
    0x19, 0x81, 0x29, 0x83, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,
    0x95, 0x05, 0x81, 0x01,
    0xC0,
};

// Boot keyboard on interface 0 (no report id).
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00,
    0xC0,
};

// Boot mouse on interface 0 (no report id): five buttons, x, y, wheel.
const Bytes kBootMouse = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00,
    0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x03, 0x81, 0x01,
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06,
    0xC0, 0xC0,
};

// The headset's only HID collection: commands (report 4) and light output (report 0xFF, 16 bytes).
const Bytes kHeadset = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,
    0x85, 0x04, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02,
    0x09, 0x02, 0x95, 0x3F, 0x91, 0x02,
    0x85, 0xFF, 0x09, 0x03, 0x95, 0x10, 0x91, 0x02,
    0xC0,
};

HidCollection Make(uint8_t mi, uint8_t col, uint16_t page, uint16_t usage, uint16_t in, uint16_t out,
                   CollectionRole role, const Bytes& descriptor) {
  HidCollection c;
  c.interfaceNumber = mi;
  c.collectionNumber = col;
  c.usagePage = page;
  c.usage = usage;
  c.inputLength = in;
  c.outputLength = out;
  c.role = role;
  c.descriptor = descriptor;
  return c;
}

// Interface 1 of every vendor device: keyboard, system control, consumer, command.
std::vector<HidCollection> VendorInterface() {
  return {
      Make(1, 1, 0x01, 0x06, 8, 0, CollectionRole::Other, kKeyboard),
      Make(1, 2, 0x01, 0x80, 2, 0, CollectionRole::Other, kSystemControl),
      Make(1, 3, 0x0C, 0x01, 3, 0, CollectionRole::Consumer, kConsumer),
      Make(1, 4, 0xFF1C, 0x92, 64, 64, CollectionRole::Command, kCommand),
  };
}

std::vector<HidCollection> Build(InterfaceLayout layout) {
  std::vector<HidCollection> all;
  switch (layout) {
    case InterfaceLayout::KeyboardLike:
      all.push_back(Make(0, 0, 0x01, 0x06, 9, 0, CollectionRole::Other, kBootKeyboard));
      break;
    case InterfaceLayout::MouseLike:
      all.push_back(Make(0, 0, 0x01, 0x02, 5, 0, CollectionRole::Other, kBootMouse));
      break;
    case InterfaceLayout::PadLike:
      break;
    case InterfaceLayout::HeadsetLike:
      all.push_back(Make(3, 0, 0x0C, 0x01, 64, 64, CollectionRole::Command, kHeadset));
      return all;
  }
  for (HidCollection& c : VendorInterface()) all.push_back(std::move(c));
  return all;
}

}  // namespace

const std::vector<HidCollection>& ReportDescriptors::Collections(InterfaceLayout layout) {
  static const std::vector<HidCollection> keyboard = Build(InterfaceLayout::KeyboardLike);
  static const std::vector<HidCollection> mouse = Build(InterfaceLayout::MouseLike);
  static const std::vector<HidCollection> pad = Build(InterfaceLayout::PadLike);
  static const std::vector<HidCollection> headset = Build(InterfaceLayout::HeadsetLike);
  switch (layout) {
    case InterfaceLayout::KeyboardLike: return keyboard;
    case InterfaceLayout::MouseLike: return mouse;
    case InterfaceLayout::PadLike: return pad;
    case InterfaceLayout::HeadsetLike: return headset;
  }
  return keyboard;
}

std::vector<uint8_t> ReportDescriptors::InterfaceDescriptor(InterfaceLayout layout, uint8_t interfaceNumber) {
  std::vector<uint8_t> out;
  for (const HidCollection& c : Collections(layout)) {
    if (c.interfaceNumber == interfaceNumber) out.insert(out.end(), c.descriptor.begin(), c.descriptor.end());
  }
  return out;
}

}  // namespace emu
