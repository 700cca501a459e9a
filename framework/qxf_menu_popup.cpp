#include "framework/qxf_menu_popup.h"

#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "base/qx_status.h"

namespace {

// A caption's column is a column wider on either side than the text margin makes it: the glyphs'
// outline reaches a column past the pen, and a caption keeps two columns of the face clear of the
// frame, as a button's keeps them clear of its focus ring and outline.
constexpr i32 kCaptionPad = 1;

}  // namespace

void CQXFMenuPopup::layout() {
  m_selectedRow = QX_NONE;
  m_selectedItem = 0;
  m_arrowX = m_captionX = m_iconX = 0;
  m_arrowWidth = m_captionWidth = m_iconWidth = 0;
  m_arrowSide = 0;
  m_rect.width = m_rect.height = 0;
  if (!m_graphics || !m_fonts) return;
  CQXFGraphics& g = *m_graphics;
  m_rowHeight = static_cast<u16>(std::max(0, m_fonts->getLineHeight(m_itemFont) + m_fonts->getLineGap(m_itemFont)));
  if (!m_items.empty()) {
    // measure: the columns and the row height over the shown items.
    const i32 margin = m_fonts->getTextMargin(m_itemFont);
    i32 rowH = m_rowHeight, captionW = 0, arrowW = 0, iconW = 0;
    for (const QXFMenuItem& item : m_items) {
      if (!shows(item)) continue;
      if (!(item.flags & QXF_ITEM_PICTURE)) {
        const QXString text = caption(item.caption);
        captionW = std::max<i32>(captionW, m_fonts->textWidth(text.c_str(), m_itemFont) + margin + 2 * kCaptionPad);
        if ((item.flags & QXF_ITEM_SUBMENU) && m_arrows[0] != QX_NONE) {
          arrowW = std::max<i32>(arrowW, g.blobWidth(m_arrows[0]) + margin);
          rowH = std::max<i32>(rowH, g.blobHeight(m_arrows[0]));
        }
        if ((item.flags & QXF_ITEM_ICON) && item.secondIcon != QX_NONE) {
          iconW = std::max<i32>(iconW, g.blobWidth(item.secondIcon) + margin);
          rowH = std::max<i32>(rowH, g.blobHeight(item.secondIcon));
        }
      } else if (g.getBlob(item.caption)) {
        captionW = std::max<i32>(captionW, g.blobWidth(item.caption));
        rowH = std::max<i32>(rowH, g.blobHeight(item.caption));
      }
    }
    m_rowHeight = static_cast<u16>(rowH);
    // size: the columns and rows, rounded up to whole frame tiles.
    i32 width = iconW + captionW + arrowW + 2;
    i32 height = rowH * shownCount();
    sizeFrame(&width, &height, true, true);
    // place: at the anchor, kept on the screen.
    const i32 screenW = g.screenWidth(), screenH = g.screenHeight();
    // One axis: from the anchor when `from` is set (moved back to end at the screen's edge), before
    // it when `before` is set, else centred on it; never before the screen's start.
    const auto place = [](i32 anchor, i32 size, i32 screen, bool from, bool before) {
      i32 at = from ? anchor : before ? anchor - size : anchor - size / 2;
      if (from && at + size > screen) at = screen - size;
      return std::max(0, at);
    };
    const i32 x = place(m_anchorX, width, screenW, m_placement & QXF_PLACE_RIGHT, m_placement & QXF_PLACE_LEFT);
    if (x + width > screenW) {
      captionW -= x + width - screenW;
      width = screenW - x;
    }
    const i32 y = place(m_anchorY, height, screenH, m_placement & QXF_PLACE_BELOW, m_placement & QXF_PLACE_ABOVE);
    if (y + height > screenH) height = screenH - y;
    m_rect = QXRect{static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(width), static_cast<i16>(height)};
    // Columns: sub-menus open towards the side with room.
    const i16 b = m_borderLeft;
    if (x > screenW - width - x) {
      m_arrowSide = 0;
      m_arrowX = b;
      m_captionX = static_cast<i16>(b + arrowW + 1);
      m_iconX = static_cast<i16>(b + arrowW + captionW);
      m_arrowWidth = static_cast<i16>(arrowW);
      m_iconWidth = static_cast<i16>(iconW);
    } else {
      m_arrowSide = 1;
      m_captionX = static_cast<i16>(b + 1);
      m_arrowX = m_iconX = static_cast<i16>(b + captionW);
      m_arrowWidth = m_iconWidth = static_cast<i16>(arrowW + iconW);
    }
    m_captionWidth = static_cast<i16>(captionW);
  }
  invalidate();
  selectNext();
}

void CQXFMenuPopup::activateItem(u16 row, bool choose) {
  QXFMenuItem item;
  if (!selectRow(row, choose, &item)) return;
  if (item.flags & QXF_ITEM_SUBMENU) {
    const i32 rowTop = m_rect.y + m_borderTop + row * m_rowHeight;
    const i16 anchorX = m_arrowSide ? static_cast<i16>(m_rect.x + m_rect.width) : m_rect.x;
    u8 flags = m_arrowSide ? QXF_PLACE_RIGHT : QXF_PLACE_LEFT;
    i32 anchorY;
    if (rowTop < m_graphics->screenHeight() / 2) {
      anchorY = rowTop;
      flags |= QXF_PLACE_BELOW;
    } else {
      anchorY = rowTop + m_rowHeight;
      flags |= QXF_PLACE_ABOVE;
    }
    if (CQXFMenuHandler* h = handler()) h->openMenu(item.id, anchorX, static_cast<i16>(anchorY), flags);
    return;
  }
  sendCommand(item.id, true);
}

