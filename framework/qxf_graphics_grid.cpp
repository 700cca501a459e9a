#include "framework/qxf_graphics_grid.h"

#include <algorithm>
#include <bit>

namespace {

// Bit i set where byte i of the eight from p is 0, eight cells a step instead of one.
u32 ZeroBytes(const u8* p) {
  u64 w = 0;
  for (int i = 0; i < 8; ++i) w |= u64{p[i]} << (8 * i);
  constexpr u64 kLow7 = 0x7F7F7F7F7F7F7F7Full;
  // The top bit of each byte that is 0, with no carry from one byte into the next.
  const u64 zero = ~(((w & kLow7) + kLow7) | w | kLow7);
  // The multiply gathers those eight bits, byte i's into bit 56 + i.
  return static_cast<u32>((zero * 0x0002040810204081ull) >> 56);
}

}  // namespace

void CQXFDirtyGrid::Axis::setup(u16 size, u16 cellSize) {
  limit = std::min<u16>(size, 32768);
  past = size == 0 ? 0 : kCells - 1;
  scale = cellSize == 0 ? 0 : ((u64{1} << 32) + cellSize - 1) / cellSize;
}

void CQXFDirtyGrid::setup(u16 width, u16 height) {
  m_width = width;
  m_height = height;
  m_cellWidth = static_cast<u16>((width + kCells - 1) / kCells);
  m_cellHeight = static_cast<u16>((height + kCells - 1) / kCells);
  m_columns.setup(width, m_cellWidth);
  m_rows.setup(height, m_cellHeight);
  m_dirty = {};
  m_uncovered = {};
  m_cover = {};
  m_nextDirty = {};
  m_nextFullRedraw = false;
  m_drawing = false;
  m_fullRedraw = true;
  m_present.clear();
  m_redraw.clear();
  m_present.reserve(kCells);
  m_redraw.reserve(kCells * kCells);
}


void CQXFDirtyGrid::invalidateAll() {
  if (m_drawing)
    m_nextFullRedraw = true;
  else
    m_fullRedraw = true;
}

void CQXFDirtyGrid::coverRect(const QXRect& rect) {
  // Without a branch, so that the pass over every cell goes as one vector loop.
  for (auto& row : m_cover) {
    for (u8& age : row) age = static_cast<u8>(age + (age != 0));
  }
  if (rect.width <= 0 || rect.height <= 0 || m_cellWidth == 0 || m_cellHeight == 0) return;
  // Only cells wholly inside the rectangle are covered; the far bound is exclusive.
  const int c0 = column(add16(rect.x, m_cellWidth - 1));
  const int c1 = column(add16(rect.x, rect.width - 1));
  const int r0 = row(add16(rect.y, m_cellHeight - 1));
  const int r1 = row(add16(rect.y, rect.height - 1));
  for (int r = r0; r < r1; ++r) {
    // An uncovered cell (0) becomes 1, a covered one keeps its age: no branch a cell.
    for (int c = c0; c < c1; ++c) m_cover[r][c] = static_cast<u8>(m_cover[r][c] | (m_cover[r][c] == 0));
  }
}

void CQXFDirtyGrid::ageCovers() {
  for (auto& row : m_cover) {
    for (u8& age : row) age = static_cast<u8>(age - (age != 0));
  }
}

bool CQXFDirtyGrid::computeUncovered() {
  static_assert(kCells == 20, "a row is read as eight, eight and the last eight cells");
  u32 any = 0;
  for (int r = 0; r < kCells; ++r) {
    const u8* cells = m_cover[r].data();
    const u32 mask = ZeroBytes(cells) | ZeroBytes(cells + 8) << 8 | ZeroBytes(cells + 12) << 12;
    m_uncovered[r] = mask;
    any |= mask;
  }
  return any != 0;
}

QXRect CQXFDirtyGrid::cellRect(int c0, int c1, int r0, int rows) const {
  QXRect rect;
  rect.x = static_cast<i16>(c0 * m_cellWidth);
  rect.y = static_cast<i16>(r0 * m_cellHeight);
  rect.width = static_cast<i16>((c1 - c0 + 1) * m_cellWidth + 1);
  rect.height = static_cast<i16>(rows * m_cellHeight + 1);
  if (rect.x + rect.width > m_width) rect.width = static_cast<i16>(m_width - rect.x);
  return rect;
}

