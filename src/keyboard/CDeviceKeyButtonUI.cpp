/*
 * Paints one key of an on-screen keyboard as a keycap and keeps it scaled with its container.
 * Layout attributes arrive through SetAttribute, and the LED state arrives as dynamic properties
 * that event() passes to SetOverlay. paintEvent draws, in order, the cap, the legends, the light
 * image, the changed-key mark and the outlines. Once the key has a parent, it filters the
 * container's resize events, and FitToParent maps the geometry first seen onto the container's
 * current size through the container's designsize property. LegendLookFor chooses the legend font,
 * so painting and GetLegendLook agree.
 */
#include "keyboard/CDeviceKeyButtonUI.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVariant>
#include <algorithm>

#include "ui/NotifyPump.h"
#include "ui/ResourceManager.h"

namespace keyboard {

namespace {
constexpr char kDbClick[] = "dbclick";
// The size the container was drawn for; keys scale with the container.
constexpr char kDesignSize[] = "designsize";

// Colours of the dark theme.
const QColor kSkirt(0x17, 0x1a, 0x20);
const QColor kSkirtEdge(0x30, 0x36, 0x43);
const QColor kFaceTop(0x30, 0x35, 0x41);
const QColor kFaceBottom(0x26, 0x2a, 0x34);
const QColor kFaceHover(0x3a, 0x40, 0x4e);
const QColor kInk(0xd8, 0xdc, 0xe4);
const QColor kInkDisabled(0x4c, 0x52, 0x60);
const QColor kAccent(0xff, 0x4d, 0x5e);

// Linear blend per channel: t 0 gives a, t 1 gives b and 0.5 the midpoint; the result is always
// opaque.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A layout image is a file below the skin folder, alone or in the "file='...'" form.
QString ImageFile(const QString& image) {
  // Example: "file='keys/a.png'" yields keys/a.png; a string without that form is used trimmed, as
  // it is.
  static const QRegularExpression quoted(R"(file\s*=\s*'([^']*)')");
  const QRegularExpressionMatch m = quoted.match(image);
  return m.hasMatch() ? m.captured(1) : image.trimmed();
}
}  // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : QPushButton(parent) {
  setProperty("class", GetClass());
  setFocusPolicy(Qt::NoFocus);
  // WA_Hover makes Qt repaint on mouse enter and leave, which the hover face and the hover outline
  // depend on.
  setAttribute(Qt::WA_Hover);
  setFlat(true);
  // A key created without a parent picks up its container on the ParentChange event instead.
  if (parent) FollowParentSize();
}

bool CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value) {
  // Names match without regard to case; an unknown name returns false and changes nothing.
  if (name.compare(QLatin1String("lightimage"), Qt::CaseInsensitive) == 0) SetLightImage(value);
  else if (name.compare(QLatin1String("keysetimage"), Qt::CaseInsensitive) == 0) SetKeySetImage(value);
  else if (name.compare(QLatin1String("gmnametextcolor"), Qt::CaseInsensitive) == 0) SetNameTextColor(value);
  else if (name.compare(QLatin1String("legend"), Qt::CaseInsensitive) == 0) SetLegend(value);
  else if (name.compare(QLatin1String("legend2"), Qt::CaseInsensitive) == 0) SetSecondaryLegend(value);
  else if (name.compare(QLatin1String("userdata"), Qt::CaseInsensitive) == 0) SetUserData(value);
  else return false;
  return true;
}

void CDeviceKeyButtonUI::SetLightImage(const QString& image) {
  m_lightImage = image;
  update();
}

void CDeviceKeyButtonUI::SetKeySetImage(const QString& image) {
  m_keySetImage = image;
  update();
}

void CDeviceKeyButtonUI::SetLegend(const QString& text) {
  m_legend = text;
  // Line breaks become spaces in the accessible name, while the painted legend keeps them.
  setAccessibleName(QString(text).replace('\n', ' '));
  update();
}

void CDeviceKeyButtonUI::SetSecondaryLegend(const QString& text) {
  m_legend2 = text;
  update();
}

void CDeviceKeyButtonUI::SetNameTextColor(const QString& value) {
  // Known to older layouts; parsed for validity and not used.
  QString hex = value.trimmed();
  if (hex.startsWith('#')) hex.remove(0, 1);
  bool ok = false;
  (void)hex.toUInt(&ok, 16);
}

