/*
 * Lays out and draws a screen-wide strip of equal picture slots and turns pen strokes into
 * commands. Loading has the base class read the record and call layout(), then makes the strip
 * visible; setStyle() supplies the background and lays it out again. The slot width and rectangle
 * from layout() serve both drawing and hit testing. A press highlights a slot, and a release on
 * that same slot sends its command or opens its sub-menu through the handler.
 */
#include "framework/qxf_menu_bar_quick.h"

#include "framework/qxf_events.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "base/qx_status.h"

i32 CQXFMenuBarQuick::load(u16 resourceId, const u8* record, u32 size) {
  return loadAt(resourceId, record, size, 0, 0, 0);
}

i32 CQXFMenuBarQuick::loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8) {
  // The strip lies along the edge its own record names and shows itself at once.
  const i32 status = CQXFMenuList::loadAt(resourceId, record, size, x, y, size > 1 ? (record[1] & 0x03) : 0);
  // This class's own show() does nothing, so the handler's show(false) after loading leaves the
  // strip up, and the base version has to be called by name.
  CQXFMenu::show(true);
  return status;
}

void CQXFMenuBarQuick::setStyle(const MenuStyle& style) {
  m_background = style.values[0];
  layout();
}

void CQXFMenuBarQuick::clearHighlight() {
  m_selectedRow = QX_NONE;
  m_selectedItem = -1;
}

void CQXFMenuBarQuick::layout() {
  clearHighlight();
  if (m_items.empty() || !m_graphics) return;
  CQXFGraphics& g = *m_graphics;
  const i32 screenW = g.screenWidth(), screenH = g.screenHeight();
  // The same side borders that sizeFrame() adds below, needed here already to start from the inner
  // width.
  const i32 sideBorders = m_frame[0] != QX_NONE ? g.blobWidth(m_frame[0]) + g.blobWidth(m_frame[4]) : 0;
  // measure: the tallest shown picture and equal slots over the inner width.
  i32 tallest = 0;
  const u16 shown = shownCount();
  for (const QXFMenuItem& item : m_items) {
    if (shows(item)) tallest = std::max<i32>(tallest, g.blobHeight(item.caption));
  }
  m_itemHeight = static_cast<i16>(tallest);
  // Taken before the width is rounded to tiles, so the slots may pass the inner edge: 232 columns
  // for 4 items give slots of 58, tiles of 10 leave 230, and draw() cuts the last slot by 2.
  m_slotWidth = shown ? static_cast<i16>((screenW - sideBorders) / shown) : 0;
  // size: the pictures' height, or the background's when taller, in whole frame tiles.
  i32 width = screenW - sideBorders;
  i32 height = tallest;
  if (m_background != QX_NONE) height = std::max<i32>(height, g.blobHeight(m_background));
  // The width rounds down so that strip and borders stay within the screen; the height rounds up
  // so that the tallest picture still fits.
  sizeFrame(&width, &height, false, true);
  // place: at the top or the bottom edge, kept on the screen.
  i32 y = 0;
  if (m_placement & QXF_PLACE_BELOW) {
    if (height > screenH) y = std::max(0, screenH - height);
  } else if (m_placement & QXF_PLACE_ABOVE) {
    y = std::max(0, screenH - height);
  }
  if (y + height > screenH) height = screenH - y;
  m_rect = QXRect{0, static_cast<i16>(y), static_cast<i16>(width), static_cast<i16>(height)};
  invalidate();
}

void CQXFMenuBarQuick::selectItem(u16 slot, bool choose) {
  const i32 index = itemAtRow(slot);
  if (index < 0) return;
  const QXFMenuItem item = m_items[static_cast<size_t>(index)];
  if (item.flags & QXF_ITEM_DISABLED) return;
  m_selectedRow = slot;
  m_selectedItem = index;
  invalidate();
  if (!choose) return;
  clearHighlight();
  if (item.flags & QXF_ITEM_SUBMENU) {
    const i16 anchorX = static_cast<i16>(m_rect.x + m_borderLeft + m_slotWidth * slot);
    const bool below = m_placement & QXF_PLACE_BELOW;
    if (CQXFMenuHandler* h = handler()) {
      // 0x05 opens the sub-menu down and to the right from the strip's bottom edge, 0x06 up and to
      // the right from its top edge.
      h->openMenu(item.id, anchorX, below ? static_cast<i16>(m_rect.y + m_rect.height) : m_rect.y, below ? 0x05 : 0x06);
    }
    return;
  }
  sendCommand(item.id, false);
}

