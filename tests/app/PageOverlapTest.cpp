// On every device page and tab, with the profile tools open, no control the
// user can click lies over another: a row too full for its page squeezes its
// controls into one another instead of growing.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

#include "EmulatedWindow.h"

namespace {

class PageOverlap : public apptest::EmulatedWindow {
 protected:
  void SetUp() override {
    // The program's own style and theme: they set the sizes the pages must hold.
    m_style = QApplication::style()->name();
    app::ApplyTheme(*qApp);
    apptest::EmulatedWindow::SetUp();
    if (HasFatalFailure()) return;
    for (emu::Port port : {emu::Port::MouseCable, emu::Port::Mousepad, emu::Port::Headset}) m_emulator->Plug(port);
    ASSERT_TRUE(WaitFor([this] { return Opened() == 4; }, 10000)) << m_wnd->StateReport().toStdString();
  }
  void TearDown() override {
    apptest::EmulatedWindow::TearDown();
    qApp->setStyleSheet(QString());
    QApplication::setStyle(m_style);
  }
  int Opened() const {
    int n = 0;
    for (device::CDeviceOptionUI* item : m_wnd->ListItems()) n += item->GetDevice() && item->IsItemVisible() ? 1 : 0;
    return n;
  }
  device::CQuorantUSBDevice* Select(const char* kind) {
    for (device::CDeviceOptionUI* item : m_wnd->ListItems()) {
      if (!item->GetDevice() || !item->IsItemVisible() || item->GetDevice()->GetKindText() != QLatin1String(kind)) continue;
      item->GetOption()->click();
      EXPECT_TRUE(WaitFor([this, item] { return m_wnd->SelectedDevice() == item->GetDevice(); })) << kind;
      return item->GetDevice();
    }
    ADD_FAILURE() << "no " << kind;
    return nullptr;
  }
  static bool Clickable(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractSlider*>(w);
  }
  // The part of a control on screen: clipped by every widget it sits in (a scroll area's viewport).
  static QRect Shown(QWidget* w) {
    QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return r;
  }
  // Pairs of visible controls of the page that overlap; neither inside the other.
  static QStringList Overlaps(QWidget* page) {
    std::vector<std::pair<QWidget*, QRect>> shown;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (!w->isVisible() || !Clickable(w) || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
      if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // a combo's own edit
      const QRect r = Shown(w);
      if (!r.isEmpty()) shown.emplace_back(w, r);
    }
    QStringList found;
    for (size_t a = 0; a < shown.size(); ++a)
      for (size_t b = a + 1; b < shown.size(); ++b) {
        QWidget* wa = shown[a].first;
        QWidget* wb = shown[b].first;
        if (wa->isAncestorOf(wb) || wb->isAncestorOf(wa)) continue;
        const QRect both = shown[a].second & shown[b].second;
        if (both.width() > 1 && both.height() > 1) found << wa->objectName() + " / " + wb->objectName();
      }
    return found;
  }
  void ClickIn(QWidget* page, const char* name) {
    auto* b = qobject_cast<QAbstractButton*>(ui::PaintManager::FindSubControlByName(page, QString::fromLatin1(name)));
    ASSERT_NE(b, nullptr) << name;
    b->click();
    QTest::qWait(100);
  }

  QString m_style;
};

TEST_F(PageOverlap, NoControlLiesOverAnotherOnAnyTab) {
  struct Page {
    const char* kind;
    std::vector<const char*> tabs;
  };
  const Page pages[] = {
      {"keyboard", {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "screen_Op_tab"}},
      {"mouse",
       {"mouse_device_seting_option_0", "mouse_device_seting_option_1", "mouse_device_seting_option_2",
        "mouse_device_seting_option_3", "mouse_device_seting_option_4"}},
      {"HD", {"deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}},
      {"MousePad", {}},
  };
  for (const Page& p : pages) {
    device::CQuorantUSBDevice* page = Select(p.kind);
    ASSERT_NE(page, nullptr);
    ClickIn(page, "profile_fun_spread_btn");  // the profile tools' row
    for (const char* tab : p.tabs) {
      ClickIn(page, tab);
      EXPECT_TRUE(Overlaps(page).isEmpty()) << p.kind << " " << tab << ": " << Overlaps(page).join(", ").toStdString();
    }
    if (p.tabs.empty()) {
      EXPECT_TRUE(Overlaps(page).isEmpty()) << p.kind << ": " << Overlaps(page).join(", ").toStdString();
    }
  }
}

}  // namespace
