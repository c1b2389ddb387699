/*
 * Reads macro file events into the packed form the device stores, with tolerant parsing of missing
 * or malformed fields.
 */
#include "editors/MacroEvent.h"

#include <json/value.h>

#include <cctype>

namespace editors {

// Skips leading whitespace and one '+', then reads digits up to the first other character: "12ms"
// gives 12, while "-5" and "" give 0.
uint16_t MacroEvent::ParseDelay(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  uint32_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    // Returns as soon as the value passes 16 bits, before the 32-bit total could wrap; for
    // example, "70000" returns 65535.
    if (value > 0xFFFF) return 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

MacroEvent MacroEvent::From(const std::string& action, int type, int button, const std::string& delay) {
  MacroEvent e;
  e.delay = ParseDelay(delay);
  // Type keeps its low 7 bits, and only the exact text "down" sets bit 7, so type 10 pressed down
  // packs to 0x8A.
  e.code = static_cast<uint8_t>((type & 0x7F) | (action == "down" ? kDownBit : 0));
  e.button = static_cast<uint8_t>(button);
  return e;
}

MacroEvent MacroEvent::FromJson(const Json::Value& event) {
  // A non-object returns the all-zero event without going through From.
  if (!event.isObject()) return {};
  const Json::Value& action = event["Action"];
  const Json::Value& type = event["Type"];
  const Json::Value& button = event["Button"];
  const Json::Value& delay = event["Delay"];
  return From(action.isString() ? action.asString() : std::string(), type.isInt() ? type.asInt() : 0,
              button.isInt() ? button.asInt() : 0, delay.isString() ? delay.asString() : std::string());
}

}  // namespace editors
