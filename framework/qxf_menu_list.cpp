/*
 * Turns a list record into menu settings and items, and gives the menu kinds their shared
 * selection, frame and command code. loadAt() reads the header, checks the item count, reads the
 * items and ends in the kind's own layout(), which can call sizeFrame() to set the borders that
 * innerRect() and drawFrame() rely on. A selection is held twice, as an index into all items and
 * as a row among the shown ones, and both must change together.
 */
#include "framework/qxf_menu_list.h"

#include "framework/qxf_error.h"
#include "framework/qxf_events.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "base/qx_bytes.h"
#include "base/qx_status.h"

namespace {

// 2 bytes skipped, 3 colours of 4 bytes, two fonts with alpha at 3 each, 8 frame pieces of 2, the
// frame alpha, 2 arrows of 2 and the count of 2: 2 + 12 + 6 + 16 + 1 + 4 + 2 = 43.
constexpr u32 kListHeaderSize = 43;
constexpr u32 kItemSize = 10;

// Rounds a length to whole tiles; a tile of no size leaves it.
i32 roundToTiles(i32 length, i32 tile, bool up) {
  if (tile <= 0) return length;
  // With tiles of 8 a length of 25 becomes 32 upwards and 24 downwards; an exact multiple stays as
  // it is in both directions.
  return (up ? (length + tile - 1) / tile : length / tile) * tile;
}

}  // namespace

i32 CQXFMenuList::loadAt(u16 resourceId, const u8* record, u32 size, i16 x, i16 y, u8 placement) {
  const i32 status = CQXFMenu::loadAt(resourceId, record, size, x, y, placement);
  if (status < 0) return QXFReport(*this, status);
  m_placement = placement;
  m_anchorX = x;
  m_anchorY = y;
  m_items.clear();
  QXByteReader r(record, size);
  // The handler makes the menu by the first byte, and the second holds the placement, which
  // arrives here as an argument.
  r.skip(2);
  for (int i = 0; i < 3; ++i) {
    m_alpha[i] = r.u8v();
    // Separate reads fix the byte order; as arguments of one call they could be evaluated in any
    // order.
    const u8 red = r.u8v(), green = r.u8v(), blue = r.u8v();
    m_colour[i] = CQXFGraphics::makeColour(red, green, blue);
  }
  m_itemFont = r.u16be();
  m_itemAlpha = r.u8v();
  m_disabledFont = r.u16be();
  m_disabledAlpha = r.u8v();
  for (u16& blob : m_frame) blob = r.u16be();
  m_frameAlpha = r.u8v();
  m_arrows[0] = r.u16be();
  m_arrows[1] = r.u16be();
  const u16 count = r.u16be();
  // The item count must agree with what the resource holds.
  if (!r.ok() || size < kListHeaderSize || count > (size - kListHeaderSize) / kItemSize) {
    m_items.clear();
    layout();
    return QXFReport(*this, QX_ERR_RECORD);
  }
  m_items.resize(count);
  for (QXFMenuItem& item : m_items) {
    item.id = r.u16be();
    item.caption = r.u16be();
    item.flags = r.u16be();
    item.secondIcon = r.u16be();
    item.icon = r.u16be();
  }
  // Has to come last, since a kind may measure with the fonts, frame, anchor and items read above.
  layout();
  return QX_OK;
}

i32 CQXFMenuList::loadAsRoot(u16 resourceId, const u8* record, u32 size) {
  const i32 status = CQXFMenu::load(resourceId, record, size);
  if (status < 0) return QXFReport(*this, status);
  u8 flags = size > 1 ? record[1] : 0;
  if (!(flags & 0x0F)) flags |= QXF_PLACE_BELOW | QXF_PLACE_RIGHT;
  const i16 w = m_graphics->screenWidth(), h = m_graphics->screenHeight();
  // The flags name the side of the anchor the menu extends to, so RIGHT starts at column 0 and
  // LEFT at the screen's far edge; with neither the anchor is the middle.
  const i16 x = (flags & QXF_PLACE_RIGHT) ? 0 : (flags & QXF_PLACE_LEFT) ? w : static_cast<i16>(w / 2);
  const i16 y = (flags & QXF_PLACE_BELOW) ? 0 : (flags & QXF_PLACE_ABOVE) ? h : static_cast<i16>(h / 2);
  return loadAt(resourceId, record, size, x, y, flags);
}

