/*
 * Lays the shown items out as a row of slots across the screen and turns keys and pen positions
 * into a highlighted slot, an opened sub-menu or a sent command. Loading fixes the screen edge,
 * and layout then measures the slots and sets the rectangle that drawing and hit testing use.
 * Slots count shown items only, so a slot number is not an index into m_items and has to go
 * through itemAtRow. Keys and pen both end in activateItem, whose two flags decide how far a
 * choice goes.
 */
#include "framework/qxf_menu_bar.h"

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "base/qx_status.h"

i32 CQXFMenuBar::load(u16 resourceId, const u8* record, u32 size) { return loadAt(resourceId, record, size, 0, 0, 0); }

i32 CQXFMenuBar::loadAt(u16 resourceId, const u8* record, u32 size, i16, i16, u8) {
  // A bar always lies along a screen edge, whoever opens it: its own placement byte says which.
  const i32 status = CQXFMenu::load(resourceId, record, size);
  if (status < 0) return QXFReport(*this, status);
  const u8 placement = size > 1 ? record[1] : 0;
  // The anchor is the screen edge itself: a bar placed above ends at the bottom of the screen, any
  // other starts from 0.
  const i16 anchorY = (placement & QXF_PLACE_ABOVE) ? m_graphics->screenHeight() : 0;
  return CQXFMenuList::loadAt(resourceId, record, size, 0, anchorY, placement);
}

void CQXFMenuBar::layout() {
  m_selectedRow = QX_NONE;
  m_selectedItem = -1;
  m_slotWidths.clear();
  if (m_items.empty() || !m_graphics || !m_fonts) return;
  CQXFGraphics& g = *m_graphics;
  // measure: each shown item's slot, its caption with an inset of two spaces each side.
  m_captionInset = static_cast<i16>(2 * m_fonts->textWidth(u" ", m_itemFont));
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    const QXString text = caption(item.caption);
    const i32 width = text.empty() ? 0 : m_fonts->textWidth(text.c_str(), m_itemFont) + 2 * m_captionInset;
    // An item with an empty caption still gets a slot, of width 0, so that slot numbers keep step
    // with the shown items. With spaces 4 wide the inset is 8, and a caption 40 wide makes a slot
    // of 56.
    m_slotWidths.push_back(static_cast<i16>(width));
  }
  // size: the screen's width, one line high, in whole frame tiles.
  const i32 screenW = g.screenWidth(), screenH = g.screenHeight();
  i32 width = screenW, height = m_fonts->getLineHeight(m_itemFont) + m_fonts->getLineGap(m_itemFont);
  if (m_frame[0] != QX_NONE) width -= g.blobWidth(m_frame[0]) + g.blobWidth(m_frame[4]);
  sizeFrame(&width, &height, false, true);
  // place: at the left edge, below the anchor or ending at it, kept on the screen.
  i32 y = 0;
  if (m_placement & QXF_PLACE_BELOW) {
    y = m_anchorY;
    if (y + height > screenH) y = std::max(0, screenH - height);
  } else if (m_placement & QXF_PLACE_ABOVE) {
    // On a screen 240 high, a bar 18 high with its anchor at 240 starts at 222.
    y = std::max(0, m_anchorY - height);
  }
  if (y + height > screenH) height = screenH - y;
  m_rect = QXRect{0, static_cast<i16>(y), static_cast<i16>(width), static_cast<i16>(height)};
  // The rectangle must be set by now, because invalidate marks the cells it covers.
  selectNext();
  invalidate();
}

i16 CQXFMenuBar::slotX(u16 slot) const {
  // With the rectangle at 0, a left border of 3 and slots 56 and 40 wide, slot 1 starts at 59. A
  // slot number past the end gives the right edge of the last slot.
  i32 x = m_rect.x + m_borderLeft;
  for (u16 i = 0; i < slot && i < m_slotWidths.size(); ++i) x += m_slotWidths[i];
  return static_cast<i16>(x);
}

i16 CQXFMenuBar::slotWidth(u16 slot) const { return slot < m_slotWidths.size() ? m_slotWidths[slot] : 0; }

i32 CQXFMenuBar::slotAt(i16 px) const {
  i32 right = m_rect.x + m_borderLeft;
  // A pen on the left border counts as the first slot, while one past the last slot gets -1, which
  // activateItem ignores. A slot's right edge belongs to the next: with slot 0 from 3 to 59, pixel
  // 58 is slot 0 and 59 is slot 1.
  if (px < right) return 0;
  for (size_t i = 0; i < m_slotWidths.size(); ++i) {
    right += m_slotWidths[i];
    if (right > px) return static_cast<i32>(i);
  }
  return -1;
}

void CQXFMenuBar::activateItem(i32 slot, bool choose, bool commands) {
  if (slot < 0) return;
  const i32 index = itemAtRow(static_cast<u16>(slot));
  if (index < 0) return;
  // A copy, so the item stays readable whatever the calls below do to m_items.
  const QXFMenuItem item = m_items[static_cast<size_t>(index)];
  // Leaving before the selection changes keeps the highlight where it was when a disabled item is
  // hit.
  if (item.flags & QXF_ITEM_DISABLED) return;
  m_selectedItem = index;
  m_selectedRow = static_cast<u16>(slot);
  invalidate();
  if (!choose) return;
  if (item.flags & QXF_ITEM_SUBMENU) {
    const bool below = m_placement & QXF_PLACE_BELOW;
    // The sub-menu is anchored to the bar's edge that faces the screen: the lower one for a bar
    // placed below its anchor, otherwise the upper one.
    const i16 top = below ? static_cast<i16>(m_rect.y + m_rect.height) : m_rect.y;
    if (CQXFMenuHandler* h = handler()) h->openMenu(item.id, slotX(static_cast<u16>(slot)), top, below ? 0x05 : 0x06);
    return;
  }
  if (commands) sendCommand(item.id, true);
}

