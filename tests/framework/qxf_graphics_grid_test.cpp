#include "framework/qxf_graphics_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

QXRect R(int x, int y, int w, int h) {
  return QXRect{static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(w), static_cast<i16>(h)};
}

bool Same(const QXRect& a, const QXRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Show(const std::vector<QXRect>& list) {
  std::string s;
  for (const QXRect& r : list) {
    s += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height) + "}";
  }
  return s;
}

// A grid that has finished its first (full) frame, so invalidations count.
CQXFDirtyGrid Ready(u16 w, u16 h) {
  CQXFDirtyGrid grid;
  grid.setup(w, h);
  grid.buildPresentList();
  grid.clear();
  return grid;
}

u32 Bits(int c0, int c1) { return ((1u << (c1 - c0 + 1)) - 1u) << c0; }

}  // namespace

TEST(DirtyGrid, CellGeometry) {
  struct Case {
    u16 w, h;
    u16 cw, ch;
    i16 x;
    int column;
  } cases[] = {
      {240, 240, 12, 12, 11, 0},  {240, 240, 12, 12, 12, 1},  {240, 240, 12, 12, 239, 19},
      {240, 240, 12, 12, 240, 19}, {240, 240, 12, 12, -5, 0},  {320, 240, 16, 12, 15, 0},
      {320, 240, 16, 12, 16, 1},  {320, 240, 16, 12, 304, 19}, {320, 240, 16, 12, 303, 18},
      {320, 240, 16, 12, 319, 19}, {250, 240, 13, 12, 249, 19}, {250, 240, 13, 12, 246, 18},
  };
  for (const Case& c : cases) {
    CQXFDirtyGrid grid;
    grid.setup(c.w, c.h);
    EXPECT_EQ(grid.cellWidth(), c.cw) << c.w;
    EXPECT_EQ(grid.cellHeight(), c.ch) << c.w;
    EXPECT_EQ(grid.column(c.x), c.column) << c.w << " x=" << c.x;
  }
  CQXFDirtyGrid grid;
  grid.setup(320, 240);
  EXPECT_EQ(grid.row(227), 18);
  EXPECT_EQ(grid.row(228), 19);
  EXPECT_EQ(grid.row(600), 19);
}

// Cells are found by multiplying with the cell size's reciprocal: every pixel, on screens whose size
// the cells divide and on screens they do not, lands in the cell a division gives.
TEST(DirtyGrid, EveryPixelLandsInTheCellOfItsDivision) {
  const struct {
    u16 w, h;
  } screens[] = {{320, 240}, {240, 320}, {250, 247}, {1, 39}, {4000, 3000}};
  for (const auto s : screens) {
    CQXFDirtyGrid grid;
    grid.setup(s.w, s.h);
    for (int x = 0; x < s.w; ++x) ASSERT_EQ(grid.column(static_cast<i16>(x)), x / grid.cellWidth()) << s.w << " x=" << x;
    for (int y = 0; y < s.h; ++y) ASSERT_EQ(grid.row(static_cast<i16>(y)), y / grid.cellHeight()) << s.h << " y=" << y;
  }
}

TEST(DirtyGrid, InvalidateMarksCellsIncludingTheFarEdge) {
  struct Case {
    u16 w;
    int x, y, width, height;
    int c0, c1, r0, r1;
  } cases[] = {
      {240, 0, 0, 12, 12, 0, 1, 0, 1},      // ends on a boundary: the next cells too
      {240, 0, 0, 11, 11, 0, 0, 0, 0},
      {240, -5, 30, 10, 1, 0, 0, 2, 2},     // starts left of the screen
      {240, 200, 230, 100, 100, 16, 19, 19, 19},  // runs past the far edges
      {320, 304, 228, 15, 11, 19, 19, 19, 19},    // the last cell of 320 x 240 exactly
      {320, 288, 0, 16, 0, 18, 19, 0, 0},
  };
  for (const Case& c : cases) {
    CQXFDirtyGrid grid = Ready(c.w, 240);
    grid.invalidateRect(static_cast<i16>(c.x), static_cast<i16>(c.y), static_cast<i16>(c.width),
                        static_cast<i16>(c.height));
    for (int r = 0; r < 20; ++r) {
      const u32 want = (r >= c.r0 && r <= c.r1) ? Bits(c.c0, c.c1) : 0;
      EXPECT_EQ(grid.rowMask(r), want) << "x=" << c.x << " y=" << c.y << " row " << r;
    }
  }
}