void CDeviceKeyButtonUI::SetOverlay(uint32_t colour, uint32_t alpha, uint32_t flag) {
  m_overlayColor = colour;
  m_overlayAlpha = alpha;
  m_overlayFlag = flag;
}

QColor CDeviceKeyButtonUI::UnpackOverlay(uint32_t colour, uint32_t alpha) {
  // The low byte is red, bits 8..15 are blue and bits 16..23 are green; 0x000000FF with alpha 300
  // gives opaque red, since alpha is capped at 255.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 16) & 0xFF),
                static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(std::min<uint32_t>(alpha, 255)));
}

QColor CDeviceKeyButtonUI::OverlayQColor() const { return UnpackOverlay(m_overlayColor, m_overlayAlpha); }

void CDeviceKeyButtonUI::SetSameAsDefault(uint32_t flag) {
  // An unchanged flag skips the repaint.
  if (flag == m_sameAsDefault) return;
  m_sameAsDefault = flag;
  update();
}

void CDeviceKeyButtonUI::SetSelectedMark(bool selected) {
  if (selected == m_selectedMark) return;
  m_selectedMark = selected;
  update();
}

void CDeviceKeyButtonUI::SetKeyTip(const QString& title, const QString& text) {
  m_tipTitle = title;
  // The tooltip is the title, the text, or the title and text on two lines, depending on which are
  // non-empty.
  if (title.isEmpty()) setToolTip(text);
  else if (text.isEmpty()) setToolTip(title);
  else setToolTip(title + '\n' + text);
}

QSize CDeviceKeyButtonUI::sizeHint() const { return {40, 40}; }

bool CDeviceKeyButtonUI::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ParentChange:
      FollowParentSize();
      break;
    case QEvent::DynamicPropertyChange: {
      // The base device paints its LED views through these properties.
      const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
      // A change to any one of the three properties re-reads all three; a property that is not set
      // reads as 0, and a zero ledshow leaves the key unlit.
      if (name == "ledcolor" || name == "ledbrightness" || name == "ledshow") {
        SetOverlay(property("ledcolor").toUInt(), property("ledbrightness").toUInt(), property("ledshow").toUInt());
      }
      break;
    }
    default:
      break;
  }
  // Every event still goes to QPushButton, so normal button handling is kept.
  return QPushButton::event(e);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* e) {
  // When disabled, or when the press is outside the key, only the base handling runs.
  if (!isEnabled() || !rect().contains(e->position().toPoint())) return QPushButton::mouseDoubleClickEvent(e);
  // The second press of a double click: pressed and held like a first press.
  QPushButton::mouseDoubleClickEvent(e);
  setDown(true);
  ui::SendNotify(this, kDbClick);
  update();
}

void CDeviceKeyButtonUI::FollowParentSize() {
  // m_following keeps the filter from being installed twice, for example when the constructor and
  // ParentChange both call this.
  if (m_following || !parentWidget()) return;
  parentWidget()->installEventFilter(this);
  m_following = true;
}

bool CDeviceKeyButtonUI::eventFilter(QObject* watched, QEvent* e) {
  // The event is never consumed here, so the container still handles its own resize.
  if (watched == parentWidget() && e->type() == QEvent::Resize) FitToParent();
  return QPushButton::eventFilter(watched, e);
}

void CDeviceKeyButtonUI::FitToParent() {
  QWidget* container = parentWidget();
  if (!container) return;
  const QSize design = container->property(kDesignSize).toSize();
  // A container without designsize leaves the key where the layout put it.
  if (design.isEmpty()) return;
  // The first resize sees the geometry the layout gave the key.
  if (m_designRect.isNull()) m_designRect = geometry();
  // The tighter axis sets one uniform scale and the rest is centred: a 400x200 design in an
  // 800x600 container gives scale 2, dx 0 and dy 100, so a key at (10, 20), 30x30, lands at (20,
  // 140), 60x60.
  const double scale = std::min(static_cast<double>(container->width()) / design.width(),
                                static_cast<double>(container->height()) / design.height());
  // A container with zero width or height gives scale 0, and the key is not moved.
  if (scale <= 0) return;
  const double dx = (container->width() - design.width() * scale) / 2;
  const double dy = (container->height() - design.height() * scale) / 2;
  const QRect r = m_designRect;
  // Each edge is rounded on its own, not the size, so keys that touched in the design still touch
  // after scaling.
  const int left = qRound(dx + r.left() * scale);
  const int top = qRound(dy + r.top() * scale);
  const int right = qRound(dx + (r.left() + r.width()) * scale);
  const int bottom = qRound(dy + (r.top() + r.height()) * scale);
  setGeometry(left, top, right - left, bottom - top);
}

