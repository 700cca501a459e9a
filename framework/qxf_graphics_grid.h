// The dirty-cell grid of the framework's graphics: the logical screen cut into 20 x 20 cells, of which
// only the dirty ones are redrawn and presented, with the cover ages through which a form learns where
// no opaque form above it hides the screen.
#pragma once

#include <array>
#include <vector>

#include "platform/qx_plane.h"
#include "base/qx_types.h"

class CQXFDirtyGrid {
 public:
  static constexpr int kCells = 20;
  // From this many dirty cells of the 400 on (75 %), a frame is drawn and presented whole: a cell by
  // cell redraw then costs more than the whole one. Measured: the in-game frame breaks even at about
  // 70 % (bench_app_form_game), the framework's sprite scene well below (bench_qxf_graphics).
  static constexpr int kWholeRedrawCells = 300;

  // Cell sizes from the logical size, no cover, a full redraw pending. Until then the grid has no
  // cells: invalidating does nothing and nothing is dirty.
  void setup(u16 width, u16 height);

  void invalidateAll();
  // Inline, so that an object's box goes to its cells without a call: every object marks and asks
  // several times a frame.
  void invalidateRect(i16 x, i16 y, i16 width, i16 height) {
    if (m_cellWidth == 0 || m_cellHeight == 0) return;
    if (m_drawing ? m_nextFullRedraw : m_fullRedraw) return;
    const int c0 = column(x);
    const int c1 = column(add16(x, width));
    const int r0 = row(y);
    const int r1 = row(add16(y, height));
    if (c1 < c0) return;
    const u32 mask = columnMask(c0, c1);
    auto& rows = m_drawing ? m_nextDirty : m_dirty;
    for (int r = r0; r <= r1; ++r) rows[r] |= mask;
  }
  void invalidateRectR(const QXRect& rect) { invalidateRect(rect.x, rect.y, rect.width, rect.height); }
  bool isRectDirty(i16 x, i16 y, i16 width, i16 height) const {
    if (m_fullRedraw) return true;
    if (m_cellWidth == 0 || m_cellHeight == 0) return false;
    // A redrawn cell's rectangle reaches one pixel into the cells right of it and below it, so a
    // rectangle starting on a cell's first column or row is also redrawn by the cell before it.
    const int c0 = x > 0 ? column(static_cast<i16>(x - 1)) : 0;
    const int r0 = y > 0 ? row(static_cast<i16>(y - 1)) : 0;
    const int c1 = column(add16(x, width));
    const int r1 = row(add16(y, height));
    if (c1 < c0) return false;
    const u32 mask = columnMask(c0, c1);
    for (int r = r0; r <= r1; ++r) {
      if (m_dirty[r] & m_uncovered[r] & mask) return true;
    }
    return false;
  }
  bool isRectDirtyR(const QXRect& rect) const { return isRectDirty(rect.x, rect.y, rect.width, rect.height); }

  void coverRect(const QXRect& rect);
  void ageCovers();
  bool computeUncovered();
  void buildRedrawList();
  // The rectangle's part that the form being drawn redraws (inside its redraw list), as rectangles
  // that share no pixel, from the top down. The listed rectangles overlap by their far edges, so what
  // is blended into them one by one would reach those pixels twice.
  void redrawnParts(const QXRect& rect, std::vector<QXRect>& parts) const;

  // The frame's steps: the present list opens the draw pass and clear() closes it. What is
  // invalidated between them is kept for the next frame, since this frame's present list is fixed.
  void buildPresentList();
  void clear();
  // The dirty cells from which a frame is drawn whole (kWholeRedrawCells unless set; above 400 never).
  void setWholeRedrawCells(int cells) { m_wholeRedrawCells = cells; }
  // A test setting for every grid: each frame drawn and presented whole, whatever is dirty, so that a
  // run drawn cell by cell can be held against the same run drawn whole. QXFReset turns it off.
  static void setEveryFrameWhole(bool whole) { s_everyFrameWhole = whole; }

  bool fullRedraw() const { return m_fullRedraw; }
  u16 screenWidth() const { return m_width; }
  u16 screenHeight() const { return m_height; }
  u16 cellWidth() const { return m_cellWidth; }
  u16 cellHeight() const { return m_cellHeight; }
  int column(i16 x) const { return m_columns.cell(x); }
  int row(i16 y) const { return m_rows.cell(y); }
  u32 rowMask(int row) const { return m_dirty[row]; }
  u32 uncoveredMask(int row) const { return m_uncovered[row]; }
  u8 coverAge(int column, int row) const { return m_cover[row][column]; }
  const std::vector<QXRect>& presentList() const { return m_present; }
  const std::vector<QXRect>& redrawList() const { return m_redraw; }

 private:
  static u32 columnMask(int c0, int c1) { return ((1u << (c1 - c0 + 1)) - 1u) << c0; }
  // 16-bit sums as the rectangles carry them, so a far edge wraps the way the stored values would.
  static i16 add16(i32 a, i32 b) { return static_cast<i16>(static_cast<u16>(a + b)); }
  // One axis's pixels to cells, by the cell size's reciprocal rather than a division or a table (every
  // object asks several times a frame): with scale 2^32 / cell size rounded up, the product's high half
  // is the quotient exactly for every 16-bit pixel. Before the screen is the first cell, past it the last.
  struct Axis {
    u16 limit = 0;  // the screen's size, at most 32768, so that one unsigned comparison also turns away
                    // the pixels before the screen
    int past = 0;   // the last cell, or the first before there are cells
    u64 scale = 0;
    void setup(u16 size, u16 cellSize);
    int cell(i16 v) const {
      if (static_cast<u16>(v) < limit) [[likely]] return static_cast<int>((static_cast<u16>(v) * scale) >> 32);
      return v < 0 ? 0 : past;
    }
  };
  QXRect cellRect(int c0, int c1, int r0, int rows) const;

  u16 m_width = 0;
  u16 m_height = 0;
  u16 m_cellWidth = 0;
  u16 m_cellHeight = 0;
  std::array<u32, kCells> m_dirty{};
  std::array<u32, kCells> m_uncovered{};
  std::array<std::array<u8, kCells>, kCells> m_cover{};  // [row][column]
  bool m_fullRedraw = false;
  bool m_drawing = false;
  int m_wholeRedrawCells = kWholeRedrawCells;
  static inline bool s_everyFrameWhole = false;
  std::array<u32, kCells> m_nextDirty{};
  bool m_nextFullRedraw = false;
  std::vector<QXRect> m_present;
  std::vector<QXRect> m_redraw;
  Axis m_columns;
  Axis m_rows;
};
