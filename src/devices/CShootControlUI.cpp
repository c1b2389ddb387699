/*
 * A recoil-pattern editor. Build loads its layout, checks that every named control exists and sets
 * up the number fields. SetFolders points the editor at the recoil files and selects gun 0.
 * Selecting a gun selects the current bullet, which reloads that gun's pattern from its file and
 * shows the bullet's fields and the path picture. StoreBullet, Import and Reset write through the
 * files and then reload, so the controls always show what the file holds. Showing and storing need
 * a Build that found every control.
 */
#include "devices/CShootControlUI.h"

#include <QAbstractButton>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "devices/RecoilPathPicture.h"
#include "ui/ControlName.h"
#include "ui/DialogBuilder.h"
#include "ui/OptionGroup.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

namespace devices {

namespace {
constexpr char kGunPrefix[] = "shoot_gun_op_";
constexpr char kBulletPrefix[] = "bullet_op_";
constexpr char kPictures[] = "shoot_image_display_switch";
constexpr char kIndex[] = "bullet_select_index";
constexpr char kXCheck[] = "bullet_x_check";
constexpr char kYCheck[] = "bullet_y_check";
constexpr char kXEdit[] = "bullet_x_eidt";
constexpr char kYEdit[] = "bullet_y_eidt";
constexpr char kDelayEdit[] = "bullet_delay_eidt";
constexpr char kUpload[] = "shootdate_save_btn";
constexpr const char* kFixedNames[] = {kPictures,
                                       kIndex,
                                       "bullet_selected_prev",
                                       "bullet_selected_next",
                                       "bullet_edit_layout",
                                       kXCheck,
                                       kYCheck,
                                       kXEdit,
                                       kYEdit,
                                       kDelayEdit,
                                       "shootdate_import_btn",
                                       "shootdate_export_btn",
                                       kUpload,
                                       "shootdate_reset_btn"};

// Empty, non-numeric or missing input gives 0, and each value is clamped to 0..kMaxDelay, so "-5"
// becomes 0.
int ReadNumber(const QLineEdit* e) {
  if (!e) return 0;
  bool ok = false;
  const long long v = e->text().trimmed().toLongLong(&ok);
  if (!ok) return 0;
  return static_cast<int>(std::clamp<long long>(v, 0, RecoilPattern::kMaxDelay));
}
}  // namespace

CShootControlUI::CShootControlUI(QWidget* parent) : QWidget(parent) { setProperty("class", GetClass()); }

QWidget* CShootControlUI::Find(const QString& name) const {
  return ui::PaintManager::FindSubControlByName(this, name);
}
QLineEdit* CShootControlUI::Edit(const QString& name) const { return qobject_cast<QLineEdit*>(Find(name)); }
QAbstractButton* CShootControlUI::Button(const QString& name) const {
  return qobject_cast<QAbstractButton*>(Find(name));
}

bool CShootControlUI::Build(QString* why) {
  // A later call returns the first outcome. When Create failed, m_built stays false, so the next
  // call tries again.
  if (m_built) return m_usable;
  ui::DialogBuilder builder;
  QWidget* root = builder.Create(QString::fromLatin1(kLayout), this, why);
  if (!root) return false;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  // This is set before the check, so a layout with missing controls is not built a second time.
  m_built = true;
  // Every control must be there, or the editor stays off.
  QStringList missing;
  for (const char* name : kFixedNames)
    if (!Find(name)) missing << QString::fromLatin1(name);
  // Gun and bullet options are named by prefix and index through ControlName::Make.
  for (int g = 0; g < kGuns; ++g)
    if (!Button(ui::ControlName::Make(kGunPrefix, g))) missing << ui::ControlName::Make(kGunPrefix, g);
  for (int b = 0; b < kBullets; ++b)
    if (!Button(ui::ControlName::Make(kBulletPrefix, b))) missing << ui::ControlName::Make(kBulletPrefix, b);
  m_usable = missing.isEmpty();
  if (!m_usable) {
    if (why) *why = QStringLiteral("missing controls: ") + missing.join(QLatin1Char(' '));
    // The layout stays in place but is disabled.
    root->setEnabled(false);
    return false;
  }
  // Digits only; what is out of range is clamped when stored and shown clamped.
  for (const char* name : {kXEdit, kYEdit, kDelayEdit}) {
    QLineEdit* e = Edit(name);
    // The seven-character limit matches the validator's 9999999 top.
    e->setValidator(new QIntValidator(0, 9999999, e));
    e->setMaxLength(7);
  }
  return true;
}

void CShootControlUI::SetFolders(const QString& dataFolder, const QString& defaultFolder) {
  // EnsureFiles runs before the first load, and gun and bullet go back to 0 before SelectGun loads
  // the pattern.
  m_files = RecoilFiles(dataFolder, defaultFolder);
  m_files.EnsureFiles();
  m_gun = 0;
  m_bullet = 0;
  SelectGun(0);
}

void CShootControlUI::SelectOption(const char* prefix, int count, int index) {
  for (int i = 0; i < count; ++i) {
    // Missing options are skipped.
    if (QAbstractButton* option = Button(ui::ControlName::Make(prefix, i)))
      ui::OptionGroup::SetChecked(option, i == index);
  }
}

void CShootControlUI::SelectGun(int gun) {
  // An out-of-range gun is clamped to the nearest end.
  m_gun = std::clamp(gun, 0, kGuns - 1);
  SelectOption(kGunPrefix, kGuns, m_gun);
  if (auto* pictures = qobject_cast<QStackedWidget*>(Find(kPictures)))
    if (m_gun < pictures->count()) pictures->setCurrentIndex(m_gun);
  // The bullet index is kept across guns, and the new gun's data is reloaded.
  SelectBullet(m_bullet);
}

void CShootControlUI::SelectBullet(int bullet) {
  m_bullet = std::clamp(bullet, 0, kBullets - 1);
  SelectOption(kBulletPrefix, kBullets, m_bullet);
  // The label is one-based, so bullet 0 shows as 1.
  if (auto* index = qobject_cast<QLabel*>(Find(kIndex))) index->setText(QString::number(m_bullet + 1));
  LoadBullet();
}

void CShootControlUI::ShowBullet(const RecoilBullet& b) {
  // Without m_usable, Button and Edit could return null.
  if (!m_usable) return;
  Button(kXCheck)->setChecked(b.xDown);
  Button(kYCheck)->setChecked(b.yDown);
  Edit(kXEdit)->setText(QString::number(b.xDistance));
  Edit(kYEdit)->setText(QString::number(b.yDistance));
  Edit(kDelayEdit)->setText(QString::number(b.delay));
  ShowDirectionTexts();
}

void CShootControlUI::LoadBullet() {
  if (!m_files.IsSet()) return;
  // The whole pattern is read from the file on each selection.
  const RecoilPattern pattern = m_files.Load(m_gun);
  ShowBullet(pattern.Bullet(m_bullet));
  ShowPicture(pattern);
}

void CShootControlUI::ShowPicture(const RecoilPattern& pattern) {
  auto* pictures = qobject_cast<QStackedWidget*>(Find(kPictures));
  QLabel* label = pictures && pictures->currentWidget() ? pictures->currentWidget()->findChild<QLabel*>() : nullptr;
  if (!label) return;
  // The picture replaces the layout's name text for good, so a language switch does not put the text back.
  ui::ResourceManager::Instance().SetControlText(label, QString());
  // Drawn at the layout's size for it, whether or not the page has been shown yet.
  const QSize size = label->minimumSize();
  // A label with no minimum size gets no picture.
  if (size.isEmpty()) return;
  label->setPixmap(QPixmap::fromImage(RecoilPathPicture::Draw(pattern, m_bullet, size)));
}

void CShootControlUI::ShowDirectionTexts() {
  if (!m_usable) return;
  QAbstractButton* x = Button(kXCheck);
  QAbstractButton* y = Button(kYCheck);
  // As text ids, so a language switch re-translates the direction each check now shows.
  auto& rm = ui::ResourceManager::Instance();
  rm.SetControlTextId(x, QString::fromLatin1(x->isChecked() ? "mouse_move_to_left_text" : "mouse_move_to_right_text"));
  rm.SetControlTextId(y, QString::fromLatin1(y->isChecked() ? "mouse_move_to_up_text" : "mouse_move_to_down_text"));
}

CShootControlUI::Result CShootControlUI::StoreBullet() {
  if (!m_usable || !m_files.IsSet()) return Result::BadGun;
  RecoilBullet b;
  b.xDown = Button(kXCheck)->isChecked();
  b.yDown = Button(kYCheck)->isChecked();
  b.xDistance = ReadNumber(Edit(kXEdit));
  b.yDistance = ReadNumber(Edit(kYEdit));
  b.delay = ReadNumber(Edit(kDelayEdit));
  // This is read-modify-write: the gun's pattern is loaded, one bullet is replaced and the whole
  // pattern is saved.
  RecoilPattern pattern = m_files.Load(m_gun);
  pattern.SetBullet(m_bullet, b);
  const Result r = m_files.Save(m_gun, pattern);
  // What the file now holds (clamped), or what it still holds when the write failed.
  LoadBullet();
  return r;
}

CShootControlUI::Result CShootControlUI::Import(const QString& path) {
  // The current gun's file is replaced, then the view is reloaded from it.
  const Result r = m_files.Import(m_gun, path);
  LoadBullet();
  return r;
}

CShootControlUI::Result CShootControlUI::Reset() {
  const Result r = m_files.Reset(m_gun);
  LoadBullet();
  return r;
}

void CShootControlUI::SetUploading(bool uploading) {
  // The upload button stays off while an upload runs, so no second upload can start from it.
  if (QAbstractButton* b = Button(kUpload)) b->setEnabled(!uploading);
}

}  // namespace devices
