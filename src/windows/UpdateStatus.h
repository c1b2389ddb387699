#pragma once
// What an update row shows in each of its statuses, and what the settings
// window shows in each of its own. Plain tables, no widgets.
#include <QRgb>

namespace windows {

class UpdateStatus {
 public:
  // Row statuses.
  enum : int {
    kLess = 0,
    kNeed = 1,
    kNeedToo = 2,
    kDownloadWait = 3,
    kDownloading = 4,
    kDownloaded = 5,
    kUpdating = 6,
    kUpdated = 7,
    kFailed = 8,
    kCount = 9
  };
  enum class Tri { Keep, Off, On };

  struct Row {
    const char* textKey;
    Tri progressShown;
    Tri checkOn;        // Off clears the check box
    bool checkEnabled;  // the check box can be ticked
    bool okMarkShown;   // "update_status_ok"
    QRgb colour;        // 0: the layout's colour
  };

  // The row of a status; statuses outside 0..8 read as "updated".
  static const Row& ForItem(int status);
  // A window may close while every row is in one of these (nothing is moving).
  static bool AllowsClose(int status);

  // Window statuses.
  enum : int { kGetting = 0, kHave = 1, kNone = 2, kUpdatingAll = 3, kLatest = 4, kWindowCount = 5 };
  struct WindowRow {
    const char* textKey;
    bool ringShown;  // the spinning ring instead of the picture
  };
  static const WindowRow& ForWindow(int status);
};

}  // namespace windows
