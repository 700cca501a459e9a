/*
 * Lays out, draws and drives a menu whose caption rows and picture rows can differ in height.
 * setStyle and setTitle lead to layout, which fills the rectangle, column positions, top offset
 * and back button that drawing and pen handling read later. Rows are numbered among the shown
 * items, and rowOffset and rowAt convert between such a number and a height in the list, so the
 * selection band, hit testing and sub-menu placement agree. Keys and pen both end in activateItem,
 * which opens a sub-menu or reports the choice to the form. A pen choice spans several events,
 * with its state in m_penOnList and m_backPressed.
 */
#include "framework/qxf_menu_popup_fullscreen.h"

#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "base/qx_status.h"


// Takes values 1 to 12 of the style. The title bar height must be set before layout runs, since
// both the top offset and the back button's position are built from it.
void CQXFMenuPopupFullScreen::setStyle(const MenuStyle& style) {
  m_textRowStyle = style.values[1];
  m_pictureRowHeight = style.values[2];
  m_titleBar = style.values[3];
  m_title = style.values[4];
  m_backCaption = style.values[5];
  m_backFont = style.values[6];
  for (int i = 0; i < 3; ++i) {
    m_backBlobs[i] = style.values[7 + i];
    m_pressedBackBlobs[i] = style.values[10 + i];
  }
  m_titleBarHeight = m_titleBar != QX_NONE && m_graphics ? m_graphics->blobHeight(m_titleBar) : 0;
  layout();
}

// The back button's width depends on its caption, so new texts need a full layout, which also
// restarts the selection.
void CQXFMenuPopupFullScreen::setTitle(u16 titleId, u16 backCaptionId) {
  m_title = titleId;
  m_backCaption = backCaptionId;
  layout();
}

i32 CQXFMenuPopupFullScreen::rowHeightOf(const QXFMenuItem& item) const {
  return (item.flags & QXF_ITEM_PICTURE) ? m_pictureRowHeight : m_rowHeight;
}

// Counts shown items only. With shown heights 40, 60 and 40, row 2 starts at 100; a row number
// past the last one gives the whole height, 140.
i32 CQXFMenuPopupFullScreen::rowOffset(u16 row) const {
  i32 offset = 0;
  u16 seen = 0;
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    if (seen++ == row) break;
    offset += rowHeightOf(item);
  }
  return offset;
}

// The strict comparison gives a boundary to the row below it: with heights 40, 60 and 40, offset
// 39 is row 0, 40 is row 1, and 140 lies past the end and gives QX_NONE.
u16 CQXFMenuPopupFullScreen::rowAt(i32 offset) const {
  i32 top = 0;
  u16 row = 0;
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    top += rowHeightOf(item);
    if (top > offset) return row;
    ++row;
  }
  return QX_NONE;
}

// The result is in screen coordinates. With a frame, m_topOffset includes the top border, so bar
// is the title bar's height alone and the border is not taken off twice.
QXRect CQXFMenuPopupFullScreen::listArea() const {
  const i32 bar = m_topOffset - m_borderTop;
  return QXRect{static_cast<i16>(m_rect.x + m_borderLeft), static_cast<i16>(m_rect.y + m_topOffset),
                static_cast<i16>(m_rect.width - m_borderWidth), static_cast<i16>(m_rect.height - m_borderHeight - bar)};
}

