/*
 * A per-window service object tied to its host widget by a property and listed in a process-wide
 * registry. FromWidget finds the manager by walking up the parents to the first widget that
 * carries the property. Notifications get the sender's name and virtualwnd filled in, then go to
 * each registered listener. Timers are keyed by control and id. DPI zoom scales minimum and
 * maximum sizes and layout margins from base values stored the first time. Fonts are kept at 96
 * DPI and scaled when read.
 */
#include "ui/PaintManager.h"

#include <QLayout>
#include <QTimer>
#include <algorithm>

namespace ui {

namespace {
// Holds raw pointers. The destructor removes each manager.
std::vector<PaintManager*>& Registry() {
  static std::vector<PaintManager*> managers;
  return managers;
}
constexpr const char kManagerProperty[] = "ui_paint_manager";

QString FindVirtualWnd(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property("virtualwnd");
    // The nearest ancestor with a non-empty value wins.
    if (v.isValid() && !v.toString().isEmpty()) return v.toString();
  }
  return {};
}
}  // namespace

PaintManager::PaintManager(QWidget* host) : QObject(host), m_host(host) {
  // Stored as QObject*, so FromWidget can qobject_cast it back.
  host->setProperty(kManagerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  Registry().push_back(this);
}

PaintManager::~PaintManager() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

PaintManager* PaintManager::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kManagerProperty);
    if (v.isValid()) return qobject_cast<PaintManager*>(v.value<QObject*>());
  }
  return nullptr;
}

// Returns a copy, so callers may keep it while managers come and go.
std::vector<PaintManager*> PaintManager::All() { return Registry(); }

void PaintManager::SetRoot(QWidget* root) {
  m_root = root;
  ApplyFonts();
}

QWidget* PaintManager::FindControl(const QString& name) const {
  if (!m_host || name.isEmpty()) return nullptr;
  // findChild searches only descendants, so the host is checked itself. With duplicate names, the
  // first match found is returned.
  if (m_host->objectName() == name) return m_host;
  return m_host->findChild<QWidget*>(name);
}

QWidget* PaintManager::FindSubControlByName(const QWidget* parent, const QString& name) {
  if (!parent || name.isEmpty()) return nullptr;
  return parent->findChild<QWidget*>(name);
}

void PaintManager::AddNotifier(NotifyListener* listener) {
  // A listener already in the list is not added again.
  if (std::find(m_notifiers.begin(), m_notifiers.end(), listener) == m_notifiers.end())
    m_notifiers.push_back(listener);
}

void PaintManager::RemoveNotifier(NotifyListener* listener) {
  m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), listener), m_notifiers.end());
}

void PaintManager::SendNotify(QWidget* control, const QString& type, WPARAM wParam, LPARAM lParam, bool async) {
  Notify msg;
  msg.type = type;
  msg.sender = control;
  msg.wParam = wParam;
  msg.lParam = lParam;
  if (async) {
    // The QPointer skips delivery if the manager is deleted before the queued call runs. msg is
    // copied into the call.
    QPointer<PaintManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, msg]() mutable {
          if (self) self->SendNotify(msg);
        },
        Qt::QueuedConnection);
    return;
  }
  SendNotify(msg);
}

void PaintManager::SendNotify(Notify& msg) {
  if (msg.sender) {
    msg.senderName = msg.sender->objectName();
    if (msg.virtualWnd.isEmpty()) msg.virtualWnd = FindVirtualWnd(msg.sender);
  }
  // A listener may remove itself (or others) while handling.
  const auto listeners = m_notifiers;
  for (NotifyListener* l : listeners) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), l) != m_notifiers.end()) l->Notify(msg);
  }
}

bool PaintManager::SetTimer(QWidget* control, int id, int elapseMs) {
  if (!control || elapseMs < 0) return false;
  auto key = std::make_pair(control, id);
  // operator[] inserts an empty slot for a new key. An existing key only restarts its timer with
  // the new interval.
  QTimer*& timer = m_timers[key];
  if (!timer) {
    timer = new QTimer(this);
    QPointer<QWidget> target(control);
    connect(timer, &QTimer::timeout, this, [this, target, id] {
      if (target) SendNotify(target, notify::kTimer, id, 0);
    });
    // The raw control pointer is used only as a key after the control is gone.
    connect(control, &QObject::destroyed, this, [this, control] { KillTimers(control); });
  }
  timer->start(elapseMs);
  return true;
}

bool PaintManager::KillTimer(QWidget* control, int id) {
  auto it = m_timers.find({control, id});
  if (it == m_timers.end()) return false;
  it->second->stop();
  // deleteLater, because this may run inside that timer's own timeout.
  it->second->deleteLater();
  m_timers.erase(it);
  return true;
}