QPixmap CDeviceKeyButtonUI::LoadImage(const QString& image) const {
  const QString file = ImageFile(image);
  if (file.isEmpty()) return {};
  const QString path = ui::ResourceManager::Instance().ResolvePath(file);
  // An empty resolved path gives a null pixmap, which the callers treat as no image.
  return path.isEmpty() ? QPixmap() : QPixmap(path);
}

void CDeviceKeyButtonUI::PaintTintedImage(QPainter& p, const QString& image, const QColor& tint) const {
  QPixmap pix = LoadImage(image);
  if (pix.isNull()) return;
  // The image is stretched over the whole button, ignoring its aspect ratio.
  pix = pix.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (tint.isValid()) {
    QPainter tp(&pix);
    // SourceIn keeps the image's alpha and replaces its colours with the tint's opaque RGB; the
    // tint's alpha is then applied as painter opacity.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(pix.rect(), QColor(tint.red(), tint.green(), tint.blue()));
    tp.end();
    p.setOpacity(tint.alphaF());
  }
  p.drawPixmap(0, 0, pix);
  // The opacity is reset so that later drawing is not faded.
  p.setOpacity(1.0);
}

void CDeviceKeyButtonUI::PaintCap(QPainter& p, const QRectF& cap, bool lit, const QColor& glow) const {
  // The corner radius is 14% of the cap height, and at least 2.
  const double radius = std::max(2.0, cap.height() * 0.14);
  // The skirt, lit from below by the LED.
  QColor skirt = kSkirt;
  QColor edge = kSkirtEdge;
  if (lit) {
    // At full LED alpha, the skirt moves 55% of the way toward the glow colour and its edge 90%.
    skirt = Mix(kSkirt, glow, 0.55 * glow.alphaF());
    edge = Mix(kSkirtEdge, glow, 0.9 * glow.alphaF());
  }
  p.setPen(QPen(edge, 1.0));
  p.setBrush(skirt);
  p.drawRoundedRect(cap, radius, radius);

  // The top face, smaller and raised.
  const double side = std::max(1.5, cap.width() * 0.06);
  const double inset = std::max(1.5, cap.height() * 0.07);
  const double pressed = isDown() ? 1.0 : 0.0;
  // The face sits 6% in from each side and further in at the bottom than the top, and a press
  // shifts it down 1 px; FaceRect repeats these numbers, so the two must change together.
  QRectF face = cap.adjusted(side, inset * 0.6 + pressed, -side, -inset * 1.6 + pressed);
  QLinearGradient g(face.topLeft(), face.bottomLeft());
  const bool hot = underMouse() && isEnabled();
  g.setColorAt(0, hot ? kFaceHover : kFaceTop);
  g.setColorAt(1, hot ? Mix(kFaceHover, kFaceBottom, 0.5) : kFaceBottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(face, radius * 0.8, radius * 0.8);
}

QRectF CDeviceKeyButtonUI::FaceRect() const {
  // The same cap that paintEvent uses, inset 1.5 px on each side.
  const QRectF cap = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const double side = std::max(1.5, cap.width() * 0.06);
  const double inset = std::max(1.5, cap.height() * 0.07);
  const double pressed = isDown() ? 1.0 : 0.0;
  return cap.adjusted(side, inset * 0.6 + pressed, -side, -inset * 1.6 + pressed);
}

CDeviceKeyButtonUI::LegendLook CDeviceKeyButtonUI::LegendLookFor(const QRectF& face) const {
  LegendLook look;
  look.ink = isEnabled() ? kInk : kInkDisabled;
  look.font = font();
  // Tall keys (keypad plus and Enter) keep the type size of the others.
  const int px = std::max(kMinLegendPixels, static_cast<int>(std::min(face.height(), face.width()) * 0.36));
  look.font.setPixelSize(px);
  // With a secondary legend, the size is not fitted to the text; PaintLegends splits the face into
  // two halves.
  if (!m_legend2.isEmpty()) return look;
  // Long names shrink to fit the cap down to the smallest size, then are narrowed.
  const QRectF text = face.adjusted(2, 1, -2, -1);
  const QStringList lines = m_legend.split('\n');
  double widest = 0;
  // The size steps down 1 px at a time until the widest line fits the width and all lines fit the
  // height, with 2 px of slack.
  for (int size = px; size >= kMinLegendPixels; --size) {
    look.font.setPixelSize(size);
    const QFontMetricsF fm(look.font);
    widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest <= text.width() && fm.height() * lines.size() <= text.height() + 2) break;
  }
  // If even the smallest size is too wide, squeeze is the width ratio: 30 px of room for a 40 px
  // line gives 0.75.
  if (widest > text.width() && text.width() > 0) look.squeeze = text.width() / widest;
  return look;
}

