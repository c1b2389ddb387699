#pragma once
// One gun's recoil pattern as its ".Shoot" file holds it: an "Events" array
// where bullet b owns elements 6b..6b+5 (a left click, then the X and Y move
// with the bullet's delay, then the two zero moves that end it). Parsing
// validates a file before anything uses it; values are clamped to what the
// mouse's 4-byte events can carry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editors/MacroEvent.h"

namespace devices {

struct RecoilEvent {
  bool down = false;  // "Action": "down" or "up"
  int button = 0;     // "Button", 0..255 (the distance of a move)
  int delay = 0;      // "Delay", milliseconds, 0..65535
  int type = 0;       // "Type", 0..127

  editors::MacroEvent Encode() const;
  friend bool operator==(const RecoilEvent&, const RecoilEvent&) = default;
};

// What the editor shows of one bullet. A direction is "down" in the file:
// X down moves left, Y down moves up.
struct RecoilBullet {
  bool xDown = false;
  int xDistance = 0;
  bool yDown = false;
  int yDistance = 0;
  int delay = 0;
  friend bool operator==(const RecoilBullet&, const RecoilBullet&) = default;
};

class RecoilPattern {
 public:
  static constexpr int kBullets = 30;
  static constexpr int kEventsPerBullet = 6;
  static constexpr int kMaxEvents = kBullets * kEventsPerBullet;  // 180
  // No gun file comes near this; a larger one is not read.
  static constexpr size_t kMaxFileBytes = 256 * 1024;
  static constexpr int kMaxDistance = 255;
  static constexpr int kMaxDelay = 0xFFFF;
  static constexpr int kClickDelay = 10;
  static constexpr int kMoveDelay = 5;

  enum class ParseError { None, TooLarge, NotJson, NoEvents, TooManyEvents, WrongType };

  // Validates and reads a file's text: a JSON object whose "Events" is an
  // array of at most 180 objects, each with "Action" "down" or "up" and
  // integer "Button", "Type" and "Delay" (a decimal text is taken for the
  // delay too, as macro files write it). Numbers are clamped to their range.
  static RecoilPattern Parse(std::string_view text, ParseError* error);
  // Thirty bullets that click without moving.
  static RecoilPattern Neutral();

  const std::vector<RecoilEvent>& Events() const { return m_events; }
  // The bullet as stored; a bullet past the end of the events reads as neutral.
  RecoilBullet Bullet(int bullet) const;
  // Writes the bullet's six elements (others untouched); bullets missing before
  // it are filled with neutral ones. Values are clamped; false for a bullet
  // outside 0..29.
  bool SetBullet(int bullet, const RecoilBullet& values);
  static RecoilBullet Clamped(RecoilBullet values);

  // The ".Shoot" text: {"Events": [...]} with integer delays.
  std::string ToJson() const;

  friend bool operator==(const RecoilPattern&, const RecoilPattern&) = default;

 private:
  static RecoilEvent Element(int index, const RecoilBullet& values);
  std::vector<RecoilEvent> m_events;
};

}  // namespace devices