TEST(DirtyGrid, NegativeWidthMarksNothing) {
  CQXFDirtyGrid grid = Ready(240, 240);
  grid.invalidateRect(100, 100, -50, 5);
  for (int r = 0; r < 20; ++r) EXPECT_EQ(grid.rowMask(r), 0u);
}

TEST(DirtyGrid, BeforeSetupNothingIsDirtyAndNothingDividesByZero) {
  CQXFDirtyGrid grid;
  grid.invalidateRect(10, 10, 20, 20);
  EXPECT_FALSE(grid.isRectDirty(0, 0, 100, 100));
  grid.coverRect(R(0, 0, 100, 100));
  grid.buildPresentList();
  grid.buildRedrawList();
  EXPECT_TRUE(grid.presentList().empty());
  EXPECT_EQ(grid.column(50), 0);
  grid.clear();
}

TEST(DirtyGrid, PresentListMergesSpansAndRows) {
  CQXFDirtyGrid grid = Ready(240, 240);
  // Row 1: cells 2 and 6 with a gap; rows 3 and 4: the same span; row 19: the last column.
  grid.invalidateRect(24, 12, 0, 0);
  grid.invalidateRect(72, 12, 0, 0);
  grid.invalidateRect(36, 36, 12, 13);  // columns 3..4, rows 3..4
  grid.invalidateRect(230, 230, 0, 0);
  grid.buildPresentList();
  EXPECT_EQ(grid.rowMask(1), Bits(2, 6)) << "the gap cells become dirty";
  const std::vector<QXRect> want = {R(24, 12, 61, 13), R(36, 36, 25, 25), R(228, 228, 12, 12)};
  ASSERT_EQ(grid.presentList().size(), want.size()) << Show(grid.presentList());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Same(grid.presentList()[i], want[i])) << Show(grid.presentList());
}

TEST(DirtyGrid, PresentListAt320CutsTheLastColumnAndRow) {
  CQXFDirtyGrid grid = Ready(320, 240);
  grid.invalidateRect(300, 220, 30, 30);  // columns 18..19, rows 18..19
  grid.buildPresentList();
  ASSERT_EQ(grid.presentList().size(), 1u) << Show(grid.presentList());
  EXPECT_TRUE(Same(grid.presentList()[0], R(288, 216, 32, 24))) << Show(grid.presentList());
}

TEST(DirtyGrid, PresentListKeepsRowsApartWhenSpansDiffer) {
  CQXFDirtyGrid grid = Ready(240, 240);
  grid.invalidateRect(0, 0, 0, 0);
  grid.invalidateRect(0, 12, 12, 0);  // row 1: columns 0..1
  grid.invalidateRect(0, 36, 0, 0);   // row 3: not adjacent to row 1
  grid.buildPresentList();
  const std::vector<QXRect> want = {R(0, 0, 13, 13), R(0, 12, 25, 13), R(0, 36, 13, 13)};
  ASSERT_EQ(grid.presentList().size(), want.size()) << Show(grid.presentList());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Same(grid.presentList()[i], want[i])) << Show(grid.presentList());
}

