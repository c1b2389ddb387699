/*
 * Runs the music-style dialog: InitWindow finds the controls by name, SetRecord copies a record in
 * and shows it, and HandleNotify writes each later edit back into that copy. InitWindow has to run
 * before SetRecord, because every control access checks a pointer that stays null until InitWindow
 * fills it. The m_showing flag is shared by ShowLevels and the slider handler. Any close message
 * stores its code in m_result, and OnFinalMessage then reports that code through Finished.
 */
#include "audio/MusicWnd.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "audio/AudioStyles.h"

namespace audio {

namespace {
// Index c ties slider c and label c to colour component c of a style, in both InitWindow and
// HandleNotify.
const char* const kSliderNames[3] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
const char* const kValueNames[3] = {"audio_r_value", "audio_g_value", "audio_b_value"};
}  // namespace

MusicWnd::MusicWnd(QWidget* parent) : ui::WindowImplBase(parent) { setWindowFlags(Qt::Tool | Qt::FramelessWindowHint); }

void MusicWnd::InitWindow() {
  for (int i = 0; i < AudioStyleRecord::kStyles; ++i) {
    // Control names count from 1, so i = 0 finds "audio_select_tab1" and "audio_edit_name1".
    m_options[i] = FindControl<QAbstractButton>(QString("audio_select_tab%1").arg(i + 1));
    m_names[i] = FindControl<QLineEdit>(QString("audio_edit_name%1").arg(i + 1));
  }
  for (int c = 0; c < 3; ++c) {
    m_sliders[c] = FindControl<QSlider>(kSliderNames[c]);
    m_values[c] = FindControl<QLabel>(kValueNames[c]);
    // The range is set here, before ShowLevels runs, so that stored levels up to kMaxLevel fit the
    // slider.
    if (m_sliders[c]) m_sliders[c]->setRange(0, AudioStyleRecord::kMaxLevel);
  }
  resize(kWidth, kHeight);
}

void MusicWnd::OnFinalMessage() {
  // deleteLater only schedules the deletion, so receivers of Finished can still call GetRecord or
  // Result.
  emit Finished(m_result);
  deleteLater();
}

bool MusicWnd::HasControls() const {
  for (const auto& o : m_options)
    if (!o) return false;
  for (const auto& s : m_sliders)
    if (!s) return false;
  return true;
}

void MusicWnd::SetDPI(int dpi) {
  // If the paint manager refuses the value, 96 is used instead.
  if (!m_pm.SetDPI(dpi)) m_pm.SetDPI(96);
}

void MusicWnd::SetRecord(const AudioStyleRecord& record) {
  m_record = record;
  // An out-of-range index is held to the last style, for example 7 becomes 3 with four styles;
  // m_record.current itself keeps its value.
  const int current = std::min<int>(m_record.current, AudioStyleRecord::kStyles - 1);
  if (m_options[current]) {
    // The button's signals are blocked while it is checked, so this programmatic check does not
    // arrive as a user's choice.
    const QSignalBlocker quiet(m_options[current]);
    m_options[current]->setChecked(true);
  }
  ShowLevels(current);
  for (int i = 0; i < AudioStyleRecord::kStyles; ++i)
    if (m_names[i]) m_names[i]->setText(QString::fromStdString(m_record.names[i]));
}

// The first checked option wins; 0 is returned when none is checked or the options are missing.
int MusicWnd::SelectedStyle() const {
  for (int i = 0; i < AudioStyleRecord::kStyles; ++i)
    if (m_options[i] && m_options[i]->isChecked()) return i;
  return 0;
}

void MusicWnd::ShowLevels(int style) {
  // Setting slider values raises value-changed notifications; while the flag is set, HandleNotify
  // ignores them instead of storing them into the selected style.
  m_showing = true;
  for (int c = 0; c < 3; ++c) {
    if (m_sliders[c]) m_sliders[c]->setValue(m_record.colours[style][c]);
    if (m_values[c]) m_values[c]->setText(QString::number(m_record.colours[style][c]));
  }
  m_showing = false;
}

void MusicWnd::OnNameLeft(int style) {
  QLineEdit* edit = m_names[style];
  if (!edit) return;
  // An emptied box gets the style's default name back, and the record then takes whatever the box
  // holds.
  if (edit->text().isEmpty()) edit->setText(QString::fromStdString(AudioStyles::DefaultName(style)));
  m_record.names[style] = edit->text().toStdString();
}

bool MusicWnd::HandleNotify(ui::Notify& msg) {
  const QString& name = msg.senderName;
  if (msg.type == QLatin1String(ui::notify::kClick) && name == QLatin1String("okbtn")) {
    // A name still being typed counts as left.
    for (int i = 0; i < AudioStyleRecord::kStyles; ++i) OnNameLeft(i);
    Close(ui::IDOK);
    return true;
  }
  if (msg.type == QLatin1String(ui::notify::kSelectChanged) && name.startsWith("audio_select_tab")) {
    // "audio_select_tab" is 16 characters long, so "audio_select_tab3" gives style 2; a name with
    // no number parses as 0, which gives -1 and is rejected.
    const int style = name.mid(16).toInt() - 1;
    // The option being unchecked also reports a change; only the newly checked one updates the
    // record.
    if (style < 0 || style >= AudioStyleRecord::kStyles || !m_options[style] || !m_options[style]->isChecked())
      return true;
    m_record.current = static_cast<uint8_t>(style);
    ShowLevels(style);
    return true;
  }
  if (msg.type == QLatin1String(ui::notify::kValueChanged)) {
    for (int c = 0; c < 3; ++c) {
      if (name != QLatin1String(kSliderNames[c]) || !m_sliders[c]) continue;
      // This is an echo from ShowLevels, so it is consumed without being stored.
      if (m_showing) return true;
      const int v = std::clamp(m_sliders[c]->value(), 0, AudioStyleRecord::kMaxLevel);
      // The level goes to the checked style, which is held in step with m_record.current by the
      // select handler.
      m_record.colours[SelectedStyle()][c] = static_cast<uint8_t>(v);
      if (m_values[c]) m_values[c]->setText(QString::number(v));
      return true;
    }
  }
  if (msg.type == QLatin1String(ui::notify::kKillFocus) && name.startsWith("audio_edit_name")) {
    // "audio_edit_name" is 15 characters long, so "audio_edit_name1" gives style 0.
    const int style = name.mid(15).toInt() - 1;
    if (style >= 0 && style < AudioStyleRecord::kStyles) OnNameLeft(style);
    return true;
  }
  return ui::WindowImplBase::HandleNotify(msg);
}

ui::LRESULT MusicWnd::OnSysCommand(ui::WPARAM wParam, bool& handled) {
  // The system close is a cancel, as the close button is; it never ends the program.
  if ((wParam & 0xFFF0) == ui::msg::kScClose) {
    Close(ui::IDCANCEL);
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::OnSysCommand(wParam, handled);
}

ui::LRESULT MusicWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  if (msg == ui::msg::kClose) {
    // Close passes its result code in wParam; it is kept for OnFinalMessage.
    m_result = static_cast<int>(wParam);
    handled = false;  // the window is then destroyed as usual
    return 0;
  }
  if (msg == ui::msg::kApplyLanguage) {
    // After a language change, the paint manager's cached resources are marked stale and the
    // window is repainted.
    m_pm.NeedUpdate();
    update();
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

}  // namespace audio
