#pragma once
// The colour palette window: a colour from the palette control, from three
// R/G/B edits (digits only, held to 0..255), from 20 presets or from 20 slots
// of collected colours, which it keeps in "color_option_info.config" of the
// user data folder. Any caller (screen pen, background, a mouse stage) uses
// Pick; results: 1 chosen, 0 closed, 2 no palette in the layout.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/WindowImplBase.h"
#include "windows/ColorOptionFile.h"

namespace controls {
class CColorPaletteUI;
}

namespace windows {

class CColorSelectWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 572;
  static constexpr int kResultChosen = 1;
  static constexpr int kResultClosed = 0;
  static constexpr int kResultNoPalette = 2;

  // Tests and scripts answer instead of a user: the result, with *colour set when chosen.
  using AnswerHook = std::function<int(uint32_t* colour)>;
  static void SetAnswerHook(AnswerHook hook);
  // Modal; *colour is the start colour and, on result 1, the chosen one.
  static int Pick(QWidget* owner, int dpi, uint32_t* colour);
  // The open palette window, for the owner's list of secondary windows; null when none.
  static CColorSelectWnd* Open();

  explicit CColorSelectWnd(QWidget* parent = nullptr);
  ~CColorSelectWnd() override;

  QString GetWindowClassName() const override { return "ColorSelectWnd"; }
  QString GetSkinFile() const override { return "PalletDialog.xml"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  // Both paths end with a separator; the defaults come from platform folders otherwise.
  void SetFolders(const std::string& userFolder, const std::string& defaultFolder);
  void SetDPI(int dpi);
  int GetDPI() const { return m_dpi; }
  void SetColor(uint32_t argb);
  uint32_t GetColor() const { return m_colour; }
  void SetColorCycleOffered(int flag);
  // Reads the colour file and shows the colour; run once the layout is built (windowinit).
  void Start();

  // The colour of an option or swatch, and setting it (shown as its background).
  static uint32_t BkColor(const QWidget* w);
  static void SetBkColor(QWidget* w, uint32_t argb);

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void changeEvent(QEvent* e) override;

 private:
  void ShowColour(uint32_t argb);
  void ShowEdits(uint32_t argb);
  void UseColour();
  void SetColorCycle(int flag);
  void ReadEdits();
  void SavePresets();
  void SaveCollected();
  std::string UserPath() const { return m_userFolder + ColorOptionFile::kFileName; }

  std::string m_userFolder;
  std::string m_defaultFolder;
  controls::CColorPaletteUI* m_palette = nullptr;
  int m_dpi = 96;
  uint32_t m_colour = 0xFFFFFFFF;
  int m_selectedPreset = 4;
  int m_selectedCollected = 0;
  int m_colorCycle = 0;
};

}  // namespace windows
