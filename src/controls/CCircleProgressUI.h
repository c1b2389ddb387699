#pragma once
// A progress ring: a full disc in the background colour, a pie from straight
// down running clockwise over the done part in the foreground colour, and a
// white disc 10 px inside that leaves a ring.
#include <QColor>
#include <QProgressBar>

namespace controls {

class CCircleProgressUI : public QProgressBar {
  Q_OBJECT
  Q_PROPERTY(QColor bkcolor READ GetBkColor WRITE SetBkColor)
  Q_PROPERTY(QColor forecolor READ GetForeColor WRITE SetForeColor)

 public:
  static constexpr int kRingWidth = 10;

  explicit CCircleProgressUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("CircleProgress"); }

  void SetBkColor(const QColor& c);
  QColor GetBkColor() const { return m_bkColor; }
  void SetForeColor(const QColor& c);
  QColor GetForeColor() const { return m_foreColor; }

  // Whole degrees of the done part: (value - min) / (max - min) x 360, cut to
  // an integer and held to 0..360; 0 for an empty or reversed range.
  static int SweepDegrees(int value, int min, int max);
  // The white inner disc of a ring drawn in rect; empty for a ring too small to have one.
  static QRect InnerRect(const QRect& rect);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor m_bkColor{0x32, 0x38, 0x46};
  QColor m_foreColor{0xFF, 0x4D, 0x5E};
};

}  // namespace controls
