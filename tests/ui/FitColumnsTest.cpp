// A grid of equal items takes as many columns as its host's width holds,
// and follows the host when it is resized.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

#include "ui/FitColumns.h"

namespace {

struct ColumnsCase {
  int width, itemWidth, spacing, columns;
};

class ColumnsTable : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ColumnsTable, AsManyAsTheWidthHolds) {
  const ColumnsCase& c = GetParam();
  EXPECT_EQ(ui::FitColumns::ColumnsFor(c.width, c.itemWidth, c.spacing), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Table, ColumnsTable,
                         ::testing::Values(ColumnsCase{690, 76, 4, 8},   // 8 * 76 + 7 * 4 = 636; a ninth needs 716
                                           ColumnsCase{716, 76, 4, 9},   // exactly nine
                                           ColumnsCase{715, 76, 4, 8},   // one pixel short of nine
                                           ColumnsCase{40, 76, 4, 1},    // narrower than one: still one
                                           ColumnsCase{0, 76, 4, 1},     // not laid out yet
                                           ColumnsCase{300, 0, 4, 1},    // no item width
                                           ColumnsCase{300, 100, -1, 3}  // the style's "no spacing" value
                                           ));

TEST(FitColumns, ItemsWrapWhenTheHostNarrowsAndSpreadWhenItWidens) {
  // As in a scroll area: the watched viewport gives the width, the grid sits in the content.
  QWidget viewport;
  viewport.resize(716, 200);
  viewport.show();
  QWidget content;
  auto* grid = new QGridLayout(&content);
  grid->setHorizontalSpacing(4);
  std::vector<QWidget*> items;
  for (int i = 0; i < 20; ++i) {
    auto* b = new QPushButton(&content);
    b->setFixedSize(76, 26);
    items.push_back(b);
  }
  auto* fit = new ui::FitColumns(&viewport, grid, items, 76);
  auto at = [grid](QWidget* w) {
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
    return std::make_pair(row, column);
  };
  EXPECT_EQ(fit->Columns(), 9);
  EXPECT_EQ(at(items[9]), std::make_pair(1, 0));
  EXPECT_EQ(at(items[19]), std::make_pair(2, 1));

  viewport.resize(300, 200);
  EXPECT_EQ(fit->Columns(), 3);
  EXPECT_EQ(at(items[9]), std::make_pair(3, 0));
  EXPECT_EQ(at(items[19]), std::make_pair(6, 1));
  EXPECT_EQ(grid->count(), 20) << "every item stays in the grid once";

  viewport.resize(716, 200);
  EXPECT_EQ(at(items[19]), std::make_pair(2, 1));
}

}  // namespace