// Clears the selection and the size first, so a missing service or an empty list leaves a menu of
// zero size.
void CQXFMenuPopupFullScreen::layout() {
  m_selectedRow = QX_NONE;
  m_selectedItem = 0;
  m_arrowX = m_captionX = m_iconX = 0;
  m_arrowWidth = m_captionWidth = m_iconWidth = 0;
  m_rect.width = m_rect.height = 0;
  if (!m_graphics || !m_fonts) return;
  CQXFGraphics& g = *m_graphics;
  m_rowHeight = m_textRowStyle != QX_NONE
                    ? m_textRowStyle
                    : static_cast<u16>(std::max(0, m_fonts->getLineHeight(m_itemFont) + m_fonts->getLineGap(m_itemFont)));
  if (!m_items.empty()) {
    // measure: the arrow and icon columns and the row height over the shown caption items.
    const i32 margin = m_fonts->getTextMargin(m_itemFont);
    i32 rowH = m_rowHeight, arrowW = 0, iconW = 0;
    for (const QXFMenuItem& item : m_items) {
      // Picture rows have their own height and use neither column, so they must not affect these
      // maxima.
      if (!shows(item) || (item.flags & QXF_ITEM_PICTURE)) continue;
      if (!(item.flags & QXF_ITEM_ICON)) {
        if (m_arrows[0] != QX_NONE) {
          arrowW = std::max<i32>(arrowW, g.blobWidth(m_arrows[0]) + margin);
          rowH = std::max<i32>(rowH, g.blobHeight(m_arrows[0]));
        }
      } else if (item.secondIcon != QX_NONE) {
        iconW = std::max<i32>(iconW, g.blobWidth(item.secondIcon) + margin);
        rowH = std::max<i32>(rowH, g.blobHeight(item.secondIcon));
      }
    }
    m_rowHeight = static_cast<u16>(rowH);
    // size: the screen, in whole frame tiles.
    const i32 screenW = g.screenWidth(), screenH = g.screenHeight();
    i32 width = screenW, height = screenH;
    m_topOffset = 0;
    if (m_frame[0] != QX_NONE) {
      width -= g.blobWidth(m_frame[0]) + g.blobWidth(m_frame[4]);
      height -= g.blobHeight(m_frame[0]) + g.blobHeight(m_frame[4]);
      // The sizes are passed by pointer and may be changed, so m_rect is built from them only
      // afterwards.
      sizeFrame(&width, &height, false, false);
      // The title bar lies below the top border; without a frame there is none.
      m_topOffset = static_cast<i16>(m_borderTop + m_titleBarHeight);
    } else {
      sizeFrame(&width, &height, false, false);
    }
    // place: centred on the screen.
    m_rect = QXRect{static_cast<i16>((screenW - width) / 2), static_cast<i16>((screenH - height) / 2),
                    static_cast<i16>(width), static_cast<i16>(height)};
    const i32 b = m_borderLeft;
    m_iconWidth = static_cast<i16>(iconW);
    m_arrowWidth = static_cast<i16>(arrowW);
    m_iconX = static_cast<i16>(width - b - iconW);
    m_arrowX = static_cast<i16>(width - b - arrowW);
    // Arrows and icons share the right edge, so the caption ends where the wider column starts.
    // For width 240, border 4, arrows 12 and icons 20, the caption starts at 5 and gets min(224,
    // 216) - 5 = 211, ending at 216, where the icons begin.
    m_captionWidth = static_cast<i16>(std::min(width - b - arrowW, width - b - iconW) - (b + 1));
    m_captionX = static_cast<i16>(b + 1);
    layoutBackButton();
  }
  invalidate();
  selectNext();
}

// Works from m_rect and the title bar height, so layout calls it last. Without a left blob the
// width stays zero, and handlePen then accepts no press on the button.
void CQXFMenuPopupFullScreen::layoutBackButton() {
  CQXFGraphics& g = *m_graphics;
  i32 width = 0, height = 0, captionW = 0;
  QXString text;
  if (m_backFont != QX_NONE && m_backCaption != QX_NONE) {
    text = caption(m_backCaption);
    height = m_fonts->getLineHeight(m_backFont);
    captionW = m_fonts->textWidth(text.c_str(), m_backFont);
  }
  if (m_backBlobs[0] != QX_NONE) {
    const i32 leftW = g.blobWidth(m_backBlobs[0]);
    const i32 middleW = m_backBlobs[1] != QX_NONE ? g.blobWidth(m_backBlobs[1]) : 0;
    if (!text.empty() && middleW > 0) {
      // Rounds the caption up to whole middle tiles, so drawing never has to cut one: a caption of
      // 50 with tiles of 16 takes 4 tiles, 64, plus the two end pieces.
      width = leftW + (captionW + middleW - 1) / middleW * middleW + g.blobWidth(m_backBlobs[2]);
    } else {
      width = leftW;
    }
    height = std::max<i32>(height, g.blobHeight(m_backBlobs[0]));
  }
  // Centres the button in the title bar: a bar of 40 and a button of 30 leave 5 above it.
  m_back = QXRect{static_cast<i16>(m_rect.x + m_borderLeft),
                  static_cast<i16>(m_rect.y + m_borderTop + (m_titleBarHeight - height) / 2), static_cast<i16>(width),
                  static_cast<i16>(height)};
}

