#pragma once
// What the keyboard object does with the key picture of its page: which of
// the four key-map containers is shown, which button is which key index,
// the live LED colours and the key page's tooltips and marks. The buttons
// are owned by the page; the lists only point at them.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "device/LedColor.h"

namespace keyboard {

class CDeviceKeyButtonUI;

class KeyMapView {
 public:
  static constexpr int kKeyIndexCount = 170;
  static constexpr int kContainerCount = 4;
  static constexpr int kFnKey = 110;
  static constexpr int kLightingTab = 1;
  static constexpr int kKeyTab = 2;

  using ButtonList = std::vector<QPointer<QWidget>>;

  // "keyboard_device_key_light_" + n.
  static QString ContainerName(int container);
  // Layout indices 0..2 share container 0; 3, 4 and 5 use containers 1..3.
  static int ContainerForLayout(int layoutIndex);

  // Binds the direct "DeviceKeyButton" children of a container: "key_"N by
  // name into keys, "light_"N by name or by user data into lights (with a
  // white, opaque, shown overlay). Indices of 170 or more, or beyond a list,
  // are ignored; entries of keys the container lacks keep their pointers.
  static void BindButtons(QWidget* container, ButtonList& keys, ButtonList& lights);

  // Shows the container of the layout index and hides the other three, then
  // binds its buttons. On the key tab the Fn key of the shown container is
  // disabled. Returns the shown container, or null when the page has none
  // (then nothing changes).
  static QWidget* ShowLayout(QWidget* page, int layoutIndex, int functionTab, ButtonList& keys, ButtonList& lights);

  // The LED colours on the visible light buttons: their colours on the
  // lighting tab, unlit (black, brightness 0, shown) on every other tab.
  static void PaintLights(const ButtonList& lights, const device::LedColorList& colours, int functionTab);

  // The key page's tooltip and mark of one key: title is the name of the
  // key's factory function, name the name of what it does now; the mark
  // shows when they differ (letter case aside).
  static void SetKeyTip(QWidget* button, const QString& title, const QString& keySetText, const QString& name);

  // The Fn key can be painted but not reassigned.
  static void EnableFnKey(const ButtonList& keys, int functionTab);

  static CDeviceKeyButtonUI* AsKeyButton(QWidget* w);
};

}  // namespace keyboard
