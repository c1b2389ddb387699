#pragma once
// A button that shows part of a picture larger than itself; dragging moves
// the shown part, which never leaves the picture. "msenter" and "msleave" as
// CHandImgButtonUI.
#include <QPixmap>
#include <QPushButton>

namespace controls {

class CHandImgSelectButtonUI : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QString handimage READ GetHandImage WRITE SetHandImage)
  Q_PROPERTY(QString cursor READ GetCursorName WRITE SetCursorName)

 public:
  explicit CHandImgSelectButtonUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("HandImgSelectButton"); }

  // A skin-relative picture name; one that is not a picture in the skin shows nothing.
  void SetHandImage(const QString& name);
  QString GetHandImage() const { return m_name; }
  // A picture the caller has already loaded (a file the user chose).
  void SetPicture(const QPixmap& picture);
  // "arrow", "ibeam", "wait", "cross", "uparrow", "size", "icon", "sizenwse",
  // "sizenesw", "sizewe", "sizens", "sizeall", "no", "hand"; others keep the cursor.
  void SetCursorName(const QString& name);
  QString GetCursorName() const { return m_cursorName; }
  // The cursor shape of a name, false when the name is unknown.
  static bool CursorShape(const QString& name, Qt::CursorShape* shape);

  // The part of the picture shown, in picture pixels.
  QRect GetSourceRect() const { return m_source; }
  QSize GetPictureSize() const { return m_picture.size(); }
  // The source rectangle after a pointer move of delta: it moves the other
  // way, keeps its size, and stays inside the picture.
  static QRect MoveSource(const QRect& source, const QSize& picture, const QPoint& delta);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void ResetSource();

  QString m_name;
  QString m_cursorName;
  QPixmap m_picture;
  QRect m_source;
  QPoint m_dragPoint;
  bool m_dragging = false;
};

}  // namespace controls