// Works on its own copy of the item, so the item's id and flags stay usable after the form's
// callback. Nothing is opened or reported unless selectRow accepts the row.
void CQXFMenuPopupFullScreen::activateItem(u16 row, bool choose) {
  QXFMenuItem item;
  if (!selectRow(row, choose, &item)) return;
  // Kept because the form's callback below may change the selection, which an icon item puts back.
  const i32 index = m_selectedItem;
  if (item.flags & QXF_ITEM_SUBMENU) {
    // The sub-menu opens beside the row as it is shown now, whatever the heights above it.
    const i32 rowTop = m_rect.y + m_topOffset + rowOffset(row);
    const i16 anchorX = static_cast<i16>(m_rect.x + m_rect.width);
    // A row in the upper half anchors at its top edge, one in the lower half at its bottom edge.
    // On a screen 320 high with rows of 40, a row at 100 anchors at 100 and a row at 200 anchors
    // at 240.
    const bool upper = rowTop < m_graphics->screenHeight() / 2;
    const i32 anchorY = upper ? rowTop : rowTop + m_rowHeight;
    CQXFMenuHandler* h = handler();
    if (!h) return;
    CQXFMenu* before = h->top();
    const i32 status = h->openMenu(item.id, anchorX, static_cast<i16>(anchorY),
                                   static_cast<u8>(QXF_PLACE_RIGHT | (upper ? QXF_PLACE_BELOW : QXF_PLACE_ABOVE)));
    // Only a menu that did open takes this row's caption as its title.
    CQXFMenu* opened = h->top();
    // The kind must be checked before the cast, since the opened menu may be of another class.
    // This menu's own title becomes the caption of the new menu's back button.
    if (status >= 0 && opened != before && opened->getKind() == QXF_MENU_POPUP_FULLSCREEN) {
      static_cast<CQXFMenuPopupFullScreen*>(opened)->setTitle(item.caption, m_title);
    }
    return;
  }
  CQXFForm* f = form();
  auto* stack = static_cast<CQXFFormHandler*>(findAncestor(QXF_TYPE_FORM_HANDLER));
  if (!f || !stack) return;
  MenuEvent event;
  event.menuId = m_resourceId;
  event.code = QXF_MENU_CHOSEN;
  event.itemId = item.id;
  f->onMenu(event);
  // An icon item leaves the menu open: the form gets a second event after the choice, then the row
  // is selected again.
  if (item.flags & QXF_ITEM_ICON) {
    event.code = QXF_MENU_SHOWN;
    f->onMenu(event);
    m_selectedRow = row;
    m_selectedItem = index;
    return;
  }
  // The callback may have brought another form to the top; the menus are closed only while this
  // form is still there.
  if (f->formId == stack->topFormId()) f->closeMenus();
}

i32 CQXFMenuPopupFullScreen::handleKey(u16 key, u8 navigation) {
  if (!shown()) return QX_NOT_HANDLED;
  CQXFMenuHandler* h = handler();
  if (!navigation) {
    if (key != QXF_KEY_MENU_TOGGLE) return QX_NOT_HANDLED;
    if (h) h->closeAll();
    return QX_HANDLED;
  }
  switch (key) {
    case QXF_VK_DOWN: selectNext(); return QX_HANDLED;
    case QXF_VK_UP: selectPrevious(); return QX_HANDLED;
    case QXF_VK_ENTER:
    case QXF_VK_RIGHT: activateItem(m_selectedRow, true); return QX_HANDLED;
    case QXF_VK_LEFT: {
      // Read before closeTop, which can change what the answer depends on. For a menu opened from
      // a bar, the key is reported as not handled, so the caller can pass it on.
      const bool fromBar = openedFromBar();
      if (h) h->closeTop();
      return fromBar ? QX_NOT_HANDLED : QX_HANDLED;
    }
    case QXF_VK_BACK:
    case QXF_VK_SOFT_LEFT:
    case QXF_VK_SOFT_RIGHT:
      if (h) h->closeAll();
      return QX_HANDLED;
    default: return QX_NOT_HANDLED;
  }
}