TEST(DirtyGrid, FullScreenFormLeavesLastColumnAndRowUncovered) {
  CQXFDirtyGrid grid = Ready(240, 240);
  grid.setWholeRedrawCells(CQXFDirtyGrid::kCells * CQXFDirtyGrid::kCells + 1);  // the cells' own lists
  grid.invalidateRect(0, 0, 240, 240);
  grid.buildPresentList();
  // Cover pass, top down: an opaque full-screen form above a form that covers nothing.
  grid.coverRect(R(0, 0, 240, 240));
  grid.coverRect(R(0, 0, 0, 0));
  EXPECT_EQ(grid.coverAge(0, 0), 2);
  EXPECT_EQ(grid.coverAge(18, 18), 2);
  EXPECT_EQ(grid.coverAge(19, 0), 0);
  EXPECT_EQ(grid.coverAge(0, 19), 0);
  // Draw pass, bottom up: the lower form sees only column 19 and row 19.
  grid.ageCovers();
  EXPECT_TRUE(grid.computeUncovered());
  EXPECT_EQ(grid.uncoveredMask(0), 1u << 19);
  EXPECT_EQ(grid.uncoveredMask(19), Bits(0, 19));
  EXPECT_FALSE(grid.isRectDirty(0, 0, 100, 100));
  EXPECT_TRUE(grid.isRectDirty(235, 0, 2, 2));
  grid.buildRedrawList();
  const std::vector<QXRect> want = {R(228, 0, 12, 240), R(0, 228, 229, 12)};
  ASSERT_EQ(grid.redrawList().size(), want.size()) << Show(grid.redrawList());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Same(grid.redrawList()[i], want[i])) << Show(grid.redrawList());
  // The top form sees everything, and its redraw list is the present list.
  grid.ageCovers();
  grid.computeUncovered();
  grid.buildRedrawList();
  ASSERT_EQ(grid.redrawList().size(), grid.presentList().size());
  EXPECT_TRUE(Same(grid.redrawList()[0], R(0, 0, 240, 240))) << Show(grid.redrawList());
}

