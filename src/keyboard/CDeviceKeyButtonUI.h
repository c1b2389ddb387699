#pragma once
// One key of the keyboard picture. The same button serves the key page
// (click to reassign, tooltip and mark for a changed assignment) and the
// lighting page (click to paint, live colour of its LED as an overlay).
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

namespace keyboard {

class CDeviceKeyButtonUI : public QPushButton {
  Q_OBJECT
  // Attributes a layout may set.
  Q_PROPERTY(QString lightimage READ GetLightImage WRITE SetLightImage)
  Q_PROPERTY(QString keysetimage READ GetKeySetImage WRITE SetKeySetImage)
  Q_PROPERTY(QString legend READ GetLegend WRITE SetLegend)
  Q_PROPERTY(QString legend2 READ GetSecondaryLegend WRITE SetSecondaryLegend)
  Q_PROPERTY(QString userdata READ GetUserData WRITE SetUserData)
  Q_PROPERTY(QString gmnametextcolor READ GetIgnored WRITE SetNameTextColor)
  // What a selection panel's rubber band sets.
  Q_PROPERTY(bool selectedmark READ IsSelectedMark WRITE SetSelectedMark)

 public:
  // Overlay colour packing of the LED views: red bits 0..7, blue 8..15, green 16..23.
  static constexpr uint32_t kOverlayWhite = 0xFFFFFF;
  static constexpr uint32_t kOverlayOpaque = 255;

  explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

  QString GetClass() const { return QStringLiteral("DeviceKeyButton"); }

  // Layout attributes by name: "lightimage", "keysetimage", "legend",
  // "legend2", "userdata"; "gmnametextcolor" is accepted and dropped. False
  // for a name the button does not know (the caller may treat it as a Qt property).
  bool SetAttribute(const QString& name, const QString& value);

  void SetLightImage(const QString& image);
  QString GetLightImage() const { return m_lightImage; }
  void SetKeySetImage(const QString& image);
  QString GetKeySetImage() const { return m_keySetImage; }
  // Legends drawn on the cap: the main one, and the shifted one above it.
  void SetLegend(const QString& text);
  QString GetLegend() const { return m_legend; }
  void SetSecondaryLegend(const QString& text);
  QString GetSecondaryLegend() const { return m_legend2; }
  void SetUserData(const QString& data) { m_userData = data; }
  QString GetUserData() const { return m_userData; }

  // Overlay of the live LED: stored only; the caller's paint cycle shows it.
  void SetOverlay(uint32_t colour, uint32_t alpha, uint32_t flag);
  uint32_t GetOverlayColor() const { return m_overlayColor; }
  uint32_t GetOverlayAlpha() const { return m_overlayAlpha; }
  uint32_t GetOverlayFlag() const { return m_overlayFlag; }
  // The overlay as a colour; alpha is the LED brightness.
  QColor OverlayQColor() const;
  static QColor UnpackOverlay(uint32_t colour, uint32_t alpha);

  // 1 = the assignment equals the factory one (no mark). Repaints only on change.
  void SetSameAsDefault(uint32_t flag);
  uint32_t GetSameAsDefault() const { return m_sameAsDefault; }

  void SetSpare(uint32_t value) { m_spare = value; }
  uint32_t GetSpare() const { return m_spare; }

  // Rubber-band selection mark.
  void SetSelectedMark(bool selected);
  bool IsSelectedMark() const { return m_selectedMark; }

  // Tooltip of the key page: the factory key's name and what the key does now.
  void SetKeyTip(const QString& title, const QString& text);
  QString GetKeyTipTitle() const { return m_tipTitle; }

  QSize sizeHint() const override;

  // Smallest legend size in pixels at 96 DPI: below it a legend cannot be read.
  static constexpr int kMinLegendPixels = 9;
  // How the main legend is set at the current size: its font and how far it
  // is narrowed (1 = not at all) so that a long name fits without shrinking
  // below the smallest size. One colour for every legend of an enabled key.
  struct LegendLook {
    QFont font;
    double squeeze = 1.0;
    QColor ink;
  };
  LegendLook GetLegendLook() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString GetIgnored() const { return {}; }
  void SetNameTextColor(const QString& value);
  void PaintCap(class QPainter& p, const QRectF& cap, bool lit, const QColor& glow) const;
  void PaintLegends(class QPainter& p, const QRectF& face, const QColor& ink) const;
  QRectF FaceRect() const;
  LegendLook LegendLookFor(const QRectF& face) const;
  void PaintTintedImage(class QPainter& p, const QString& image, const QColor& tint) const;
  QPixmap LoadImage(const QString& image) const;
  void FollowParentSize();
  void FitToParent();

  QString m_lightImage;
  QString m_keySetImage;
  QString m_legend;
  QString m_legend2;
  QString m_userData;
  QString m_tipTitle;
  uint32_t m_sameAsDefault = 1;
  uint32_t m_overlayFlag = 0;
  uint32_t m_overlayColor = 0;
  uint32_t m_overlayAlpha = 0;
  uint32_t m_spare = 0;
  bool m_selectedMark = false;
  // Where the layout put the key, in the units of its container's "designsize".
  QRect m_designRect;
  bool m_following = false;
};

}  // namespace keyboard
