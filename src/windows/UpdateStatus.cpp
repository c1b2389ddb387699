/*
 * Maps update-row and window statuses to their display rows through two constant tables indexed by
 * the status numbers. The order of each table must match its enum in the header.
 */
#include "windows/UpdateStatus.h"

namespace windows {

namespace {
using Tri = UpdateStatus::Tri;
constexpr QRgb kGrey = 0xFF666666;

// Only kLess and kUpdated use grey and switch both the progress and the check box off. kNeed,
// kNeedToo and kFailed are the only rows whose check box can be ticked.
constexpr UpdateStatus::Row kItemRows[UpdateStatus::kCount] = {
    {"LessUpdateText", Tri::Off, Tri::Off, false, false, kGrey},
    {"NeedUpdateText", Tri::Keep, Tri::Keep, true, false, 0},
    {"NeedUpdateText", Tri::Keep, Tri::Keep, true, false, 0},
    {"DownloadWaitText", Tri::Keep, Tri::Keep, false, false, 0},
    {"DownloadIngText", Tri::On, Tri::Keep, false, false, 0},
    {"DownloadOkText", Tri::Keep, Tri::Keep, false, true, 0},
    {"UpdateIngText", Tri::On, Tri::Off, false, false, 0},
    {"UpdateOkText", Tri::Off, Tri::Off, false, false, kGrey},
    {"UpdateFailText", Tri::Keep, Tri::Keep, true, false, 0},
};

constexpr UpdateStatus::WindowRow kWindowRows[UpdateStatus::kWindowCount] = {
    {"GetUpdateInfoText", true}, {"HaveUpdateInfoText", false}, {"NoUpdateInfoText", false},
    {"ISUpdateINGText", false},  {"UpdateIsLastText", false},
};
}  // namespace

const UpdateStatus::Row& UpdateStatus::ForItem(int status) {
  // A status outside the table, such as -1 or 9, falls back to the kUpdated row.
  return status >= 0 && status < kCount ? kItemRows[status] : kItemRows[kUpdated];
}

bool UpdateStatus::AllowsClose(int status) {
  return status == kNeed || status == kNeedToo || status == kUpdated || status == kFailed || status == kLess;
}

const UpdateStatus::WindowRow& UpdateStatus::ForWindow(int status) {
  return status >= 0 && status < kWindowCount ? kWindowRows[status] : kWindowRows[kLatest];
}

}  // namespace windows
