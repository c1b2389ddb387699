// The keyboard page's Screen tab: its buttons, combos, interval edit and the
// editor's stroke messages. The keyboard does the work; here the results
// become messages, the file and colour questions are asked and the upload
// runs with its modal progress box.
#include <QComboBox>
#include <QFileInfo>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include "app/CMainWnd.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "keyboard/screen/FrameInterval.h"
#include "keyboard/screen/ScreenImage.h"
#include "keyboard/screen/ScreenMedia.h"
#include "keyboard/screen/ScreenTab.h"
#include "keyboard/screen/ScreenUpload.h"
#include "profiles/CJsonFile.h"
#include "ui/FileDialog.h"
#include "ui/ResourceManager.h"
#include "windows/CColorSelectWnd.h"
#include "windows/CMsgProgressWnd.h"
#include "windows/CMsgWnd.h"

// QtWarningMsg is the category's default threshold: its debug and info messages are dropped unless
// logging rules enable them.
Q_LOGGING_CATEGORY(lcScreenRoutes, "corvane.app.screen", QtWarningMsg)

namespace app {

namespace {
// Qt dialog filters are a label followed by the patterns in parentheses. Import accepts gif and
// avi, while video export writes avi only.
constexpr char kPictureFilter[] = "Pictures (*.jpg *.bmp *.png)";
constexpr char kAnimationFilter[] = "Profile Files (*.gif *.avi)";
constexpr char kVideoFilter[] = "Video (*.avi)";
constexpr char kDumpFilter[] = "Text (*.txt)";

// Null when the selected device is not a keyboard (or none is selected); every handler below
// returns early on null.
keyboard::CQuorantKeyboardDevice* Keyboard(device::CQuorantUSBDevice* d) {
  return qobject_cast<keyboard::CQuorantKeyboardDevice*>(d);
}

// The path with an extension the writers know, adding the default one.
std::string WithExtension(QString path, const QStringList& known, const QString& fallback) {
  // The suffix is lower-cased first, so "SHOT.PNG" counts as known. With known {"png"} and
  // fallback "png", "shot" becomes "shot.png" and "shot.gif" becomes "shot.gif.png".
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (!known.contains(suffix)) path += "." + fallback;
  return path.toStdString();
}
}  // namespace

// A one-button confirm box for the Screen tab's results; the id is handed to CMsgWnd::Ask as the
// message.
void CMainWnd::TellScreen(const char* textId) {
  CMsgWnd::Ask(this, QString(), QString::fromLatin1(textId), m_pm.GetDPI(), true, CMsgWnd::kButtonConfirm);
}

// Dispatches on the lower-cased sender name. The two upload buttons are routed before the
// availability check and before frames are loaded, because RunScreenUpload makes its own checks
// through CheckScreenUpload.
void CMainWnd::OnScreenButton(ui::Notify& msg, int) {
  auto* kb = Keyboard(SelectedDevice());
  if (!kb) return;
  keyboard::ScreenTab* tab = kb->Screen();
  const QString name = msg.senderName.toLower();
  if (name == "uploading_frame_btn" || name == "uploading_all_frame_btn") {
    RunScreenUpload(kb, name == "uploading_all_frame_btn");
    return;
  }
  if (!tab->IsAvailable()) {
    TellScreen("screen_unavailable_text");
    return;
  }
  // Frames are loaded on the first editing button, so every branch below works on a loaded list.
  if (!tab->IsLoaded()) tab->LoadFrames();
  if (name == "add_frame_btn") {
    // Only kAtLimit is reported; any other result of AddFrame passes silently.
    if (tab->AddFrame() == keyboard::ScreenFrameList::kAtLimit) TellScreen("message_erro_over_text");
  } else if (name == "delete_frame_btn") {
    if (tab->DeleteFrame() != 0) TellScreen("delete_erro_text");
  } else if (name == "clear_frame_btn") {
    tab->ClearFrame();
  } else if (name == "clear_all_frame_btn") {
    tab->ClearAllFrames();
  } else if (name == "reversal_frame_btn") {
    tab->InvertFrameMarks();
  } else if (name == "reversal_all_frame_btn") {
    tab->InvertAllFrameMarks();
  } else if (name == "save_frame_btn") {
    // The interval edit is committed first, so the value typed there is taken before the frame is
    // saved.
    kb->OnFrameIntervalEdited();
    TellScreen(tab->SaveFrame() ? "save_succeed" : "save_erro_text");
  } else if (name == "save_all_frame_btn") {
    kb->OnFrameIntervalEdited();
    const int saved = tab->SaveAllFrames();
    // Success only when every frame was saved: with 5 frames and 4 saved, the error text is shown.
    TellScreen(saved == tab->List().Count() ? "save_succeed" : "save_erro_text");
  } else if (name == "screen_undo_btn") {
    tab->Undo();
  } else if (name == "import_pictrue_btn") {
    const QString path = ui::FileDialog::GetOpenFileName(this, QString(), kPictureFilter);
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.isEmpty()) return;
    if (tab->ImportImage(path.toStdString()) != 0) TellScreen("import_erro_text");
  } else if (name == "import_gif_btn") {
    const QString path = ui::FileDialog::GetOpenFileName(this, QString(), kAnimationFilter);
    if (path.isEmpty()) return;
    const int r = tab->ImportAnimation(path.toStdString());
    // Too many frames gets its own text; any other non-zero result is a general import error.
    if (r == keyboard::ScreenMedia::kTooManyFrames)
      TellScreen("message_erro_over_text");
    else if (r != 0)
      TellScreen("import_erro_text");
  } else if (name == "save_pictrue_btn") {
    const QString path = ui::FileDialog::GetSaveFileName(this, QString(), kPictureFilter, "png");
    if (path.isEmpty()) return;
    // "jpeg" is accepted here as well, although the filter lists only jpg.
    if (tab->ExportImage(WithExtension(path, {"jpg", "jpeg", "bmp", "png"}, "png")) != 0) TellScreen("export_erro_text");
  } else if (name == "save_gif_btn") {
    const QString path = ui::FileDialog::GetSaveFileName(this, QString(), kVideoFilter, "avi");
    if (path.isEmpty()) return;
    // The video is written with the interval currently read from the edit.
    if (tab->ExportVideo(WithExtension(path, {"avi"}, "avi"), kb->ReadFrameIntervalEdit()) != 0)
      TellScreen("export_erro_text");
  } else if (name == "save_to_bin") {
    const QString path = ui::FileDialog::GetSaveFileName(this, QString(), kDumpFilter, "txt");
    if (path.isEmpty()) return;
    // The upload image is written as a hex dump text; a failed atomic write shows the export
    // error.
    const std::string text = keyboard::ScreenImage::HexDump(kb->ScreenUploadImage());
    if (!profiles::CJsonFile::WriteFileAtomically(WithExtension(path, {"txt"}, "txt"), text))
      TellScreen("export_erro_text");
  } else if (name == "pen_color_opation" || name == "bkground_color_opation") {
    const bool pen = name == "pen_color_opation";
    const uint32_t start = pen ? tab->List().Current().PenColour() : tab->List().Current().BackgroundColour();
    // The picker works with an alpha byte, so a fully opaque one is added and then masked off when
    // the colour is stored: 0x00FF8000 becomes 0xFFFF8000 for the picker and 0xFF8000 again
    // afterwards.
    uint32_t colour = 0xFF000000u | start;
    // Any result other than kResultChosen, such as cancel, leaves the colour unchanged.
    if (windows::CColorSelectWnd::Pick(this, m_pm.GetDPI(), &colour) != windows::CColorSelectWnd::kResultChosen)
      return;
    if (pen)
      tab->SetPenColour(colour & 0xFFFFFF);
    else
      tab->SetBackgroundColour(colour & 0xFFFFFF);
  }
}

