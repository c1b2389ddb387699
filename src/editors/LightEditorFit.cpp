#include "editors/LightEditorFit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>

namespace editors {

namespace {
// Rows that stand their parts one over the other: brightness over speed, a palette under its title.
constexpr const char* kStackedRows[] = {"deng_settings_row", "colorpallet_layout", "audiocolorpallet_layout"};
// Rows too wide for a narrow host and the name prefixes of the controls that move to a row under them.
struct WideRowNames {
  const char* row;
  const char* prefixes[3];
  int perLine;  // controls on one line of the new row
};
constexpr WideRowNames kWideRows[] = {
    {"deng_color_layout", {"color_option_", "deng_7color_check", nullptr}, 9},
    {"light_audiocolor_layout", {"audiocolor_option_", nullptr, nullptr}, 8},
    {"light_audio_choice_layout", {"audio_", "deng_7audiocolor_check", "Close_bkColor_btn"}, 2},
    {"lightcustom_layout", {"custom_bright_color_btn", "custom_off_color_btn", nullptr}, 2},
};
}  // namespace

LightEditorFit::LightEditorFit(QWidget* editor) : QObject(editor), m_editor(editor) {
  for (const WideRowNames& names : kWideRows) {
    auto* row = editor->findChild<QWidget*>(QString::fromLatin1(names.row));
    if (!row || !qobject_cast<QBoxLayout*>(row->layout())) continue;
    WideRow r;
    r.row = row;
    r.perLine = names.perLine;
    row->installEventFilter(this);
    auto* box = static_cast<QBoxLayout*>(row->layout());
    for (int i = 0; i < box->count(); ++i) {
      QWidget* w = box->itemAt(i)->widget();
      if (!w) continue;
      for (const char* prefix : names.prefixes)
        if (prefix && w->objectName().startsWith(QLatin1String(prefix))) {
          r.moved.emplace_back(w, i);
          break;
        }
    }
    m_rows.push_back(std::move(r));
  }
}

void LightEditorFit::Watch(QWidget* host) {
  if (host == m_host) return;
  if (m_host) m_host->removeEventFilter(this);
  m_host = host;
  if (host) host->installEventFilter(this);
  Fit(host ? host->width() : m_editor->width());
}

bool LightEditorFit::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_host && e->type() == QEvent::Resize) {
    Fit(m_host->width());
  } else if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) {
    for (WideRow& r : m_rows)
      if (r.row == watched && r.presets) r.presets->setVisible(m_folded && e->type() == QEvent::ShowToParent);
  }
  return false;
}

void LightEditorFit::Fit(int width) {
  if (!m_folded) m_wideWidth = m_editor->minimumSizeHint().width();
  const bool folded = width < m_wideWidth;
  if (folded != m_folded) Fold(folded);
}

void LightEditorFit::Fold(bool folded) {
  m_folded = folded;
  for (const char* name : kStackedRows)
    if (auto* row = m_editor->findChild<QWidget*>(QString::fromLatin1(name)))
      if (auto* box = qobject_cast<QBoxLayout*>(row->layout())) {
        box->setDirection(folded ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        row->updateGeometry();
      }
  for (WideRow& r : m_rows) FoldRow(r, folded);
}

void LightEditorFit::FoldRow(WideRow& r, bool folded) {
  if (!r.row) return;
  auto* rowBox = static_cast<QBoxLayout*>(r.row->layout());
  if (folded && !r.presets) {
    // The new row sits right under the one it relieves.
    auto* parentBox = r.row->parentWidget() ? qobject_cast<QBoxLayout*>(r.row->parentWidget()->layout()) : nullptr;
    if (!parentBox) return;
    r.presets = new QWidget(r.row->parentWidget());
    r.presets->setObjectName(r.row->objectName() + QStringLiteral("_presets"));
    auto* grid = new QGridLayout(r.presets);
    grid->setContentsMargins(rowBox->contentsMargins());
    grid->setSpacing(rowBox->spacing());
    grid->setColumnStretch(r.perLine, 1);
    parentBox->insertWidget(parentBox->indexOf(r.row) + 1, r.presets);
  }
  if (!r.presets) return;
  auto* grid = static_cast<QGridLayout*>(r.presets->layout());
  int n = 0;
  for (auto& [w, index] : r.moved) {
    if (!w) continue;
    if (folded)
      grid->addWidget(w, n / r.perLine, n % r.perLine);
    else
      rowBox->insertWidget(index, w);
    ++n;
  }
  // The new row shows and hides with the row it relieves (modes hide whole rows).
  r.presets->setVisible(folded && !r.row->isHidden());
  // Rows on a hidden page (the music colours) keep their old sizes cached until told, and a
  // stack of pages is as wide as its widest page.
  r.row->updateGeometry();
  r.presets->updateGeometry();
  if (QWidget* page = r.row->parentWidget()) page->updateGeometry();
}

}  // namespace editors
