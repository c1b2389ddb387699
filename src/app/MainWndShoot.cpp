// The recoil editor of the wired mouse's page: the editor keeps the gun files,
// the mouse sends the image, the main window asks for paths and tells results.
#include <QLoggingCategory>

#include "app/CMainWnd.h"
#include "devices/CQuorantMouseDevice.h"
#include "devices/CShootControlUI.h"
#include "ui/FileDialog.h"

// QtWarningMsg is the category's default threshold: only warnings and above are printed unless
// logging rules change it.
Q_LOGGING_CATEGORY(lcShootRoutes, "corvane.app.recoil", QtWarningMsg)

namespace app {

namespace {
constexpr char kShootFilter[] = "Shoot Files(*.shoot *.Shoot *.SHOOT)";
// OnShootControl acts only for a mouse whose GetDeviceType() returns this value.
constexpr int kWiredMouse = 2;

// Maps an editor result to a message id. Done gives null, and WriteFailed and BadGun share one
// text.
const char* FileResultText(devices::CShootControlUI::Result r) {
  using R = devices::CShootControlUI::Result;
  switch (r) {
    case R::Done: return nullptr;
    case R::NotParsed: return "shoot_not_parsed_text";
    case R::WriteFailed:
    case R::BadGun: return "shoot_write_failed_text";
  }
  // Reached only for a value that is none of the listed enumerators.
  return nullptr;
}

// Both compare the sender name ignoring letter case; StartsWith matches prefixed option names such
// as "shoot_gun_op_3".
bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool StartsWith(const QString& a, const char* b) { return a.startsWith(QLatin1String(b), Qt::CaseInsensitive); }
}  // namespace

void CMainWnd::OnShootControl(ui::Notify& msg, int index) {
  auto* mouse = qobject_cast<devices::CQuorantMouseDevice*>(SelectedDevice());
  if (!mouse || mouse->GetDeviceType() != kWiredMouse) return;
  devices::CShootControlUI* editor = mouse->GetShootEditor();
  if (!editor) return;
  const QString& n = msg.senderName;
  if (StartsWith(n, "shoot_gun_op_")) {
    // An option click is acted on only when wParam is set.
    if (msg.wParam) editor->SelectGun(index);
  } else if (StartsWith(n, "bullet_op_")) {
    if (msg.wParam) editor->SelectBullet(index);
  } else if (Is(n, "bullet_selected_prev")) {
    editor->PreviousBullet();
  } else if (Is(n, "bullet_selected_next")) {
    editor->NextBullet();
  } else if (Is(n, "bullet_x_check") || Is(n, "bullet_y_check")) {
    // The direction goes into the file with the next stored value.
    editor->ShowDirectionTexts();
  } else if (Is(n, "bullet_x_eidt") || Is(n, "bullet_y_eidt") || Is(n, "bullet_delay_eidt")) {
    // An edit of x, y or delay stores the current bullet, together with the direction shown by the
    // checks.
    Tell(FileResultText(editor->StoreBullet()));
  } else if (Is(n, "shootdate_import_btn")) {
    const QString path = ui::FileDialog::GetOpenFileName(this, QString(), QString::fromLatin1(kShootFilter));
    if (path.isEmpty()) return;
    Tell(FileResultText(editor->Import(path)));
  } else if (Is(n, "shootdate_export_btn")) {
    const QString path = ui::FileDialog::GetSaveFileName(this, QString(), QString::fromLatin1(kShootFilter),
                                                         QStringLiteral("shoot"),
                                                         devices::RecoilFiles::FileName(editor->CurrentGun()));
    if (path.isEmpty()) return;
    Tell(FileResultText(editor->Export(path)));
  } else if (Is(n, "shootdate_reset_btn")) {
    Tell(FileResultText(editor->Reset()));
  } else if (Is(n, "shootdate_save_btn")) {
    // Without an open command link, the upload is not attempted.
    if (!mouse->GetCommandLink().IsOpened()) return Tell("shoot_not_connected_text");
    // The editor is marked as uploading until the callback clears it.
    editor->SetUploading(true);
    // The editor may be gone when the upload's callback runs, so it is reached only through this
    // guard.
    QPointer<devices::CShootControlUI> guard(editor);
    mouse->UploadRecoil(editor->Guns(), [this, guard](int result) {
      if (guard) guard->SetUploading(false);
      qCDebug(lcShootRoutes) << "recoil upload" << result;
      // kSuccess gets the done text; kRecoilTooLarge gets its own text, and every other result the
      // general failure text.
      if (result == CommandLink::kSuccess) return Tell("shoot_upload_done_text");
      Tell(result == devices::CQuorantMouseDevice::kRecoilTooLarge ? "shoot_too_large_text"
                                                                    : "shoot_upload_failed_text");
    });
  }
}

}  // namespace app
