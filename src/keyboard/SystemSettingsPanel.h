#pragma once
// The system section of the keyboard page: shows the seven system values in
// their controls (without raising notifications) and reads them back. A
// control the page lacks is skipped; its getter reads 0.
#include <QString>

#include "keyboard/SystemSettings.h"

class QWidget;

namespace keyboard {

class SystemSettingsPanel {
 public:
  static constexpr const char* kPollingRatePrefix = "polling_rate_option_";
  static constexpr const char* kRepeatDelayPrefix = "repeat_delay_check_";
  static constexpr const char* kWinLock = "winlockflag_option";
  static constexpr const char* kWFlag = "wflag_option";
  static constexpr const char* k6Flag = "6flag_option";
  static constexpr const char* kRepeatRate = "repeat_rate_slider";
  static constexpr const char* kRepeatDelayLabel = "repeat_delay_time_label1";
  static constexpr const char* kRepeatTest = "repeat_input_richedit";
  static constexpr const char* kKeyShakeSlider = "key_shake_slider";
  static constexpr const char* kKeyShakeEdit = "key_shake_edit";
  static constexpr const char* kKeyShakeText = "key_shake_text";
  static constexpr int kOptionCount = 4;

  explicit SystemSettingsPanel(QWidget* page) : m_page(page) {}

  // Index outside 0..3 shows 0.
  void ShowPollingRate(int index) const;
  void ShowFlag(const char* option, bool on) const;
  void ShowRepeatRate(int value) const;
  // Index outside 0..3 shows 0; the label tells the delay, 250 ms per step.
  void ShowRepeatDelay(int index) const;
  // Empties the repeat test field and puts its tip text back.
  void ClearRepeatTest() const;
  // Slider, "3·level + 3 ms" label and the edit.
  void ShowKeyShake(int level) const;
  // Everything at once (the page refresh).
  void Show(const SystemSettings& settings) const;
  // Key-shake slider maximum 4, edit 0..4; typing shows on the slider and label at once (run once per page).
  void SetKeyShakeLimits(int maximum) const;

  bool IsSelected(const QString& option) const;
  int RepeatRate() const;
  int KeyShakeSlider() const;
  // Empty reads as 0, a negative number as 0.
  int KeyShakeEdit() const;

  static QString RepeatDelayText(int index);
  static QString KeyShakeText(int level);

 private:
  template <typename T>
  T* Find(const QString& name) const;

  QWidget* m_page;
};

}  // namespace keyboard
