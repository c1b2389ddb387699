/*
 * Parses a gun file's JSON into validated events, converts between those events and per-bullet
 * values in fixed six-event groups, and serialises them back to JSON. SetBullet and Neutral write
 * events only through Element, so each bullet they write has the same click, move and end layout.
 * Bullet reads back elements 2 and 3 of a group.
 */
#include "devices/RecoilPattern.h"

#include <json/value.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "profiles/CJsonFile.h"

namespace devices {

namespace {

int ClampTo(long long value, int low, int high) {
  return static_cast<int>(std::clamp<long long>(value, low, high));
}

// An integral JSON number clamped to [low, high]; false for anything else.
bool ReadInteger(const Json::Value& v, int low, int high, int* out) {
  // jsoncpp keeps numbers beyond 64 bits as doubles; a whole one takes the bound on its side, so
  // 1e30 reads as high and -1e30 as low.
  if (!v.isIntegral()) {
    // A whole number too large for 64 bits still clamps; fractions and non-numbers do not read.
    if (!v.isDouble() || !std::isfinite(v.asDouble()) || std::floor(v.asDouble()) != v.asDouble()) return false;
    *out = v.asDouble() < 0 ? low : high;
    return true;
  }
  // An integer above the int64 range is held only as uint64 and is above any high, so it clamps to
  // high.
  if (v.isInt64()) {
    *out = ClampTo(v.asInt64(), low, high);
  } else if (v.isUInt64()) {
    *out = high;
  } else {
    *out = v.asDouble() < 0 ? low : high;
  }
  return true;
}

// A delay: an integer, or decimal digits as text.
bool ReadDelay(const Json::Value& v, int* out) {
  if (!v.isString()) return ReadInteger(v, 0, RecoilPattern::kMaxDelay, out);
  const std::string text = v.asString();
  // At most twelve digits keeps the value below 10^12, well within long long, before clamping;
  // "70000" reads as 65535.
  if (text.empty() || text.size() > 12) return false;
  long long value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  *out = ClampTo(value, 0, RecoilPattern::kMaxDelay);
  return true;
}

bool ReadEvent(const Json::Value& v, RecoilEvent* e) {
  if (!v.isObject()) return false;
  const Json::Value& action = v["Action"];
  if (!action.isString()) return false;
  const std::string a = action.asString();
  if (a != "down" && a != "up") return false;
  // A missing Button, Type or Delay key gives a null value, which fails ReadInteger, so every
  // event must carry all three.
  e->down = a == "down";
  return ReadInteger(v["Button"], 0, RecoilPattern::kMaxDistance, &e->button) &&
         ReadInteger(v["Type"], 0, 0x7F, &e->type) && ReadDelay(v["Delay"], &e->delay);
}

}  // namespace

editors::MacroEvent RecoilEvent::Encode() const {
  editors::MacroEvent e;
  // The type goes in the low seven bits and the direction in the down bit; type 5 with down gives
  // 5 | kDownBit.
  e.delay = static_cast<uint16_t>(std::clamp(delay, 0, RecoilPattern::kMaxDelay));
  e.code = static_cast<uint8_t>((type & 0x7F) | (down ? editors::MacroEvent::kDownBit : 0));
  e.button = static_cast<uint8_t>(std::clamp(button, 0, RecoilPattern::kMaxDistance));
  return e;
}

RecoilPattern RecoilPattern::Parse(std::string_view text, ParseError* error) {
  auto fail = [error](ParseError why) {
    if (error) *error = why;
    return RecoilPattern();
  };
  // Size is checked first, so an oversized text never reaches the JSON parser.
  if (text.size() > kMaxFileBytes) return fail(ParseError::TooLarge);
  Json::Value root;
  if (!profiles::CJsonFile::ParseText(text, &root) || !root.isObject()) return fail(ParseError::NotJson);
  const Json::Value& events = root["Events"];
  if (!events.isArray()) return fail(ParseError::NoEvents);
  // More than 180 elements is refused outright rather than truncated.
  if (events.size() > static_cast<Json::ArrayIndex>(kMaxEvents)) return fail(ParseError::TooManyEvents);
  RecoilPattern p;
  p.m_events.reserve(events.size());
  for (const Json::Value& v : events) {
    RecoilEvent e;
    // One bad element rejects the whole file; no partial pattern is returned.
    if (!ReadEvent(v, &e)) return fail(ParseError::WrongType);
    p.m_events.push_back(e);
  }
  // error is set to None only on success; each failure path sets its own reason.
  if (error) *error = ParseError::None;
  return p;
}

RecoilPattern RecoilPattern::Neutral() {
  RecoilPattern p;
  // Setting only the last bullet makes SetBullet fill bullets 0..28 with neutral elements too, so
  // all 180 events exist.
  p.SetBullet(kBullets - 1, RecoilBullet{});
  return p;
}

RecoilEvent RecoilPattern::Element(int index, const RecoilBullet& b) {
  // Works on absolute indices through the modulo. Elements 0 and 1 press and release button 1
  // (type 1). Element 2 is the X move (type 4) and element 3 the Y move (type 5), which carries
  // the bullet's delay. Elements 4 and 5 are zero moves that keep the two directions.
  switch (index % kEventsPerBullet) {
    case 0: return {true, 1, kClickDelay, 1};
    case 1: return {false, 1, 0, 1};
    case 2: return {b.xDown, b.xDistance, kMoveDelay, 4};
    case 3: return {b.yDown, b.yDistance, b.delay, 5};
    case 4: return {b.xDown, 0, 0, 4};
    default: return {b.yDown, 0, 0, 5};
  }
}

RecoilBullet RecoilPattern::Clamped(RecoilBullet b) {
  b.xDistance = std::clamp(b.xDistance, 0, kMaxDistance);
  b.yDistance = std::clamp(b.yDistance, 0, kMaxDistance);
  b.delay = std::clamp(b.delay, 0, kMaxDelay);
  return b;
}

RecoilBullet RecoilPattern::Bullet(int bullet) const {
  RecoilBullet b;
  if (bullet < 0 || bullet >= kBullets) return b;
  // Elements 2 and 3 of the bullet's group; bullet 1, for example, reads events 8 and 9.
  const size_t x = static_cast<size_t>(bullet * kEventsPerBullet + 2);
  if (x < m_events.size()) {
    b.xDown = m_events[x].down;
    b.xDistance = m_events[x].button;
  }
  // The delay is taken from the Y move, matching Element's case 3.
  if (x + 1 < m_events.size()) {
    b.yDown = m_events[x + 1].down;
    b.yDistance = m_events[x + 1].button;
    b.delay = m_events[x + 1].delay;
  }
  return Clamped(b);
}

bool RecoilPattern::SetBullet(int bullet, const RecoilBullet& values) {
  if (bullet < 0 || bullet >= kBullets) return false;
  const int first = bullet * kEventsPerBullet;
  // No holes: every element before the bullet exists, as a neutral one where the file had none.
  while (static_cast<int>(m_events.size()) < first) {
    // The absolute index works because Element uses only its remainder by six.
    m_events.push_back(Element(static_cast<int>(m_events.size()), RecoilBullet{}));
  }
  const RecoilBullet b = Clamped(values);
  for (int i = 0; i < kEventsPerBullet; ++i) {
    const RecoilEvent e = Element(i, b);
    const size_t at = static_cast<size_t>(first + i);
    // Existing elements are overwritten in place, so any events after this bullet stay.
    if (at < m_events.size()) m_events[at] = e;
    else m_events.push_back(e);
  }
  return true;
}

std::string RecoilPattern::ToJson() const {
  Json::Value root(Json::objectValue);
  Json::Value& list = root["Events"] = Json::Value(Json::arrayValue);
  for (const RecoilEvent& e : m_events) {
    Json::Value v(Json::objectValue);
    v["Action"] = e.down ? "down" : "up";
    // Delay is always written as a number, even when the file gave it as decimal text.
    v["Button"] = e.button;
    v["Delay"] = e.delay;
    v["Type"] = e.type;
    list.append(v);
  }
  return profiles::CJsonFile::StyledText(root);
}

}  // namespace devices
