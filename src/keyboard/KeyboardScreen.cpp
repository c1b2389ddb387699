// The keyboard's screen: the Screen tab's frames and the upload of frames on
// the keyboard's command worker.
#include <QLineEdit>
#include <QLoggingCategory>

#include "keyboard/CQuorantKeyboardDevice.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/screen/FrameInterval.h"
#include "keyboard/screen/ScreenImage.h"
#include "keyboard/screen/ScreenTab.h"
#include "ui/Messenger.h"
#include "ui/PaintManager.h"

Q_LOGGING_CATEGORY(lcKeyboardScreen, "corvane.keyboard.screen.upload", QtWarningMsg)

namespace keyboard {

namespace {
// This is the function-tab index that GetFunctionTab reports while the Screen tab is the open tab.
constexpr int kScreenTab = 9;
}

ScreenTab* CQuorantKeyboardDevice::Screen() {
  // The tab is created on first use. Every later call returns the same object.
  if (!m_screen) m_screen = new ScreenTab(this);
  return m_screen;
}

void CQuorantKeyboardDevice::UpdateScreenGeometry() {
  ScreenTab* tab = Screen();
  const ScreenGeometry g = ScreenGeometry::FromInfo(m_setupShown.Info());
  tab->SetGeometry(g);
  tab->SetFolders(GetProfileFolder().toStdString(), GetDefaultDataFolder().toStdString());
  if (!g.IsValid())
    qCWarning(lcKeyboardScreen) << "screen size out of range, screen features off:" << g.width << "x" << g.height;
  // When the Screen tab is already open, it is reopened so it loads and shows with the new
  // geometry.
  if (GetFunctionTab() == kScreenTab) OpenScreenTab();
}

void CQuorantKeyboardDevice::OpenScreenTab() {
  ScreenTab* tab = Screen();
  // An unavailable tab shows nothing. Frames are loaded only once, and the editor is shown only
  // while this widget is visible. The DPI falls back to 96 when there is no paint manager.
  if (!tab->IsAvailable()) return;
  if (!tab->IsLoaded()) tab->LoadFrames();
  if (isVisible()) tab->ShowEditor(window(), GetMainWindow(), GetPaintManager() ? GetPaintManager()->GetDPI() : 96);
}

int CQuorantKeyboardDevice::ReadFrameIntervalEdit() {
  auto* edit = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit"));
  // A missing edit is treated as empty text, and FrameInterval::ForUse decides what value that
  // gives.
  const int interval = FrameInterval::ForUse(edit ? edit->text() : QString());
  return interval;
}

void CQuorantKeyboardDevice::SetFrameInterval(int value, bool flag) {
  // The value is clamped to 0..kFrameIntervalMaximum before it is narrowed to uint16_t, so values
  // out of range saturate instead of wrapping.
  m_frameInterval = static_cast<uint16_t>(std::clamp(value, 0, kFrameIntervalMaximum));
  m_profile.SetFrameIntervalTime(m_frameInterval);
  SaveProfile();
  if (auto* edit = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit")))
    edit->setText(QString::number(flag ? m_frameInterval : kDefaultFrameInterval));
}

void CQuorantKeyboardDevice::OnFrameIntervalEdited() {
  auto* edit = qobject_cast<QLineEdit*>(FindChildControl("frame_interval_time_edit"));
  if (!edit) return;
  bool ok = false;
  const int v = edit->text().toInt(&ok);
  // Text that is not a number stores kDefaultFrameInterval; a number is clamped as in
  // SetFrameInterval.
  m_frameInterval = static_cast<uint16_t>(ok ? std::clamp(v, 0, kFrameIntervalMaximum) : kDefaultFrameInterval);
  m_profile.SetFrameIntervalTime(m_frameInterval);
  SaveProfile();
}

// Returns 0 when an upload may start, otherwise the first refusal in this order: already
// uploading, no loaded tab, receiver mode, then the frame-count checks.
int CQuorantKeyboardDevice::CheckScreenUpload(bool all, bool longWait) {
  if (m_screenUploading) return kScreenUploadBusy;
  ScreenTab* tab = Screen();
  if (!tab->IsAvailable() || !tab->IsLoaded()) return kScreenNoTab;
  if (GetCommandLink().IsReceiverMode() || IsReceiver()) return kScreenUploadRefused;
  // A single-frame upload skips the capacity and long-wait checks.
  if (!all) return 0;
  const int count = tab->List().Count();
  if (tab->List().Limit() == ScreenFrameList::kLimitManyFrames) {
    const int capacity = m_setupShown.Info().FrameLimit();
    // Going over capacity is refused before the long-wait question. kScreenAskLongWait tells the
    // caller to ask the user and then call again with longWait true.
    if (count > capacity) return kScreenOverCapacity;
    if (count > kLongWaitFrames && !longWait) return kScreenAskLongWait;
  }
  return 0;
}

int CQuorantKeyboardDevice::StartScreenUpload(bool all, bool longWait, ui::HWND progress,
                                              std::shared_ptr<ScreenUpload> state) {
  const int check = CheckScreenUpload(all, longWait);
  // `finish` records the result in the shared state, posts a progress message with wParam 1, and
  // then calls onFinished. Each path out of a start calls it exactly once: a failed check, an
  // empty image, or the worker's completion.
  auto finish = [progress, state](int result) {
    state->result = result;
    state->finished = true;
    // The box closes on every way out.
    ui::Messenger::Post(progress, ui::msg::kProgress, 1, 0);
    if (state->onFinished) state->onFinished();
  };
  if (check != 0) {
    finish(check);
    return check;
  }
  ScreenTab* tab = Screen();
  std::vector<ScreenFrame> frames;
  if (all)
    frames = tab->List().Frames();
  else
    frames.push_back(tab->List().Current());
  const int count = static_cast<int>(frames.size());
  // The worker gets values only: the interval as it goes to the keyboard, the image, the settings.
  const int interval = ReadFrameIntervalEdit();
  m_frameInterval = static_cast<uint16_t>(interval);
  m_profile.SetFrameIntervalTime(interval);
  ConfigRecord::Settings s;
  s.light = m_profile.GetLightInfo();
  s.system = m_profile.GetSystemStages();
  s.frameInterval = m_frameInterval;
  s.layoutIndex = GetLayoutIndex();
  std::vector<uint8_t> image = ScreenImage::Build(frames);
  // Frame i occupies bytes i·slot up to (i+1)·slot of the image. An empty image or a zero slot
  // fails before any traffic on the link.
  const size_t slot = ScreenImage::SlotSize(tab->Geometry().width, tab->Geometry().height);
  if (image.empty() || slot == 0) {
    finish(kScreenUploadFailed);
    return kScreenUploadFailed;
  }
  // The busy flag is set only once everything is ready to queue. It is cleared in the completion
  // handler, and only when the device object still exists.
  m_screenUploading = true;
  // The completion handler checks this QPointer. If the device has been destroyed, it reports
  // failure without touching any members.
  QPointer<CQuorantKeyboardDevice> self(this);
  RunCommand(
      nullptr,
      [this, image = std::move(image), slot, count, longWait, s, codes = m_effectCodes, progress,
       state](const platform::Event& stop) {
        CommandLink& link = GetCommandLink();
        if (!link.IsOpened()) return CommandLink::kNoAnswer;
        if (link.IsReceiverMode()) return CommandLink::kReceiverUnreachable;
        link.SetLongWait(longWait);
        // The steps are: begin configuration, upload the configuration record with the frame count
        // and the current clock, then begin the screen upload. The first step that fails skips
        // every later step.
        int r = link.BeginConfiguration();
        if (r == CommandLink::kSuccess) {
          m_config.SetScreenFrameCount(static_cast<uint8_t>(count));
          r = m_config.Upload(link, 0, 0, s, codes, ClockRecord::Now());
        }
        if (r == CommandLink::kSuccess) r = link.BeginScreenUpload();
        int posted = -1;
        for (int i = 0; r == CommandLink::kSuccess && i < count; ++i) {
          // Cancellation is checked between frames, so a frame that is already being written runs
          // to the end.
          if (state->cancel.load() || stop.IsSet()) {
            r = CommandLink::kNoAnswer;
            break;
          }
          r = link.WriteScreenData(image.data() + i * slot, static_cast<int>(slot), static_cast<int64_t>(i * slot),
                                   [&](int wParam, int percent) {
                                     if (wParam != 0) return;
                                     // The percentage within frame i is mapped onto the whole
                                     // upload. For example, with 4 frames, frame 2 at 50% gives
                                     // (200 + 50) / 4 = 62.
                                     const int overall = (i * 100 + percent) / count;
                                     // At most one post per percent.
                                     if (overall == posted) return;
                                     posted = overall;
                                     ui::Messenger::Post(progress, ui::msg::kProgress, 0, overall);
                                   });
        }
        // Configuration is ended and long wait is reset on every path once the link was open,
        // including failures partway through.
        link.EndConfiguration();
        link.SetLongWait(false);
        return r;
      },
      [self, all, finish](int result) {
        if (!self) return finish(kScreenUploadFailed);
        self->m_screenUploading = false;
        qCDebug(lcKeyboardScreen) << "screen upload" << result;
        if (result != CommandLink::kSuccess) return finish(kScreenUploadFailed);
        // Frames are saved only after a successful upload. The result 1 then marks success in the
        // state, while 0 from this method only means the upload was queued.
        if (all)
          self->Screen()->SaveAllFrames();
        else
          self->Screen()->SaveFrame();
        finish(1);
      },
      {});
  // 0 means queued. The outcome arrives later through `state` and its onFinished callback.
  return 0;
}

std::vector<uint8_t> CQuorantKeyboardDevice::ScreenUploadImage() {
  // Builds the same image that an all-frames upload sends.
  return ScreenImage::Build(Screen()->List().Frames());
}

}  // namespace keyboard