CDeviceKeyButtonUI::LegendLook CDeviceKeyButtonUI::GetLegendLook() const { return LegendLookFor(FaceRect()); }

void CDeviceKeyButtonUI::PaintLegends(QPainter& p, const QRectF& face, const QColor& ink) const {
  const LegendLook look = LegendLookFor(face);
  const QRectF text = face.adjusted(2, 1, -2, -1);
  if (!m_legend2.isEmpty()) {
    QFont small = look.font;
    // The secondary legend is drawn 1 px smaller, but never below the minimum size.
    small.setPixelSize(std::max(kMinLegendPixels, look.font.pixelSize() - 1));
    p.setFont(small);
    p.setPen(ink);
    // The secondary legend fills the top half and the main legend the bottom half.
    p.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignCenter, m_legend2);
    p.setFont(look.font);
    p.drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignCenter, m_legend);
    return;
  }
  p.setFont(look.font);
  p.setPen(ink);
  if (look.squeeze >= 1.0) {
    p.drawText(text, Qt::AlignCenter, m_legend);
    return;
  }
  // Narrowed about the face's centre, so the legend keeps its height.
  p.save();
  p.translate(text.center());
  p.scale(look.squeeze, 1.0);
  // The rect is widened by 1/squeeze so that after scaling it spans the text width again: squeeze
  // 0.75 with width 30 gives a rect 40 wide, centred on the origin.
  const QRectF wide(-text.width() / (2 * look.squeeze), -text.height() / 2, text.width() / look.squeeze, text.height());
  p.drawText(wide, Qt::AlignCenter, m_legend);
  p.restore();
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF cap = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const QColor overlay = OverlayQColor();
  // A black overlay is an unlit LED; the key page shows every key unlit.
  const bool lit = m_overlayFlag != 0 && overlay.alpha() > 0 && (m_overlayColor & 0xFFFFFF) != 0;

  // Own status first: the cap in its state.
  PaintCap(p, cap, lit, overlay);
  const QRectF face = FaceRect();
  QColor ink = isEnabled() ? kInk : kInkDisabled;
  if (lit && isEnabled()) {
    // Legends take the LED's hue, lightened so that deep blues stay readable.
    const QColor hue = Mix(QColor(overlay.red(), overlay.green(), overlay.blue()), Qt::white, 0.45);
    ink = Mix(kInk, hue, 0.7 * overlay.alphaF());
  }
  PaintLegends(p, face, ink);

  // Then the light image in the LED colour.
  if (m_overlayFlag != 0 && !m_lightImage.isEmpty()) PaintTintedImage(p, m_lightImage, overlay);

  // Then the mark of a key that no longer does what it did from the factory.
  if (m_sameAsDefault == 0) {
    // A keyset image that cannot be loaded falls back to the drawn corner triangle.
    if (!m_keySetImage.isEmpty() && !LoadImage(m_keySetImage).isNull()) {
      PaintTintedImage(p, m_keySetImage, QColor());
    } else {
      // The triangle's legs are 26% of the cap height, and at least 5 px.
      const double s = std::max(5.0, cap.height() * 0.26);
      QPainterPath corner;
      corner.moveTo(cap.right() - s - 1, cap.top() + 1);
      corner.lineTo(cap.right() - 1, cap.top() + 1);
      corner.lineTo(cap.right() - 1, cap.top() + s + 1);
      corner.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(kAccent);
      p.drawPath(corner);
    }
  }

  // Selection and hover outlines on top.
  const double radius = std::max(2.0, cap.height() * 0.14);
  // Selected, checked and pressed keys share the 2 px accent outline; hover alone gets a thinner
  // outline blended toward the edge colour.
  if (m_selectedMark || isChecked() || isDown()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kAccent, 2.0));
    p.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  } else if (underMouse() && isEnabled()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Mix(kAccent, kSkirtEdge, 0.35), 1.2));
    p.drawRoundedRect(cap, radius, radius);
  }
}

}  // namespace keyboard