void CQXFMenuList::setItemFlags(u16 itemId, u16 flags) {
  // The layout may shrink the menu: what it covered before must be drawn again too.
  invalidate();
  for (QXFMenuItem& item : m_items) {
    // The form's whole high byte is replaced, not merged: 0x0104 given 0x0200 becomes 0x0204, so
    // the item is hidden and no longer disabled. Every item with this id changes.
    if (item.id == itemId) item.flags = static_cast<u16>((item.flags & 0x00FF) | (flags & 0xFF00));
  }
  layout();
  invalidate();
}

i32 CQXFMenuList::itemAtRow(u16 row) const {
  u16 seen = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (!shows(m_items[i])) continue;
    // With items shown, hidden, shown, row 1 is index 2.
    if (seen++ == row) return static_cast<i32>(i);
  }
  return -1;
}

bool CQXFMenuList::selectRow(u16 row, bool choose, QXFMenuItem* item) {
  const i32 index = itemAtRow(row);
  if (index < 0) return false;
  *item = m_items[static_cast<size_t>(index)];
  // The item is already copied out at this point, so a false answer does not mean it was left
  // untouched.
  if (item->flags & (QXF_ITEM_PICTURE | QXF_ITEM_DISABLED)) return false;
  m_selectedItem = index;
  m_selectedRow = row;
  invalidate();
  return choose;
}

u16 CQXFMenuList::rowOfItem(i32 item) const {
  u16 row = 0;
  // The reverse of itemAtRow(): the shown items before this one make its row.
  for (i32 i = 0; i < item && i < static_cast<i32>(m_items.size()); ++i) row += shows(m_items[static_cast<size_t>(i)]) ? 1 : 0;
  return row;
}

u16 CQXFMenuList::shownCount() const {
  u16 n = 0;
  for (const QXFMenuItem& item : m_items) n += shows(item) ? 1 : 0;
  return n;
}

void CQXFMenuList::selectNext() {
  const i32 count = static_cast<i32>(m_items.size());
  // Without a selection the walk starts on the last item, so that the first step wraps to index 0.
  // The row decides this, as a kind may reset the item index to 0 rather than -1. An empty list
  // never enters the loop, which keeps the remainder from dividing by 0.
  i32 at = m_selectedRow == QX_NONE ? count - 1 : m_selectedItem;
  for (i32 step = 0; step < count; ++step) {
    at = (at + 1) % count;
    if (selectable(m_items[static_cast<size_t>(at)])) {
      m_selectedItem = at;
      m_selectedRow = rowOfItem(at);
      invalidate();
      return;
    }
  }
}

void CQXFMenuList::selectPrevious() {
  const i32 count = static_cast<i32>(m_items.size());
  i32 at = m_selectedRow == QX_NONE ? 0 : m_selectedItem;
  for (i32 step = 0; step < count; ++step) {
    // Adding the count first keeps the value from going negative: from 0 among 5 items the step
    // gives 4.
    at = (at + count - 1) % count;
    if (selectable(m_items[static_cast<size_t>(at)])) {
      m_selectedItem = at;
      m_selectedRow = rowOfItem(at);
      invalidate();
      return;
    }
  }
}

void CQXFMenuList::sizeFrame(i32* width, i32* height, bool widthUp, bool heightUp) {
  // Cleared first, so that a menu without a frame has an inner area equal to its whole rectangle.
  m_borderLeft = m_borderTop = m_borderWidth = m_borderHeight = 0;
  if (m_frame[0] == QX_NONE || !m_graphics) return;
  CQXFGraphics& g = *m_graphics;
  const i32 tileW = g.blobWidth(m_frame[1]), tileH = g.blobHeight(m_frame[7]);
  if (tileW > 0 && tileH > 0) {
    *width = roundToTiles(*width, tileW, widthUp);
    *height = roundToTiles(*height, tileH, heightUp);
  }
  m_borderLeft = g.blobWidth(m_frame[0]);
  m_borderTop = g.blobHeight(m_frame[0]);
  // The corners set the borders: top-left gives the left and top, bottom-right the right and
  // bottom. An inner 100 by 30 rounded up to tiles of 8 is 104 by 32, and corners of 4 make it 112
  // by 40.
  m_borderWidth = static_cast<i16>(m_borderLeft + g.blobWidth(m_frame[4]));
  m_borderHeight = static_cast<i16>(m_borderTop + g.blobHeight(m_frame[4]));
  *width += m_borderWidth;
  *height += m_borderHeight;
}

