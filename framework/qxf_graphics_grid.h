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
  void invalidateRect(i16 x, i16 y, i16 width, i16 height);
  void invalidateRectR(const QXRect& rect) { invalidateRect(rect.x, rect.y, rect.width, rect.height); }
  bool isRectDirty(i16 x, i16 y, i16 width, i16 height) const;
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

  bool fullRedraw() const { return m_fullRedraw; }
  u16 screenWidth() const { return m_width; }
  u16 screenHeight() const { return m_height; }
  u16 cellWidth() const { return m_cellWidth; }
  u16 cellHeight() const { return m_cellHeight; }
  int column(i16 x) const {
    if (x < 0 || m_cellWidth == 0) return 0;
    return x < m_width ? m_columnOf[static_cast<u16>(x)] : kCells - 1;
  }
  int row(i16 y) const {
    if (y < 0 || m_cellHeight == 0) return 0;
    return y < m_height ? m_rowOf[static_cast<u16>(y)] : kCells - 1;
  }
  u32 rowMask(int row) const { return m_dirty[row]; }
  u32 uncoveredMask(int row) const { return m_uncovered[row]; }
  u8 coverAge(int column, int row) const { return m_cover[row][column]; }
  const std::vector<QXRect>& presentList() const { return m_present; }
  const std::vector<QXRect>& redrawList() const { return m_redraw; }

 private:
  static u32 columnMask(int c0, int c1) { return ((1u << (c1 - c0 + 1)) - 1u) << c0; }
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
  std::array<u32, kCells> m_nextDirty{};
  bool m_nextFullRedraw = false;
  std::vector<QXRect> m_present;
  std::vector<QXRect> m_redraw;
  std::vector<u8> m_columnOf;  // the cell column of each pixel column
  std::vector<u8> m_rowOf;
};