// While shown, the menu takes each pen event, even one outside the list and the button. Pressing a
// row only selects it; the choice waits for the release.
i32 CQXFMenuPopupFullScreen::handlePen(u32 action, i16 px, i16 py) {
  if (!shown()) return 0;
  const QXRect list = listArea();
  const bool onList = QXFPenInside(list, px, py);
  const bool onBack = QXFPenInside(m_back, px, py);
  const u16 row = onList ? rowAt(py - list.y) : QX_NONE;
  const auto invalidateBack = [this] { m_graphics->invalidateRectR(m_back); };
  switch (action) {
    case QX_PEN_DOWN:
      if (onBack && m_back.width > 0) {
        m_backPressed = 1;
        invalidateBack();
      } else if (onList) {
        activateItem(row, false);
        m_penOnList = 1;
      }
      break;
    case QX_PEN_MOVE:
      // Sliding off the back button cancels the press for good: coming back does not set
      // m_backPressed again, so the release closes nothing.
      if (m_backPressed) {
        if (!onBack) {
          m_backPressed = 0;
          invalidateBack();
        }
      } else if (row != m_selectedRow) {
        m_penOnList = 0;
      }
      break;
    case QX_PEN_UP:
      if (m_backPressed) {
        m_backPressed = 0;
        invalidateBack();
        if (onBack) {
          if (CQXFMenuHandler* h = handler()) h->closeTop();
        }
      } else if (onList) {
        // The release must be on the row that the press selected, without the pen having strayed.
        // The QX_NONE test matters because the space below the last row and an empty selection
        // share that value and would otherwise match.
        const bool choose = m_penOnList && row == m_selectedRow && row != QX_NONE;
        // Cleared before activateItem, which may open or close menus, so no old press carries
        // over.
        m_penOnList = 0;
        if (choose) activateItem(row, true);
      }
      break;
    default: break;
  }
  return QX_HANDLED;
}

void CQXFMenuPopupFullScreen::drawBackButton(u8 alpha) {
  if (!m_graphics->isRectDirtyR(m_back) || alpha == 0) return;
  CQXFGraphics& g = *m_graphics;
  // Without a first pressed blob, the normal set is used for both states.
  const u16* blobs = (m_backPressed && m_pressedBackBlobs[0] != QX_NONE) ? m_pressedBackBlobs : m_backBlobs;
  g.drawBlob(blobs[0], m_back.x, m_back.y, 0, alpha);
  const QXString text = m_backFont != QX_NONE ? caption(m_backCaption) : QXString();
  // With no caption or no right piece, the left blob alone forms the button.
  if (text.empty() || blobs[2] == QX_NONE) return;
  const i32 rightW = g.blobWidth(blobs[2]);
  const i32 rightX = m_back.x + m_back.width - rightW;
  g.drawBlob(blobs[2], static_cast<i16>(rightX), m_back.y, 0, alpha);
  const i32 middleW = g.blobWidth(blobs[1]);
  // Tiles run from the left piece up to the right one; the middleW test also keeps a zero step
  // from looping forever.
  for (i32 x = m_back.x + g.blobWidth(blobs[0]); middleW > 0 && x < rightX; x += middleW) {
    g.drawBlob(blobs[1], static_cast<i16>(x), m_back.y, 0, alpha);
  }
  const i16 textY = static_cast<i16>(m_back.y + (m_back.height - m_fonts->getLineHeight(m_backFont)) / 2);
  m_fonts->drawText(text.c_str(), m_back.x, textY, m_back.width, 1, m_backFont, alpha);
}