void CQXFDirtyGrid::buildPresentList() {
  m_drawing = true;
  if (s_everyFrameWhole) m_fullRedraw = true;
  if (m_fullRedraw) return;
  m_present.clear();
  int lastRow = -2;  // the row that produced or last grew the final rectangle
  int cells = 0;
  for (int r = 0; r < kCells; ++r) {
    const u32 mask = m_dirty[r];
    if (mask == 0) continue;
    const int c0 = std::countr_zero(mask);
    const int c1 = 31 - std::countl_zero(mask);
    m_dirty[r] = columnMask(c0, c1);
    cells += c1 - c0 + 1;
    const QXRect rect = cellRect(c0, c1, r, 1);
    if (lastRow == r - 1 && m_present.back().x == rect.x && m_present.back().width == rect.width) {
      m_present.back().height = static_cast<i16>(m_present.back().height + m_cellHeight);
    } else {
      m_present.push_back(rect);
    }
    lastRow = r;
  }
  if (cells >= m_wholeRedrawCells) {
    m_fullRedraw = true;
    m_present.clear();
    return;
  }
  if (!m_present.empty()) {
    QXRect& last = m_present.back();
    if (last.y + last.height > m_height) last.height = static_cast<i16>(m_height - last.y);
  }
}

void CQXFDirtyGrid::buildRedrawList() {
  m_redraw.clear();
  if (m_fullRedraw) return;
  std::array<u32, kCells> visible{};
  bool anyCovered = false;
  for (int r = 0; r < kCells; ++r) {
    visible[r] = m_dirty[r] & m_uncovered[r];
    if (visible[r] != m_dirty[r]) anyCovered = true;
  }
  if (!anyCovered) {
    m_redraw = m_present;
    return;
  }
  for (int r = 0; r < kCells; ++r) {
    while (visible[r] != 0) {
      const int c0 = std::countr_zero(visible[r]);
      const int c1 = c0 + std::countr_one(visible[r] >> c0) - 1;
      const u32 run = columnMask(c0, c1);
      int k = r;
      while (k < kCells && (visible[k] & run) == run) {
        visible[k] &= ~run;
        ++k;
      }
      QXRect rect = cellRect(c0, c1, r, k - r);
      if (rect.y + rect.height > m_height) rect.height = static_cast<i16>(m_height - rect.y);
      m_redraw.push_back(rect);
    }
  }
}

void CQXFDirtyGrid::redrawnParts(const QXRect& rect, std::vector<QXRect>& parts) const {
  parts.clear();
  const i32 x0 = std::max<i32>(rect.x, 0), x1 = std::min<i32>(rect.x + rect.width, m_width);
  const i32 y0 = std::max<i32>(rect.y, 0), y1 = std::min<i32>(rect.y + rect.height, m_height);
  if (x0 >= x1 || y0 >= y1 || m_cellWidth == 0 || m_cellHeight == 0) return;
  if (m_fullRedraw) {
    parts.push_back(QXRect{static_cast<i16>(x0), static_cast<i16>(y0), static_cast<i16>(x1 - x0),
                           static_cast<i16>(y1 - y0)});
    return;
  }
  // A redrawn cell's rectangle reaches one pixel into the cells right of it and below it: the cells
  // that matter are those the rectangle's columns and the column left of it lie in, and a row's first
  // line also has those of the row above.
  const u32 columns = columnMask(column(static_cast<i16>(std::max(x0 - 1, 0))), column(static_cast<i16>(x1 - 1)));
  const auto redrawn = [this, columns](int r) { return m_dirty[r] & m_uncovered[r] & columns; };
  // Lines of the same cells make one band; a band's parts are listed once the next band differs, so
  // each band costs its runs and not its lines.
  i32 bandTop = y0, bandBottom = y0;
  u32 bandCells = 0;
  const auto closeBand = [&] {
    const i16 height = static_cast<i16>(bandBottom - bandTop);
    for (u32 rest = bandCells; rest != 0;) {
      const int c0 = std::countr_zero(rest);
      const int c1 = c0 + std::countr_one(rest >> c0) - 1;
      rest &= ~columnMask(c0, c1);
      const i32 left = std::max<i32>(c0 * m_cellWidth, x0);
      const i32 right = std::min<i32>((c1 + 1) * m_cellWidth + 1, x1);
      if (left < right)
        parts.push_back(QXRect{static_cast<i16>(left), static_cast<i16>(bandTop), static_cast<i16>(right - left), height});
    }
  };
  const auto band = [&](i32 bottom, u32 cells) {
    if (cells != bandCells) {
      closeBand();
      bandTop = bandBottom;
      bandCells = cells;
    }
    bandBottom = bottom;
  };
  const int first = row(static_cast<i16>(y0)), last = row(static_cast<i16>(y1 - 1));
  u32 above = first > 0 ? redrawn(first - 1) : 0;
  for (int r = first; r <= last; ++r) {
    const i32 top = r * m_cellHeight;
    const u32 cells = redrawn(r);
    if (top >= y0 && r > 0 && (above | cells) != cells) band(top + 1, above | cells);
    const i32 bottom = std::min<i32>(top + m_cellHeight, y1);
    if (bottom > bandBottom) band(bottom, cells);
    above = cells;
  }
  closeBand();
}

void CQXFDirtyGrid::clear() {
  m_fullRedraw = m_nextFullRedraw;
  m_dirty = m_nextDirty;
  m_nextDirty = {};
  m_nextFullRedraw = false;
  m_drawing = false;
  m_uncovered = {};
  m_cover = {};
}
