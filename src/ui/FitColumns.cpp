/*
 * Lays equal-width items into a grid layout whose column count follows the watched widget's width.
 * The constructor keeps the items as guarded pointers, filters the watched widget's events and
 * places the items once. Each resize of that widget recomputes the count, and the items are
 * re-laid only when the count changes.
 */
#include "ui/FitColumns.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>
#include <algorithm>

namespace ui {

FitColumns::FitColumns(QWidget* watched, QGridLayout* grid, std::vector<QWidget*> items, int itemWidth)
    : QObject(watched), m_watched(watched), m_grid(grid), m_itemWidth(itemWidth) {
  for (QWidget* w : items) m_items.emplace_back(w);
  watched->installEventFilter(this);
  Place(ColumnsFor(watched->width(), m_itemWidth, m_grid->horizontalSpacing()));
}

int FitColumns::ColumnsFor(int width, int itemWidth, int spacing) {
  if (itemWidth <= 0) return 1;
  // Counting one extra gap lets n items need only n-1 gaps. For example, width 300, item 90 and
  // spacing 6 give (300+6)/(90+6) = 3. Negative spacing counts as zero.
  return std::max(1, (width + std::max(spacing, 0)) / (itemWidth + std::max(spacing, 0)));
}

bool FitColumns::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == m_watched.data())
    Place(ColumnsFor(m_watched->width(), m_itemWidth, m_grid->horizontalSpacing()));
  // The base result is returned, so the resize still reaches the widget.
  return QObject::eventFilter(watched, event);
}

void FitColumns::Place(int columns) {
  // m_columns starts at 0 and ColumnsFor never returns less than 1, so the first call always
  // places the items.
  if (columns == m_columns) return;
  m_columns = columns;
  for (const QPointer<QWidget>& w : m_items)
    if (w) m_grid->removeWidget(w);
  int i = 0;
  for (const QPointer<QWidget>& w : m_items) {
    // Destroyed items use up no index, so the rest fill the cells row by row with no gaps: with 3
    // columns, index 4 goes to row 1, column 1.
    if (!w) continue;
    m_grid->addWidget(w, i / columns, i % columns);
    ++i;
  }
}

}  // namespace ui
