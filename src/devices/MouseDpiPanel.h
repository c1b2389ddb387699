#pragma once
// The DPI section of the mouse page: five stages (enable check, current-stage
// check, slider, edit box, colour), the polling-rate options and the pointer
// values. Shows values without raising notifications and reads the controls
// back. A control the page lacks is skipped; its getter reads a neutral value.
#include <QString>
#include <vector>

#include "devices/MouseInfo.h"
#include "profiles/ProfileRecords.h"

class QWidget;

namespace devices {

class MouseDpiPanel {
 public:
  static constexpr int kStages = 5;
  static constexpr int kPollingOptions = 5;
  static constexpr const char* kLayoutPrefix = "DPI_layout_";
  static constexpr const char* kEnablePrefix = "DPI_enable_check_";
  static constexpr const char* kSelectPrefix = "DPI_select_check_";
  static constexpr const char* kSliderPrefix = "DPI_slider_";
  static constexpr const char* kEditPrefix = "DPI_edit_";
  static constexpr const char* kColourPrefix = "DPI_color_option_";
  static constexpr const char* kPollingPrefix = "polling_rate_option_";
  static constexpr const char* kPointerSpeed = "pointer_speed_slider";
  static constexpr const char* kPointerPrecision = "pointer_precision_check";
  static constexpr const char* kScrollSpeed = "scroll_speed_slider";
  static constexpr const char* kScrollPage = "scrolls_page_check";
  static constexpr const char* kDoubleClick = "double_click_slider";

  explicit MouseDpiPanel(QWidget* page) : m_page(page) {}

  // Sliders 0..maximum level, edits 0..maximum level × step.
  void SetRanges(const MouseInfo& info) const;
  // Slider and edit (the DPI of the level); the current stage's thumb, its
  // enable check disabled (it cannot be switched off) and its select check set.
  void ShowStage(int stage, int level, bool current, const MouseInfo& info) const;
  // Only the edit box follows a dragged slider.
  void ShowDragged(int stage, int level, const MouseInfo& info) const;
  // The stage's row on or off, its enable check set accordingly; then when exactly
  // one enable check stays set, that check is disabled (the last stage stays on).
  void EnableStage(int stage, bool on) const;
  void ShowColour(int stage, uint8_t r, uint8_t g, uint8_t b) const;
  // Everything of the five stages; missing stages show as off at level 0.
  void ShowStages(const std::vector<profiles::DpiStage>& stages, int current, const MouseInfo& info) const;
  // Index outside 0..4 shows 0.
  void ShowPolling(int index) const;
  void ShowSystem(const profiles::MouseSystemStages& system) const;

  int SliderLevel(int stage) const;
  // The edit box's text as a level (empty counts as 0).
  int EditLevel(int stage, const MouseInfo& info) const;
  bool IsChecked(const QString& name) const;
  int SliderValue(const char* name) const;

 private:
  template <typename T>
  T* Find(const QString& name) const;

  QWidget* m_page;
};

}  // namespace devices
