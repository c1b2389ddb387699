#pragma once
// Spectrum bars: one black line a pixel wide every two pixels, as high as its
// level on the 0..8192 scale of the spectrum, over the background colour.
#include <QColor>
#include <QLabel>
#include <array>

namespace controls {

class CAudioRecordUI : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QColor bkcolor READ GetBkColor WRITE SetBkColor)

 public:
  static constexpr int kLevels = 500;
  static constexpr int kMaxLevel = 8192;

  explicit CAudioRecordUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("AudioRecord"); }

  void SetBkColor(const QColor& c);
  QColor GetBkColor() const { return m_bkColor; }
  // Levels outside 0..8192 are held to it; an index outside the bars is ignored.
  void SetLevel(int index, int level);
  int GetLevel(int index) const;

  // How many bars a control of this width draws.
  static int BarCount(int width);
  // Top of bar p's line for a control of this height (the line ends at the bottom).
  static int BarTop(int level, int height);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::array<int, kLevels> m_levels{};
  QColor m_bkColor{0x1B, 0x1E, 0x25};
};

}  // namespace controls