// The first check runs without consent to a long wait. If the keyboard answers kScreenAskLongWait,
// the user is asked and the check is repeated with consent, and that second answer decides what
// follows.
void CMainWnd::RunScreenUpload(keyboard::CQuorantKeyboardDevice* kb, bool all) {
  using K = keyboard::CQuorantKeyboardDevice;
  bool longWait = false;
  int check = kb->CheckScreenUpload(all, false);
  if (check == K::kScreenAskLongWait) {
    if (!CMsgWnd::Ask(this, QString(), "message_wait_text", m_pm.GetDPI(), true)) return;
    longWait = true;
    check = kb->CheckScreenUpload(all, true);
  }
  if (check == K::kScreenOverCapacity) {
    const QString text = ui::ResourceManager::Instance().GetText("upload_erro_over_text");
    // The "%d" in the text, when present, is replaced by the keyboard's capacity figure; otherwise
    // the text is shown unchanged.
    CMsgWnd::Ask(this, QString(), text.contains("%d") ? QString(text).replace("%d", QString::number(kb->GetCapacityFigure())) : text,
                 m_pm.GetDPI(), false, CMsgWnd::kButtonConfirm);
    return;
  }
  // No tab, or an upload already running, ends the call without a message.
  if (check == K::kScreenNoTab || check == K::kScreenUploadBusy) return;
  if (check != 0) {
    TellScreen("upload_erro_text");
    return;
  }
  // Shared by this function and the job, so it outlives whichever side finishes first.
  auto state = std::make_shared<keyboard::ScreenUpload>();
  // Tracks the device so the delayed start can tell whether it was destroyed in the meantime.
  QPointer<K> device(kb);
  // The job starts once the box exists (inside its modal loop), so every post finds it.
  QTimer::singleShot(0, this, [device, all, longWait, state] {
    if (!device) {
      // With the device gone, the box is closed at once so that Progress returns.
      CMsgProgressWnd::PostDone();
      return;
    }
    device->StartScreenUpload(all, longWait, CMsgProgressWnd::Handle(), state);
  });
  // Blocks in the box's modal loop until the job posts done or the box is closed.
  CMsgProgressWnd::Progress(this, "message_text_38", true, m_pm.GetDPI());
  if (!state->finished) {
    // The box was closed first: the upload stops at the next slot, and we wait for it.
    state->cancel = true;
    QEventLoop wait;
    state->onFinished = [&wait] { wait.quit(); };
    QMetaObject::Connection gone;
    if (device) gone = connect(device, &QObject::destroyed, &wait, &QEventLoop::quit);
    // The loop ends on onFinished or on the device's destruction; it is skipped when the job
    // finished in the meantime.
    if (device && !state->finished) wait.exec();
    disconnect(gone);
    // Cleared because the callback refers to the local loop, which is about to go out of scope.
    state->onFinished = nullptr;
  }
  // A result of 1 counts as success. When the device vanished before finishing, no message is
  // shown.
  if (state->finished && state->result != 1) TellScreen("upload_erro_text");
}

