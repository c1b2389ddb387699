#pragma once
// The music-rhythm styles window: picks the current style and edits the four
// styles' names and colour levels (0..9). It works on its own copy of the
// record; "okbtn" closes with IDOK, the close button and the system close
// with IDCANCEL, which drops the edits.
#include <QPointer>

#include "audio/AudioStyleRecord.h"
#include "ui/WindowImplBase.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;

namespace audio {

class MusicWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  static constexpr int kWidth = 369;
  static constexpr int kHeight = 276;
  // What is reported when the layout lacks a control the window needs.
  static constexpr const char kMissingControls[] = "GetAudioLightInfo control is NULL";

  explicit MusicWnd(QWidget* parent = nullptr);

  QString GetWindowClassName() const override { return "MusicWnd"; }
  QString GetSkinFile() const override { return "music.xml"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  // False when one of the style options or sliders is missing.
  bool HasControls() const;
  void SetDPI(int dpi);
  // Shows the record: the current style's option and levels, the four names.
  void SetRecord(const AudioStyleRecord& record);
  const AudioStyleRecord& GetRecord() const { return m_record; }
  int Result() const { return m_result; }

 signals:
  // After the window closed; IDOK means the record is to be kept.
  void Finished(int result);

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT OnSysCommand(ui::WPARAM wParam, bool& handled) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;

 private:
  int SelectedStyle() const;
  void ShowLevels(int style);
  void OnNameLeft(int style);

  AudioStyleRecord m_record;
  QPointer<QAbstractButton> m_options[AudioStyleRecord::kStyles];
  QPointer<QLineEdit> m_names[AudioStyleRecord::kStyles];
  QPointer<QSlider> m_sliders[3];
  QPointer<QLabel> m_values[3];
  int m_result = ui::IDCANCEL;
  bool m_showing = false;
};

}  // namespace audio