// Each row's uncovered mask has a cell's bit exactly where its cover age is 0, whatever the ages: a
// covered cell just beside an uncovered one, forms edged on every column, deep stacks whose ages pass 127.
TEST(DirtyGrid, UncoveredMaskMatchesEveryCellsAge) {
  std::vector<QXRect> columns, deep;
  for (int c = 0; c < CQXFDirtyGrid::kCells; ++c) columns.push_back(R(c * 12, c * 6, 12, 240 - c * 12));
  for (int i = 0; i < 140; ++i) deep.push_back(R(i % 3 * 12, i % 5 * 12, 200, 180));
  struct Case {
    const char* name;
    std::vector<QXRect> covers;  // top down
    int aged;                    // forms drawn before the one looked at
  };
  const Case cases[] = {
      {"none", {R(0, 0, 0, 0)}, 1},
      {"age 1 beside 0", {R(24, 0, 96, 240)}, 0},
      {"odd edges", {R(12, 0, 84, 36), R(0, 24, 48, 216), R(132, 96, 108, 12), R(204, 0, 36, 240)}, 2},
      {"one column each", columns, 7},
      {"deep stack", deep, 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CQXFDirtyGrid grid = Ready(240, 240);
    for (const QXRect& cover : test.covers) grid.coverRect(cover);
    for (int i = 0; i < test.aged; ++i) grid.ageCovers();
    const bool answer = grid.computeUncovered();
    bool any = false;
    for (int r = 0; r < CQXFDirtyGrid::kCells; ++r) {
      u32 want = 0;
      for (int c = 0; c < CQXFDirtyGrid::kCells; ++c) want |= static_cast<u32>(grid.coverAge(c, r) == 0) << c;
      any = any || want != 0;
      EXPECT_EQ(grid.uncoveredMask(r), want) << "row " << r;
    }
    EXPECT_EQ(answer, any);
  }
}

// A redrawn cell repaints one pixel into the cells right of it and below it (its rectangle is one pixel
// larger), so what starts on that line is redrawn with it and must be drawn again; one pixel further
// on it is not.
TEST(DirtyGrid, WhatStartsOnTheLineACellRepaintsBeyondItIsDirty) {
  CQXFDirtyGrid grid = Ready(240, 240);
  grid.invalidateRect(13, 13, 1, 1);  // cell (1, 1) alone: pixels 12..24 across and down are repainted
  grid.buildPresentList();
  grid.computeUncovered();
  const struct {
    i16 x, y;
    bool dirty;
  } cases[] = {{24, 13, true}, {13, 24, true}, {24, 24, true}, {25, 13, false}, {13, 25, false}, {25, 25, false}};
  for (const auto& c : cases) EXPECT_EQ(grid.isRectDirty(c.x, c.y, 1, 1), c.dirty) << c.x << ", " << c.y;
}

TEST(DirtyGrid, ClearLeavesNothingDirty) {
  CQXFDirtyGrid grid = Ready(240, 240);
  grid.invalidateRect(0, 0, 240, 240);
  grid.buildPresentList();
  grid.computeUncovered();
  EXPECT_TRUE(grid.isRectDirty(10, 10, 1, 1));
  grid.clear();
  EXPECT_FALSE(grid.isRectDirty(0, 0, 240, 240));
  grid.invalidateAll();
  EXPECT_TRUE(grid.isRectDirty(0, 0, 1, 1));
}

TEST(DirtyGrid, FullRedrawIgnoresInvalidationsAndListsNothing) {
  CQXFDirtyGrid grid;
  grid.setup(240, 240);
  grid.invalidateRect(0, 0, 10, 10);
  EXPECT_EQ(grid.rowMask(0), 0u);
  grid.buildPresentList();
  grid.buildRedrawList();
  EXPECT_TRUE(grid.presentList().empty());
  EXPECT_TRUE(grid.redrawList().empty());
}

// From kWholeRedrawCells dirty cells on (counted after each row's span is made whole) a frame is drawn
// and presented whole, and the frame after it goes by its cells again.
TEST(DirtyGrid, MostOfTheScreenDirtyIsAWholeRedraw) {
  static_assert(CQXFDirtyGrid::kWholeRedrawCells == 300, "the table below counts on 15 rows of 20");
  const struct {
    i16 rows;        // rows of the 240 x 240 screen dirtied at their two ends (12-pixel cells)
    i16 extraCells;  // and cells of the next row
    bool whole;
  } cases[] = {{14, 19, false}, {14, 20, true}, {15, 0, true}, {5, 0, false}};
  for (const auto& c : cases) {
    CQXFDirtyGrid grid = Ready(240, 240);
    for (i16 r = 0; r < c.rows; ++r) {
      grid.invalidateRect(0, static_cast<i16>(r * 12 + 1), 1, 1);
      grid.invalidateRect(230, static_cast<i16>(r * 12 + 1), 1, 1);
    }
    if (c.extraCells > 0)
      grid.invalidateRect(0, static_cast<i16>(c.rows * 12 + 1), static_cast<i16>(c.extraCells * 12 - 2), 1);
    grid.buildPresentList();
    EXPECT_EQ(grid.fullRedraw(), c.whole) << c.rows << " rows and " << c.extraCells;
    EXPECT_EQ(grid.presentList().empty(), c.whole) << c.rows << " rows and " << c.extraCells;
    grid.clear();
    EXPECT_FALSE(grid.fullRedraw());
    EXPECT_FALSE(grid.isRectDirty(0, 0, 240, 240));
  }
}

TEST(DirtyGrid, InvalidationsDuringTheDrawPassReachTheNextFrame) {
  CQXFDirtyGrid grid = Ready(240, 240);
  grid.invalidateRect(0, 0, 5, 5);
  grid.buildPresentList();
  grid.computeUncovered();
  grid.invalidateRect(120, 120, 5, 5);  // a form asks to be drawn again
  EXPECT_FALSE(grid.isRectDirty(120, 120, 5, 5)) << "this frame's present list is already fixed";
  grid.clear();
  EXPECT_EQ(grid.rowMask(0), 0u);
  EXPECT_EQ(grid.rowMask(10), 1u << 10);
  grid.buildPresentList();
  ASSERT_EQ(grid.presentList().size(), 1u);
  EXPECT_TRUE(Same(grid.presentList()[0], R(120, 120, 13, 13)));
  grid.invalidateAll();
  grid.clear();
  EXPECT_TRUE(grid.fullRedraw());
}

// The redrawn parts of a rectangle reach every pixel that a rectangle of the redraw list holds, and
// each once: a blend drawn part by part then matches one drawn over the whole list's union.
TEST(DirtyGrid, RedrawnPartsCoverTheRedrawListsUnionOnce) {
  struct Screen {
    u16 w, h;
  };
  u32 seed = 5;
  const auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<u32>(n));
  };
  for (const Screen screen : {Screen{320, 240}, Screen{240, 320}, Screen{250, 240}}) {
    for (int scene = 0; scene < 24; ++scene) {
      CQXFDirtyGrid grid = Ready(screen.w, screen.h);
      for (int k = next(6); k-- > 0;) grid.invalidateRect(static_cast<i16>(next(screen.w)), static_cast<i16>(next(screen.h)),
                                                          static_cast<i16>(next(90)), static_cast<i16>(next(70)));
      grid.buildPresentList();
      // Every other scene lies under an opaque form, which hides the cells wholly inside it.
      if (scene % 2 == 1) {
        grid.coverRect(R(next(screen.w), next(screen.h), next(200), next(160)));
        grid.coverRect(R(0, 0, 0, 0));
        grid.ageCovers();
      }
      grid.computeUncovered();
      grid.buildRedrawList();
      const int cw = grid.cellWidth(), ch = grid.cellHeight();
      // Lines on and beside the cell edges, a cell-sized box, the whole screen and past its corners.
      const QXRect rects[] = {R(4 * cw, 20, 1, 300),     R(4 * cw - 1, 0, 1, 240), R(0, 3 * ch, 400, 1),
                              R(-10, 5 * ch + 1, 400, 1), R(2 * cw + 3, ch, 64, 40), R(0, 0, screen.w, screen.h),
                              R(-20, -20, 60, 60),        R(screen.w - 5, screen.h - 5, 30, 30)};
      std::vector<bool> listed(static_cast<size_t>(screen.w) * screen.h, grid.fullRedraw());
      for (const QXRect& r : grid.redrawList()) {
        for (int y = r.y; y < r.y + r.height; ++y) {
          for (int x = r.x; x < r.x + r.width; ++x) listed[static_cast<size_t>(y) * screen.w + x] = true;
        }
      }
      std::vector<QXRect> parts;
      for (const QXRect& rect : rects) {
        grid.redrawnParts(rect, parts);
        // What a part may reach: the rectangle on the screen.
        const int x0 = std::max<int>(rect.x, 0), x1 = std::min<int>(rect.x + rect.width, screen.w);
        const int y0 = std::max<int>(rect.y, 0), y1 = std::min<int>(rect.y + rect.height, screen.h);
        std::vector<int> reached(static_cast<size_t>(std::max(x1 - x0, 0)) * std::max(y1 - y0, 0), 0);
        for (const QXRect& p : parts) {
          ASSERT_TRUE(p.x >= x0 && p.y >= y0 && p.x + p.width <= x1 && p.y + p.height <= y1) << Show(parts);
          for (int y = p.y; y < p.y + p.height; ++y) {
            for (int x = p.x; x < p.x + p.width; ++x) ++reached[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)];
          }
        }
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            ASSERT_EQ(reached[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)],
                      listed[static_cast<size_t>(y) * screen.w + x] ? 1 : 0)
                << "screen " << screen.w << " scene " << scene << " rect " << Show({rect}) << " at " << x << "," << y
                << " redraw " << Show(grid.redrawList()) << " parts " << Show(parts);
          }
        }
      }
    }
  }
}