QXRect CQXFMenuList::innerRect() const {
  return QXRect{static_cast<i16>(m_rect.x + m_borderLeft), static_cast<i16>(m_rect.y + m_borderTop),
                static_cast<i16>(m_rect.width - m_borderWidth), static_cast<i16>(m_rect.height - m_borderHeight)};
}

void CQXFMenuList::drawFrame(u8 alpha) {
  if (m_frame[0] == QX_NONE || !m_graphics || alpha == 0) return;
  CQXFGraphics& g = *m_graphics;
  enum { TL, T, TR, R, BR, B, BL, L };
  const i32 x = m_rect.x, y = m_rect.y, w = m_rect.width, h = m_rect.height;
  const i32 left = m_borderLeft, top = m_borderTop;
  const i32 right = m_borderWidth - m_borderLeft, bottom = m_borderHeight - m_borderTop;
  const auto put = [&g, this, alpha](int piece, i32 px, i32 py) {
    g.drawBlob(m_frame[piece], static_cast<i16>(px), static_cast<i16>(py), 0, alpha);
  };
  // An edge whose tile has no size is not tiled.
  const i32 topW = g.blobWidth(m_frame[T]), bottomW = g.blobWidth(m_frame[B]);
  const i32 leftH = g.blobHeight(m_frame[L]), rightH = g.blobHeight(m_frame[R]);
  if (topW > 0) {
    // Only whole tiles are placed between the corners: a width of 112 with borders of 4 takes 104
    // / 8 = 13.
    for (i32 i = 0, n = (w - left - right) / topW; i < n; ++i) put(T, x + left + i * topW, y);
  }
  if (bottomW > 0) {
    for (i32 i = 0, n = (w - left - right) / bottomW; i < n; ++i) put(B, x + left + i * bottomW, y + h - bottom);
  }
  if (leftH > 0) {
    for (i32 i = 0, n = (h - top - bottom) / leftH; i < n; ++i) put(L, x, y + top + i * leftH);
  }
  if (rightH > 0) {
    for (i32 i = 0, n = (h - top - bottom) / rightH; i < n; ++i) put(R, x + w - right, y + top + i * rightH);
  }
  put(TL, x, y);
  // The right and bottom borders come from the bottom-right piece, so the other corners line up
  // only if their sizes match it.
  put(TR, x + w - right, y);
  put(BR, x + w - right, y + h - bottom);
  put(BL, x, y + h - bottom);
}

void CQXFMenuList::drawDisabledBand(const QXRect& area) {
  const u8 alpha = faded(m_alpha[2]);
  if (alpha && m_graphics) m_graphics->fillRect(area, 0, alpha, m_colour[2]);
}

void CQXFMenuList::drawCentred(u16 blob, const QXRect& area, u8 alpha) {
  if (blob == QX_NONE || alpha == 0 || !m_graphics || !m_graphics->getBlob(blob)) return;
  // A blob larger than the area gets a negative offset and hangs over both sides: 30 wide in 20
  // starts 5 columns before it.
  const i32 bx = area.x + (area.width - m_graphics->blobWidth(blob)) / 2;
  const i32 by = area.y + (area.height - m_graphics->blobHeight(blob)) / 2;
  m_graphics->drawBlob(blob, static_cast<i16>(bx), static_cast<i16>(by), 0, alpha);
}

QXString CQXFMenuList::caption(u16 stringId) const { return QXFLoadText(m_resources, stringId); }

CQXFForm* CQXFMenuList::form() const { return static_cast<CQXFForm*>(findAncestor(QXF_TYPE_FORM)); }

// The handler passes itself as owner to the menus it makes, so the search upwards finds it;
// callers test for null.
CQXFMenuHandler* CQXFMenuList::handler() const {
  return static_cast<CQXFMenuHandler*>(findAncestor(QXF_TYPE_MENU_HANDLER));
}

void CQXFMenuList::sendCommand(u16 itemId, bool closeMenus) {
  CQXFForm* f = form();
  if (!f) return;
  MenuEvent event;
  event.menuId = m_resourceId;
  event.code = QXF_MENU_CHOSEN;
  event.itemId = itemId;
  // The form gets the command before the menus close, and the event carries plain ids, so it does
  // not depend on the item list.
  f->onMenu(event);
  if (closeMenus) f->closeMenus();
}
