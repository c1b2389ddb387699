/*
 * Ties the page's key picture to key indices. ShowLayout finds the four containers by name, shows
 * the one the layout index picks, hides the rest and hands it to BindButtons, which reads "key_N"
 * and "light_N" names (or user data) through SlotOf into the keys and lights lists. PaintLights,
 * SetKeyTip and EnableFnKey then work through those lists, skipping entries that are null or not
 * key buttons.
 */
#include "keyboard/KeyMapView.h"

#include "device/LedFrame.h"
#include "keyboard/CDeviceKeyButtonUI.h"
#include "ui/ControlName.h"

namespace keyboard {

namespace {
constexpr char kContainerPrefix[] = "keyboard_device_key_light_";

// "key_"/"light_" and the index of a name or user data; -1 when it is neither
// or the index is not a key index.
int SlotOf(const QString& text, const char* prefix) {
  // Text without an underscore is rejected before it is split.
  if (text.lastIndexOf('_') < 0) return -1;
  const ui::ControlName split = ui::ControlName::Split(text);
  // The prefix is compared without regard to case, so "KEY_5" matches "key_".
  if (split.prefix.compare(QLatin1String(prefix), Qt::CaseInsensitive) != 0) return -1;
  if (split.index < 0 || split.index >= KeyMapView::kKeyIndexCount) return -1;
  // "key_x" names no key.
  if (text.mid(split.prefix.size()) != QString::number(split.index)) return -1;
  return split.index;
}

void MakeLight(CDeviceKeyButtonUI* button, KeyMapView::ButtonList& lights, int slot) {
  // Rejects the -1 of SlotOf and slots past the list.
  if (slot < 0 || static_cast<size_t>(slot) >= lights.size()) return;
  lights[static_cast<size_t>(slot)] = button;
  // A button may be bound here twice, once by name and once by user data.
  button->SetOverlay(CDeviceKeyButtonUI::kOverlayWhite, CDeviceKeyButtonUI::kOverlayOpaque, 1);
}
}  // namespace

QString KeyMapView::ContainerName(int container) { return QLatin1String(kContainerPrefix) + QString::number(container); }

int KeyMapView::ContainerForLayout(int layoutIndex) {
  // e.g. layout 4 gives container 2; layout 7 gives 5, which is past the four containers, so 0.
  const int container = layoutIndex > 2 ? layoutIndex - 2 : 0;
  // An index the page has no container for falls back to the default picture.
  return container < kContainerCount ? container : 0;
}

CDeviceKeyButtonUI* KeyMapView::AsKeyButton(QWidget* w) { return qobject_cast<CDeviceKeyButtonUI*>(w); }

void KeyMapView::BindButtons(QWidget* container, ButtonList& keys, ButtonList& lights) {
  if (!container) return;
  // Only direct children are bound; buttons nested deeper are not seen.
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    CDeviceKeyButtonUI* button = AsKeyButton(child);
    if (!button) continue;
    const QString name = button->objectName();
    const int key = SlotOf(name, "key_");
    // An entry is overwritten only when a button names that key, so absent keys keep their old
    // pointers.
    if (key >= 0 && static_cast<size_t>(key) < keys.size()) keys[static_cast<size_t>(key)] = button;
    MakeLight(button, lights, SlotOf(name, "light_"));
    MakeLight(button, lights, SlotOf(button->GetUserData(), "light_"));
  }
}

QWidget* KeyMapView::ShowLayout(QWidget* page, int layoutIndex, int functionTab, ButtonList& keys,
                                ButtonList& lights) {
  if (!page) return nullptr;
  QWidget* containers[kContainerCount] = {};
  for (int n = 0; n < kContainerCount; ++n) containers[n] = page->findChild<QWidget*>(ContainerName(n));
  int chosen = ContainerForLayout(layoutIndex);
  // A page without the other pictures still works with the default one.
  if (!containers[chosen]) chosen = 0;
  QWidget* shown = containers[chosen];
  // Without even the default container nothing is hidden or bound.
  if (!shown) return nullptr;
  for (int n = 0; n < kContainerCount; ++n) {
    // The other containers are hidden before the chosen one is shown.
    if (containers[n] && n != chosen) containers[n]->setVisible(false);
  }
  shown->setVisible(true);
  BindButtons(shown, keys, lights);
  if (functionTab == kKeyTab) {
    // The Fn key of the new picture, wherever the layout put it.
    if (auto* fn = shown->findChild<CDeviceKeyButtonUI*>(ui::ControlName::Make("key_", kFnKey),
                                                         Qt::FindDirectChildrenOnly))
      fn->setEnabled(false);
  }
  return shown;
}

void KeyMapView::PaintLights(const ButtonList& lights, const device::LedColorList& colours, int functionTab) {
  const size_t n = std::min(lights.size(), colours.size());
  for (size_t i = 0; i < n; ++i) {
    CDeviceKeyButtonUI* button = AsKeyButton(lights[i]);
    // Lists can still point at buttons of hidden containers; those are skipped.
    if (!button || !button->isVisibleTo(button->window())) continue;
    if (functionTab == kLightingTab) {
      const device::LedColor& c = colours[i];
      // The LED's brightness is passed as the overlay's second argument.
      button->SetOverlay(device::OverlayColor(c), c.brightness, 1);
    } else {
      button->SetOverlay(0, 0, 1);
    }
    button->update();
  }
}

void KeyMapView::SetKeyTip(QWidget* w, const QString& title, const QString& keySetText, const QString& name) {
  CDeviceKeyButtonUI* button = AsKeyButton(w);
  if (!button) return;
  button->SetKeyTip(title, keySetText + name);
  // The mark flag is 1 when title and name match ignoring case, 0 otherwise.
  button->SetSameAsDefault(title.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0);
}

void KeyMapView::EnableFnKey(const ButtonList& keys, int functionTab) {
  if (static_cast<size_t>(kFnKey) >= keys.size() || !keys[kFnKey]) return;
  // Tabs other than 1 and 2 leave the Fn key's state unchanged.
  if (functionTab == kLightingTab) keys[kFnKey]->setEnabled(true);
  else if (functionTab == kKeyTab) keys[kFnKey]->setEnabled(false);
}

}  // namespace keyboard