void PaintManager::KillTimers(QWidget* control) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->first.first == control) {
      it->second->stop();
      it->second->deleteLater();
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

bool PaintManager::IsValidDpi(int dpi) {
  switch (dpi) {
    // Steps of 24 from 48 to 192, which give scales from 0.5 to 2.0.
    case 48: case 72: case 96: case 120: case 144: case 168: case 192:
      return true;
    default:
      return false;
  }
}

bool PaintManager::SetDPI(int dpi) {
  if (!IsValidDpi(dpi)) return false;
  if (dpi == m_dpi) return true;
  const double oldScale = Scale();
  m_dpi = dpi;
  if (m_host) {
    const QSize size = m_host->size();
    ApplyZoom(m_host, Scale());
    // Going from 96 to 144 DPI gives a scale of 1.5, so a 400x300 host becomes 600x450.
    m_host->resize(QSize(qRound(size.width() * Scale() / oldScale), qRound(size.height() * Scale() / oldScale)));
  }
  ApplyFonts();
  return true;
}

void PaintManager::ResetDPIAssets() {
  if (m_host) ApplyZoom(m_host, Scale());
  ApplyFonts();
}

namespace {
constexpr const char kBaseMin[] = "ui_base_min";
constexpr const char kBaseMax[] = "ui_base_max";
constexpr const char kBaseMargins[] = "ui_base_margins";
constexpr const char kBaseSpacing[] = "ui_base_spacing";

int ScaleLength(int v, double scale) {
  // Zero, negative and QWIDGETSIZE_MAX values stay unscaled, so an unbounded maximum stays
  // unbounded.
  if (v >= QWIDGETSIZE_MAX || v <= 0) return v;
  return qRound(v * scale);
}
QSize ScaleSize(QSize s, double scale) { return {ScaleLength(s.width(), scale), ScaleLength(s.height(), scale)}; }
}  // namespace

void PaintManager::ApplyZoom(QWidget* top, double scale) {
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    // The window itself is sized by its owner; only its children carry layout sizes.
    if (w != top) {
      // The base is stored only once, so zooms do not compound. A base of 100 becomes 125 at 120
      // DPI, then 150 at 144 DPI.
      if (!w->property(kBaseMin).isValid()) {
        w->setProperty(kBaseMin, w->minimumSize());
        w->setProperty(kBaseMax, w->maximumSize());
      }
      w->setMinimumSize(ScaleSize(w->property(kBaseMin).toSize(), scale));
      w->setMaximumSize(ScaleSize(w->property(kBaseMax).toSize(), scale));
    }
    if (QLayout* layout = w->layout()) {
      if (!layout->property(kBaseMargins).isValid()) {
        const QMargins m = layout->contentsMargins();
        layout->setProperty(kBaseMargins, QVariantList{m.left(), m.top(), m.right(), m.bottom()});
        layout->setProperty(kBaseSpacing, layout->spacing());
      }
      const QVariantList m = layout->property(kBaseMargins).toList();
      // The list holds left, top, right and bottom, in that order.
      layout->setContentsMargins(ScaleLength(m[0].toInt(), scale), ScaleLength(m[1].toInt(), scale),
                                 ScaleLength(m[2].toInt(), scale), ScaleLength(m[3].toInt(), scale));
      const int spacing = layout->property(kBaseSpacing).toInt();
      // A spacing that is not positive is left to the layout as it is.
      if (spacing > 0) layout->setSpacing(ScaleLength(spacing, scale));
    }
  }
}

void PaintManager::AddFont(int id, const QString& face, int size, bool bold, bool underline, bool italic) {
  QFont f(face);
  f.setPixelSize(size);
  f.setBold(bold);
  f.setUnderline(underline);
  f.setItalic(italic);
  // Replaces any font already stored under the id.
  m_fonts[id] = f;
}

void PaintManager::SetDefaultFont(const QString& face, int size, bool bold, bool underline, bool italic) {
  AddFont(kDefaultFontId, face, size, bold, underline, italic);
  ApplyFonts();
}

void PaintManager::RemoveAllFonts() { m_fonts.clear(); }

QFont PaintManager::GetFont(int id) const {
  auto it = m_fonts.find(id);
  if (it == m_fonts.end()) it = m_fonts.find(kDefaultFontId);
  // With neither the id nor a default font, the host's own font is returned unscaled.
  QFont f = it != m_fonts.end() ? it->second : (m_host ? m_host->font() : QFont());
  // Size 12 at 144 DPI becomes 18. It is never below 1.
  if (it != m_fonts.end()) f.setPixelSize(qMax(1, qRound(f.pixelSize() * Scale())));
  return f;
}

void PaintManager::ApplyFonts() {
  if (!m_host) return;
  // The default font goes on the host, which passes it down to children. Widgets with a fontid
  // property get their own font.
  if (m_fonts.count(kDefaultFontId)) m_host->setFont(GetFont(kDefaultFontId));
  for (QWidget* w : m_host->findChildren<QWidget*>()) {
    const QVariant id = w->property("fontid");
    if (id.isValid()) w->setFont(GetFont(id.toInt()));
  }
}

void PaintManager::NeedUpdate() {
  if (m_host) m_host->update();
}

}  // namespace ui