void CQXFMenuBar::openHighlighted() {
  // Opening the bar opens its highlighted pop-up; a command item waits for Enter or a tap.
  if (m_selectedRow != QX_NONE) activateItem(m_selectedRow, true, false);
}

i32 CQXFMenuBar::handleKey(u16 key, u8 navigation) {
  if (!shown()) return QX_NOT_HANDLED;
  if (!navigation) {
    if (key != QXF_KEY_MENU_TOGGLE) return QX_NOT_HANDLED;
    if (CQXFMenuHandler* h = handler()) h->closeAll();
    return QX_HANDLED;
  }
  switch (key) {
    case QXF_VK_RIGHT:
    case QXF_VK_LEFT:
      // Moving along the bar opens the neighbouring pop-up; it never fires a command by itself.
      if (key == QXF_VK_RIGHT) selectNext();
      else selectPrevious();
      if (m_selectedRow != QX_NONE) activateItem(m_selectedRow, true, false);
      return QX_HANDLED;
    case QXF_VK_ENTER:
    case QXF_VK_UP:
    case QXF_VK_DOWN:
      // Unlike left and right, these keys also send the command of a command item. With nothing
      // highlighted the key still counts as handled.
      if (m_selectedRow != QX_NONE) activateItem(m_selectedRow, true, true);
      return QX_HANDLED;
    case QXF_VK_SOFT_LEFT:
    case QXF_VK_SOFT_RIGHT:
      if (CQXFMenuHandler* h = handler()) h->closeAll();
      return QX_HANDLED;
    default: return QX_NOT_HANDLED;
  }
}

i32 CQXFMenuBar::handlePen(u32 action, i16 px, i16 py) {
  const bool inside = QXFPenInside(m_rect, px, py);
  if (inside && (action == QX_PEN_UP || action == QX_PEN_DOWN || action == QX_PEN_MOVE)) {
    // Down, move and up all choose, so a pen dragged along the bar activates the slots it passes
    // over.
    activateItem(slotAt(px), true, true);
    return QX_HANDLED;
  }
  // Outside the bar only a pen-up is passed on; a press or move there is answered as handled.
  return (!inside && action == QX_PEN_UP) ? QX_NOT_HANDLED : QX_HANDLED;
}

QXRect CQXFMenuBar::slotRect(u16 slot, const QXRect& inner) const {
  const i32 x = slotX(slot);
  const i32 width = std::min<i32>(slotWidth(slot), inner.x + inner.width - x);
  // With the inner edge at 237, a slot at 200 that is 56 wide is cut to 37; one starting past the
  // edge gets width 0, not a negative one.
  return QXRect{static_cast<i16>(x), inner.y, static_cast<i16>(std::max(0, width)), inner.height};
}

void CQXFMenuBar::draw() {
  // needsRedraw is false without graphics, so m_graphics can be dereferenced after this line.
  if (m_items.empty() || !needsRedraw() || !m_fonts) return;
  CQXFGraphics& g = *m_graphics;
  const QXRect inner = innerRect();
  // drawBackground, then the highlighted slot's band.
  if (const u8 a = faded(m_alpha[0])) g.fillRect(inner, 0, a, m_colour[0]);
  if (m_selectedRow != QX_NONE) {
    if (const u8 a = faded(m_alpha[1])) g.fillRect(slotRect(m_selectedRow, inner), 0, a, m_colour[1]);
  }
  drawItems(inner);
  drawFrame(faded(m_frameAlpha));
}

void CQXFMenuBar::drawItems(const QXRect& inner) {
  const i32 innerRight = inner.x + inner.width;
  u16 slot = 0;
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    // The slot number advances for shown items only, the way layout filled m_slotWidths; counting
    // skipped items would put captions in the wrong slots.
    const QXRect area = slotRect(slot++, inner);
    if (area.x >= innerRight) break;
    const bool disabled = item.flags & QXF_ITEM_DISABLED;
    // The disabled font and the disabled alpha go together: without such a font, a disabled item
    // keeps the normal font and alpha and only the band sets it apart.
    const bool ownFont = disabled && m_disabledFont != QX_NONE;
    const u16 font = ownFont ? m_disabledFont : m_itemFont;
    if (const u8 alpha = faded(ownFont ? m_disabledAlpha : m_itemAlpha)) {
      const QXString text = caption(item.caption);
      const i16 textY = static_cast<i16>(inner.y + (inner.height - m_fonts->getLineHeight(font)) / 2);
      m_fonts->drawText(text.c_str(), static_cast<i16>(area.x + m_captionInset), textY, area.width, 0, font, alpha);
    }
    // Drawn after the text so that the band lies over the caption.
    if (disabled) drawDisabledBand(area);
  }
}