// Paints from back to front: background, selection band, rows, then title bar, back button and
// frame.
void CQXFMenuPopupFullScreen::draw() {
  if (m_items.empty() || !needsRedraw() || !m_fonts) return;
  CQXFGraphics& g = *m_graphics;
  const QXRect list = listArea();
  // drawBackground over the list area, then the selected row's band.
  if (const u8 a = faded(m_alpha[0])) g.fillRect(list, 0, a, m_colour[0]);
  if (m_selectedRow != QX_NONE) {
    if (const u8 a = faded(m_alpha[1])) {
      g.fillArea(list.x, static_cast<i16>(list.y + rowOffset(m_selectedRow)), list.width,
                 static_cast<i16>(m_rowHeight), 0, a, m_colour[1]);
    }
  }
  // drawItems: each shown caption row that fits, with its arrow or icon.
  const i32 margin = m_fonts->getTextMargin(m_itemFont);
  const i16 captionX = static_cast<i16>(m_rect.x + m_captionX + margin / 2);
  i32 rowTop = list.y;
  for (const QXFMenuItem& item : m_items) {
    if (!shows(item)) continue;
    // Drawing stops at the first row without m_rowHeight left, so later rows are not drawn either.
    if (rowTop + m_rowHeight > list.y + list.height) break;
    if (item.flags & QXF_ITEM_PICTURE) {
      // Moves on by the picture height, as rowOffset does, to keep the captions below in line with
      // hit testing.
      rowTop += m_pictureRowHeight;
      continue;
    }
    const QXRect row{list.x, static_cast<i16>(rowTop), list.width, static_cast<i16>(m_rowHeight)};
    const bool disabled = item.flags & QXF_ITEM_DISABLED;
    // The disabled alpha applies only together with a disabled font; otherwise the row keeps the
    // normal font and alpha.
    const bool ownFont = disabled && m_disabledFont != QX_NONE;
    const u16 font = ownFont ? m_disabledFont : m_itemFont;
    if (const u8 alpha = faded(ownFont ? m_disabledAlpha : m_itemAlpha)) {
      const QXString text = caption(item.caption);
      const i16 textY = static_cast<i16>(rowTop + (m_rowHeight - m_fonts->getLineHeight(font)) / 2);
      m_fonts->drawText(text.c_str(), captionX, textY, m_captionWidth, 0, font, alpha);
      if (!(item.flags & QXF_ITEM_ICON)) {
        drawCentred(m_arrows[1], QXRect{static_cast<i16>(m_rect.x + m_arrowX), row.y, m_arrowWidth, row.height}, alpha);
      } else {
        const u16 icon = (item.flags & QXF_ITEM_SECOND_ICON) ? item.secondIcon : item.icon;
        drawCentred(icon, QXRect{static_cast<i16>(m_rect.x + m_iconX), row.y, m_iconWidth, row.height}, alpha);
      }
    }
    // Comes after the text and icon so that it is painted over them.
    if (disabled) drawDisabledBand(row);
    rowTop += m_rowHeight;
  }
  if (m_frame[0] != QX_NONE) {
    const u8 alpha = faded(m_frameAlpha);
    const i32 tile = m_titleBar != QX_NONE ? g.blobWidth(m_titleBar) : 0;
    const i32 barRight = m_rect.x + m_rect.width - (m_borderWidth - m_borderLeft);
    // Only whole tiles are drawn; one that would cross the right border is left out.
    for (i32 x = m_rect.x + m_borderLeft; tile > 0 && x + tile <= barRight; x += tile) {
      g.drawBlob(m_titleBar, static_cast<i16>(x), static_cast<i16>(m_rect.y + m_borderTop), 0, alpha);
    }
    const QXString titleText = caption(m_title);
    if (!titleText.empty() && alpha) {
      const i16 titleY =
          static_cast<i16>(m_rect.y + m_borderTop + (m_titleBarHeight - m_fonts->getLineHeight(m_itemFont)) / 2);
      m_fonts->drawText(titleText.c_str(), m_rect.x, titleY, m_rect.width, 1, m_itemFont, alpha);
    }
    if (m_title != QX_NONE || m_backBlobs[0] != QX_NONE) drawBackButton(alpha);
    drawFrame(alpha);
  }
}