i32 CQXFMenuPopup::handleKey(u16 key, u8 navigation) {
  // A hidden menu takes no key: a hidden root must leave the toggle to the handler.
  if (!shown()) return QX_NOT_HANDLED;
  if (!navigation) {
    if (key != QXF_KEY_MENU_TOGGLE) return QX_NOT_HANDLED;
    if (CQXFMenuHandler* h = handler()) h->closeAll();
    return QX_HANDLED;
  }
  const bool sideways = key == QXF_VK_RIGHT || key == QXF_VK_LEFT;
  switch (key) {
    case QXF_VK_DOWN: selectNext(); return QX_HANDLED;
    case QXF_VK_UP: selectPrevious(); return QX_HANDLED;
    case QXF_VK_ENTER: activateItem(m_selectedRow, true); return QX_HANDLED;
    case QXF_VK_BACK:
    case QXF_VK_SOFT_LEFT:
    case QXF_VK_SOFT_RIGHT:
      if (CQXFMenuHandler* h = handler()) h->closeAll();
      return QX_HANDLED;
    default: break;
  }
  if (!sideways) return QX_NOT_HANDLED;
  const u32 towards = key == QXF_VK_RIGHT ? 1 : 0;
  const i32 index = itemAtRow(m_selectedRow);
  if (m_arrowSide == towards && index >= 0 && (m_items[static_cast<size_t>(index)].flags & QXF_ITEM_SUBMENU)) {
    activateItem(m_selectedRow, true);
    return QX_HANDLED;
  }
  const bool fromBar = openedFromBar();
  if (CQXFMenuHandler* h = handler()) h->closeTop();
  return fromBar ? QX_NOT_HANDLED : QX_HANDLED;
}

i32 CQXFMenuPopup::handlePen(u32 action, i16 px, i16 py) {
  if (!shown()) return 0;
  const QXRect inner = innerRect();
  const bool inside = QXFPenInside(inner, px, py);
  if (action != QX_PEN_UP && action != QX_PEN_DOWN && action != QX_PEN_MOVE) return QX_HANDLED;
  if (!inside) return action == QX_PEN_UP ? QX_NOT_HANDLED : QX_HANDLED;
  // Without a row height no row can be hit.
  if (m_rowHeight == 0) return QX_HANDLED;
  const u16 row = static_cast<u16>((py - inner.y) / m_rowHeight);
  activateItem(row, action == QX_PEN_UP);
  return QX_HANDLED;
}

void CQXFMenuPopup::draw() {
  if (m_items.empty() || !needsRedraw() || !m_fonts) return;
  CQXFGraphics& g = *m_graphics;
  const QXRect inner = innerRect();
  // drawBackground, then the selected row's band.
  if (const u8 a = faded(m_alpha[0])) g.fillRect(inner, 0, a, m_colour[0]);
  if (m_selectedRow != QX_NONE) {
    const u8 a = faded(m_alpha[1]);
    if (a) g.fillArea(inner.x, static_cast<i16>(inner.y + m_selectedRow * m_rowHeight), inner.width,
                      static_cast<i16>(m_rowHeight), 0, a, m_colour[1]);
  }
  // drawItems: each shown row that fits, its picture, or its caption with the arrow and icon.
  const i32 margin = m_fonts->getTextMargin(m_itemFont);
  const i16 captionX = static_cast<i16>(m_rect.x + m_captionX + margin / 2 + kCaptionPad);
  const i16 captionWidth = static_cast<i16>(m_captionWidth - 2 * kCaptionPad);
  i32 rowTop = inner.y;
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    if (rowTop + m_rowHeight > inner.y + inner.height) break;
    const QXRect row{inner.x, static_cast<i16>(rowTop), inner.width, static_cast<i16>(m_rowHeight)};
    if (item.flags & QXF_ITEM_PICTURE) {
      drawCentred(item.caption, row, faded(m_alpha[0]));
    } else {
      const bool disabled = item.flags & QXF_ITEM_DISABLED;
      const bool ownFont = disabled && m_disabledFont != QX_NONE;
      const u16 font = ownFont ? m_disabledFont : m_itemFont;
      const u8 alpha = faded(ownFont ? m_disabledAlpha : m_itemAlpha);
      if (alpha) {
        const QXString text = caption(item.caption);
        const i16 textY = static_cast<i16>(rowTop + (m_rowHeight - m_fonts->getLineHeight(font)) / 2);
        m_fonts->drawText(text.c_str(), captionX, textY, captionWidth, 0, font, alpha);
        if (item.flags & QXF_ITEM_SUBMENU) {
          drawCentred(m_arrows[m_arrowSide ? 1 : 0],
                      QXRect{static_cast<i16>(m_rect.x + m_arrowX), row.y, m_arrowWidth, row.height}, alpha);
        }
        if (item.flags & QXF_ITEM_ICON) {
          const u16 icon = (item.flags & QXF_ITEM_SECOND_ICON) ? item.secondIcon : item.icon;
          drawCentred(icon, QXRect{static_cast<i16>(m_rect.x + m_iconX), row.y, m_iconWidth, row.height}, alpha);
        }
      }
      if (disabled) drawDisabledBand(row);
    }
    rowTop += m_rowHeight;
  }
  drawFrame(faded(m_frameAlpha));
}
