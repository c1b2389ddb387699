#pragma once
// The lighting editor on the lighting tab of every device page: mode,
// brightness, speed, direction, multicolour, single colour (edits, palette,
// presets), the "ZZCC" and custom-group choices, same mode and the music
// colours. It only shows values and reports what the user picked; the main
// window turns each change into a new record for the device. Which panels a
// mode enables comes from the layout table of the device type.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "device/LedColor.h"
#include "device/LightInfo.h"

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLineEdit;

namespace editors {

class LightEditorFit;

class CLightControlUI : public QWidget {
  Q_OBJECT
 public:
  // The audio record's nine bytes.
  struct Audio {
    uint8_t mode = 0;
    uint8_t bk[3] = {};
    uint8_t fg[3] = {};
    uint8_t sevenColour = 0;
    uint8_t colourType = 1;

    static Audio From(const device::AudioLightInfo& info);
    device::AudioLightInfo ToInfo() const;
  };

  explicit CLightControlUI(QWidget* parent = nullptr);
  ~CLightControlUI() override;
  QString GetClass() const { return QStringLiteral("LightControl"); }

  void SetDeviceKind(int type);
  int GetDeviceKind() const { return m_type; }
  void FillModes(const QStringList& names, const std::vector<bool>& visible, int maxBrightness, int maxSpeed);
  void ShowLightInfo(const device::LightInfo& info);

  void SelectMode(int index);
  int GetMode();
  void SetBrightness(int v);
  int GetBrightness();
  void SetSpeed(int v);
  int GetSpeed();
  // 'R', 'G' or 'B'.
  void SetRgbText(char which, int value);
  QString GetRgbText(char which);
  // Opaque 0xAARRGGBB; opaque black when there is no palette.
  void SetPaletteColor(uint32_t argb);
  uint32_t GetPaletteColor();
  // Background colour of "color_option_" + n (0 when missing); prefix chooses the audio presets.
  uint32_t GetPresetColor(int n, bool audio = false);
  void SetMultiColor(bool on);
  bool GetMultiColor();
  void SetDirection(int fx);
  int GetDirection();
  void SelectZzccMode(int index);
  int GetZzccMode();
  void SelectCustomGroup(int index);
  int GetCustomGroup();
  void SetSameModeAllowed(bool allowed);
  bool IsSameModeAllowed() const { return m_sameMode; }
  void UpdateLayout(int type, int mode);

  // The music colours. Each needs all its controls: nothing (logged) when one is missing.
  bool ShowAudioLightInfo(const device::AudioLightInfo& info);
  std::optional<device::AudioLightInfo> GetAudioLightInfo();
  // The audio colour being edited (from the audio edits), nothing when a control is missing.
  std::optional<device::Rgb> GetAudioEditColour();
  void SetAudioEditColour(device::Rgb c);
  void SetAudioPaletteColor(uint32_t argb);
  uint32_t GetAudioPaletteColor();
  bool IsForegroundChosen();

  // An edit's text as a colour byte: digits only, above 255 is 255, empty is 0.
  static int ParseColourText(const QString& text);

 protected:
  bool event(QEvent* e) override;

 private:
  template <typename T>
  T* Child(const char* name);
  void SetEnabled(const char* name, bool on);
  void SetShown(const char* name, bool on);
  void ShowPreview(const char* name, uint32_t argb);
  void WriteColourEdits(const char* prefix, device::Rgb c);

  int m_type = 0;
  bool m_sameMode = false;
  LightEditorFit* m_fit = nullptr;  // child object
  Audio m_audio;
};

}  // namespace editors
