#pragma once
// Paints a chosen colour or picture under a widget's own painting, in place
// of the background the theme gives it.
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QWidget;

namespace windows {

class SkinBackground : public QObject {
  Q_OBJECT
 public:
  explicit SkinBackground(QWidget* target);

  void SetColour(const QColor& colour);
  void SetPicture(const QPixmap& picture);
  // Back to the theme's background.
  void Clear();
  bool HasColour() const { return m_colour.isValid(); }
  QColor GetColour() const { return m_colour; }
  bool HasPicture() const { return !m_picture.isNull(); }
  QSize PictureSize() const { return m_picture.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Apply();

  QPointer<QWidget> m_target;
  bool m_painting = false;
  QColor m_colour;
  QPixmap m_picture;
};

}  // namespace windows