u16 CQXFMenuBarQuick::slotUnder(i16 px, i16 py) const {
  const QXRect inner = innerRect();
  const bool inside = QXFPenInside(inner, px, py);
  if (!inside || m_slotWidth <= 0) return QX_NONE;
  // Columns left over after the last slot give a number past the items: 7 slots of 34 in 240 end
  // at 238, so column 239 gives 7, and itemAtRow() answers -1 for it.
  return static_cast<u16>((px - inner.x) / m_slotWidth);
}

i32 CQXFMenuBarQuick::handlePen(u32 action, i16 px, i16 py) {
  const QXRect inner = innerRect();
  const bool inside = QXFPenInside(inner, px, py);
  const u16 slot = slotUnder(px, py);
  switch (action) {
    case QX_PEN_DOWN:
      if (!inside) return 0;
      if (slot != QX_NONE) selectItem(slot, false);
      return QX_HANDLED;
    case QX_PEN_MOVE:
      if (inside && slot == m_selectedRow) return QX_HANDLED;
      // Leaving the pressed slot drops the highlight and no move sets it again, so sliding back
      // and releasing chooses nothing.
      if (m_selectedRow != QX_NONE) {
        clearHighlight();
        invalidate();
      }
      return inside ? QX_HANDLED : 0;
    case QX_PEN_UP:
      if (!inside) return 0;
      if (slot != QX_NONE && slot == m_selectedRow) selectItem(slot, true);
      clearHighlight();
      invalidate();
      return QX_HANDLED;
    default: return 0;
  }
}

void CQXFMenuBarQuick::draw() {
  if (m_items.empty() || !needsRedraw()) return;
  CQXFGraphics& g = *m_graphics;
  const QXRect inner = innerRect();
  const i32 innerRight = inner.x + inner.width;
  // drawBackground: the background picture tiled over the inner area, or its colour.
  if (const u8 a = faded(m_alpha[0])) {
    const i32 tile = m_background != QX_NONE ? g.blobWidth(m_background) : 0;
    if (m_background != QX_NONE) {
      // A background picture of no width cannot be tiled.
      for (i32 x = inner.x; tile > 0 && x + tile <= innerRight; x += tile) {
        g.drawBlob(m_background, static_cast<i16>(x), inner.y, 0, a);
      }
    } else {
      g.fillRect(inner, 0, a, m_colour[0]);
    }
  }
  const auto slotRect = [&](u16 slot) {
    const i32 x = inner.x + slot * m_slotWidth;
    // The slot is cut at the inner right edge, and a slot starting beyond that edge gets width 0
    // instead of a negative one.
    return QXRect{static_cast<i16>(x), inner.y, static_cast<i16>(std::max(0, std::min<i32>(m_slotWidth, innerRight - x))),
                  inner.height};
  };
  // drawItems: each shown picture centred in its slot; the highlight goes over them.
  u16 slot = 0;
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    // The counter advances for shown items only, which keeps it equal to the row that itemAtRow()
    // and the highlight use.
    const QXRect area = slotRect(slot++);
    if (m_slotWidth <= 0 || area.x >= innerRight) break;
    if (item.flags & QXF_ITEM_DISABLED) drawDisabledBand(area);
    drawCentred(item.caption, area, faded(255));
  }
  if (m_selectedRow != QX_NONE) {
    if (const u8 a = faded(m_alpha[1])) g.fillRect(slotRect(m_selectedRow), 0, a, m_colour[1]);
  }
  drawFrame(faded(m_frameAlpha));
}
