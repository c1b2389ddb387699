#pragma once
// Equal-sized items in a grid with as many columns as the watched width
// holds, placed again when that width changes: a picker in a narrow host
// wraps into more rows instead of scrolling sideways.
#include <QObject>
#include <QPointer>
#include <vector>

class QGridLayout;
class QWidget;

namespace ui {

class FitColumns : public QObject {
 public:
  // `watched` gives the width (a scroll area's viewport); `grid` holds `items`.
  FitColumns(QWidget* watched, QGridLayout* grid, std::vector<QWidget*> items, int itemWidth);

  // Columns of `itemWidth` with `spacing` between them that fit in `width`; at least one.
  static int ColumnsFor(int width, int itemWidth, int spacing);
  int Columns() const { return m_columns; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place(int columns);

  QPointer<QWidget> m_watched;
  QGridLayout* m_grid;
  std::vector<QPointer<QWidget>> m_items;
  int m_itemWidth;
  int m_columns = 0;
};

}  // namespace ui