void CMainWnd::OnScreenSelect(ui::Notify& msg, int index) {
  auto* kb = Keyboard(SelectedDevice());
  if (!kb) return;
  const QString name = msg.senderName.toLower();
  // These two options switch the tab's pages: index 0 is the frame editor and 1 the upload page.
  if (name == "frame_option" || name == "uploading_option") {
    if (auto* pages = kb->findChild<QStackedWidget*>("screen_function_switch"))
      pages->setCurrentIndex(name == "frame_option" ? 0 : 1);
    return;
  }
  keyboard::ScreenTab* tab = kb->Screen();
  // Any other sender selects a frame, but only when frames are loaded and the index differs from
  // the current one.
  if (tab->IsLoaded() && index != tab->List().CurrentIndex()) tab->SelectFrame(index);
}

void CMainWnd::OnScreenCombo(ui::Notify& msg, int) {
  auto* kb = Keyboard(SelectedDevice());
  // The sender must really be a combo box, since its current index is read directly.
  auto* combo = qobject_cast<QComboBox*>(msg.sender.data());
  if (!kb || !combo) return;
  const QString name = msg.senderName.toLower();
  const int index = combo->currentIndex();
  // The combo index is passed as-is to the tab's setter.
  if (name == "screen_tool_combo_select")
    kb->Screen()->SetTool(index);
  else if (name == "pixel_size_combo_select")
    kb->Screen()->SetBrushSize(index);
  else if (name == "screen_mode_combo_select")
    kb->Screen()->SetUploadMode(index);
}

void CMainWnd::OnScreenInterval(ui::Notify&, int) {
  if (auto* kb = Keyboard(SelectedDevice())) kb->OnFrameIntervalEdited();
}

void CMainWnd::OnScreenStrokeStart(ui::WPARAM, ui::LPARAM) {
  auto* kb = Keyboard(SelectedDevice());
  if (!kb) return;
  // A stroke has begun, so there is now something to undo.
  if (QWidget* undo = kb->findChild<QWidget*>("screen_undo_btn")) undo->setEnabled(true);
}

void CMainWnd::OnScreenStrokeEnd(ui::WPARAM, ui::LPARAM) {
  // At the end of a stroke the tab takes the canvas back into its frame.
  if (auto* kb = Keyboard(SelectedDevice())) kb->Screen()->TakeCanvas();
}

bool CMainWnd::MayLeaveScreenTab() {
  auto* kb = Keyboard(SelectedDevice());
  if (!kb || !kb->HasScreen()) return true;
  keyboard::ScreenTab* tab = kb->Screen();
  // Leaving is allowed without a question when there are no unsaved changes and the undo stack is
  // empty.
  if (!tab->HasUnsavedChanges() && tab->UndoDepth() == 0) return true;
  // A non-zero answer from the box allows leaving.
  return CMsgWnd::Ask(this, QString(), "message_text_33", m_pm.GetDPI(), true) != 0;
}

}  // namespace app
