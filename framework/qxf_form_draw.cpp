// The form's drawing passes and geometry: covering, background, tiled frame, title bar and text,
// gadgets and menus; the rectangles worked out from the content size; moving, centring, fitting.
#include <vector>

#include "framework/qxf_font_manager.h"
#include "framework/qxf_form.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_resource.h"

namespace {

// How far a dialog with another open over it is darkened, so that the one on top stands out.
constexpr u8 kDimBelowAlpha = 110;

// n tiles of `step` covering `length`; a piece of no size covers nothing.
i32 tilesCovering(i32 length, i32 step) { return step > 0 ? (length + step - 1) / step : 0; }

}  // namespace

// Marks the area the form occupies at this moment, so code that moves or resizes it has to call
// this before the change as well as after it.
void CQXFForm::invalidate() {
  if (m_graphics) m_graphics->invalidateRectR(m_formRect);
  if (menuHandler) menuHandler->invalidateAll();
}

// A menu waiting for a redraw makes the form dirty even when no part of the form's own rectangle
// is.
bool CQXFForm::isDirty() const {
  if (menuHandler && menuHandler->needsRedraw()) return true;
  return m_graphics && m_graphics->isRectDirtyR(m_formRect);
}

// Runs for the whole stack, top form first, before any form draws. coverRect is called even with
// an empty rectangle, so a form reports once per pass, matching the one ageCovers call in its
// draw().
void CQXFForm::drawCoverPass() {
  if (!m_graphics) return;
  QXRect cover{0, 0, 0, 0};
  // A closing form, or one dragged as an outline, hides nothing: the rectangle stays empty and the
  // covering event is not sent.
  if (!((m_dragging && m_dragOutline) || closing)) {
    FormEvent event;
    event.type = QXF_FORM_COVERING;
    onEvent(event);
    // This choice goes first, so a fullScreen form covers the screen whatever its background
    // alpha. Otherwise only a fully opaque background counts, because the forms below show through
    // any other.
    if (fullScreen) {
      cover = QXRect{0, 0, static_cast<i16>(m_graphics->screenWidth()), static_cast<i16>(m_graphics->screenHeight())};
    } else if (m_backgroundAlpha == 255) {
      cover = m_backgroundRect;
    }
  }
  m_graphics->coverRect(cover);
}

void CQXFForm::draw() {
  if (!m_graphics) return;
  // Done before the closing test, since a closing form has also reported a cover in the cover
  // pass.
  m_graphics->ageCovers();
  if (closing || !m_graphics->computeUncovered()) return;
  m_graphics->buildRedrawList();
  // What is taken off each alpha: fade 255 gives 0 and changes nothing; fade 100 gives 155, so
  // alpha 200 becomes 45 and alpha 110 stops at 0 instead of wrapping round.
  const u8 f = static_cast<u8>(255 - fade);
  const auto faded = [f](u8 alpha) { return static_cast<u8>(alpha > f ? alpha - f : 0); };
  if (m_graphics->isRectDirtyR(m_formRect)) {
    if (m_dragging && m_dragOutline) {
      m_graphics->drawRectOutlineR(m_formRect, 3, faded(m_backgroundAlpha), m_backgroundColour);
    } else {
      if (m_graphics->isRectDirtyR(m_backgroundRect)) {
        // Only the redrawn cells: a fill reaching the clean ones would leave the back buffer unlike the
        // screen there, and a frame that presents cells no form redraws (between screens) would show it.
        if (!coversBackground())
          m_graphics->fillRedrawn(m_backgroundRect, 0, faded(m_backgroundAlpha), m_backgroundColour);
        drawBackground();
      }
      if (m_frameBlobs[0] != QX_NONE) drawFrame(f);
      if (m_title && m_graphics->isRectDirtyR(m_titleRect)) {
        if (m_titleBlobs[0] != QX_NONE) drawTitleStrip(f);
        if (m_fonts) {
          const i16 lineHeight = m_fonts->getLineHeight(m_titleFont);
          const i16 y = static_cast<i16>(m_titleRect.y + (m_titleRect.height - lineHeight) / 2);
          m_fonts->drawText(m_title->c_str(), m_titleRect.x, y, m_titleRect.width, 1, m_titleFont,
                            faded(m_titleTextAlpha));
        }
      }
      if (m_graphics->isRectDirtyR(content)) {
        // Gadgets receive the raw fade, not the inverted f used by the frame and title. The
        // foreground follows and so lies over them.
        if (gadgetHandler) gadgetHandler->drawAll(fade);
        drawForeground();
      }
      // A dialog under another is shaded; a screen under one is not. Opening and closing the form above
      // redraws this one (deactivate, activate), so the shade comes and goes with it.
      const bool dialog = m_formRect.width < m_graphics->screenWidth() || m_formRect.height < m_graphics->screenHeight();
      if (dialog && inactiveDepth > 0) m_graphics->fillRedrawn(m_formRect, 0, kDimBelowAlpha, 0);
    }
  }
  // Outside the dirty test, so a menu can draw while the form's rectangle is clean. Under another
  // form, a menu is drawn only while it is active itself.
  if (menuHandler && (inactiveDepth == 0 || menuHandler->isActive())) menuHandler->draw();
}

// Works out where the text would land and asks the form handler whether a soft key of a form above
// lies there. If one does, the whole text is left out, not just the hidden part; with no handler
// above, it is drawn as usual.
void CQXFForm::drawTextUnlessUnderSoftKey(const QXChar* text, i16 x, i16 y, i16 width, i32 align, u16 font,
                                          u8 alpha) {
  if (!m_fonts) return;
  // Text wider than its field is tested at the field's width, so a key beyond the field does not
  // suppress it.
  const i16 textWidth = std::min(m_fonts->textWidth(text, font), width);
  const QXRect place{static_cast<i16>(x + m_fonts->alignOffset(text, width, align, font)), y, textWidth,
                     m_fonts->getLineHeight(font)};
  const auto* forms = static_cast<const CQXFFormHandler*>(findAncestor(QXF_TYPE_FORM_HANDLER));
  if (forms && forms->softKeyAbove(*this, place)) return;
  m_fonts->drawText(text, x, y, width, align, font, alpha);
}

void CQXFForm::drawFrame(u8 f) {
  const u8 alpha = static_cast<u8>(m_frameAlpha > f ? m_frameAlpha - f : 0);
  if (alpha == 0) return;
  CQXFGraphics& g = *m_graphics;
  // The order of m_frameBlobs, clockwise from the top left corner. layout() uses the same
  // positions as bare numbers, so both must change together.
  enum { TL, T, TR, R, BR, B, BL, L };
  const auto w = [&g, this](int piece) { return static_cast<i32>(g.blobWidth(m_frameBlobs[piece])); };
  const auto h = [&g, this](int piece) { return static_cast<i32>(g.blobHeight(m_frameBlobs[piece])); };
  std::vector<QXFPlacedBlob> pieces;
  const auto put = [&pieces, this](int piece, i32 x, i32 y) {
    pieces.push_back(QXFPlacedBlob{m_frameBlobs[piece], static_cast<i16>(x), static_cast<i16>(y)});
  };
  const i32 x = m_formRect.x, y = m_formRect.y, fw = m_formRect.width, fh = m_formRect.height;
  const i32 rightX = x + fw - w(T);
  const i32 bottomY = y + fh - h(BR);
  put(TL, x, y);
  put(BL, x, bottomY);
  // A piece of no width would never advance the loop below; the height test further down guards
  // the side pieces likewise.
  if (w(T) > 0) {
    // With 10-pixel pieces and a form 100 wide at x 0, top and bottom tiles go at 10, 20 and so on
    // to 80, and the right corners at 90.
    for (i32 cx = x + w(TL); cx < rightX; cx += w(T)) {
      put(T, cx, y);
      put(B, cx, bottomY);
    }
  }
  put(TR, rightX, y);
  put(BR, rightX, bottomY);
  if (h(R) > 0) {
    for (i32 cy = y + h(TL); cy < y + fh - h(B); cy += h(R)) {
      put(L, x, cy);
      put(R, x + fw - w(R), cy);
    }
  }
  // Every piece is drawn each time the form is, whatever cells it lies in; only the redrawn ones take it.
  g.drawBlobsRedrawn(pieces, 0, alpha);
}

void CQXFForm::drawTitleStrip(u8 f) {
  const u8 alpha = static_cast<u8>(m_titleBlobAlpha > f ? m_titleBlobAlpha - f : 0);
  if (alpha == 0) return;
  CQXFGraphics& g = *m_graphics;
  const i32 tx = m_titleRect.x, ty = m_titleRect.y, tw = m_titleRect.width;
  const i32 leftW = g.blobWidth(m_titleBlobs[0]);
  const i32 middleW = g.blobWidth(m_titleBlobs[1]);
  const i32 rightW = g.blobWidth(m_titleBlobs[2]);
  g.drawBlob(m_titleBlobs[0], static_cast<i16>(tx), static_cast<i16>(ty), 0, alpha);
  if (middleW > 0) {
    // For a strip 60 wide with 10-pixel pieces, the middle goes at 10, 20, 30 and 40. The right
    // end is drawn last, at 50, over any middle piece that runs past that point.
    for (i32 cx = tx + leftW; cx < tx + tw - rightW; cx += middleW) {
      g.drawBlob(m_titleBlobs[1], static_cast<i16>(cx), static_cast<i16>(ty), 0, alpha);
    }
  }
  g.drawBlob(m_titleBlobs[2], static_cast<i16>(tx + tw - rightW), static_cast<i16>(ty), 0, alpha);
}

// Derives the form, background and content positions from the content's size. The title rectangle
// is left with no size, so calculateTitleSize() has to follow for a form with a title.
void CQXFForm::layout() {
  if (!m_graphics) return;
  CQXFGraphics& g = *m_graphics;
  const i32 screenW = g.screenWidth(), screenH = g.screenHeight();
  // This centred position stands only for a form without a frame; a framed form keeps its own
  // corner and the content is placed inside it further down.
  content.x = static_cast<i16>((screenW - content.width) / 2);
  content.y = static_cast<i16>((screenH - content.height) / 2);
  if (m_frameBlobs[0] == QX_NONE) {
    m_formRect = content;
    m_backgroundRect = content;
    if (m_title) {
      const i16 th = static_cast<i16>(g.blobHeight(m_titleFont));
      // The title's room is added above the content and the bottom edge stays: content at y 50,
      // height 100, with a title of 20 gives a form at y 30, height 120.
      m_formRect.y = static_cast<i16>(m_formRect.y - th);
      m_formRect.height = static_cast<i16>(m_formRect.height + th);
      m_backgroundRect = m_formRect;
    }
  } else {
    const auto w = [&g, this](int piece) { return static_cast<i32>(g.blobWidth(m_frameBlobs[piece])); };
    const auto h = [&g, this](int piece) { return static_cast<i32>(g.blobHeight(m_frameBlobs[piece])); };
    // A frame piece of no size cannot be tiled: the background then keeps the content's size.
    const i32 topW = w(1), rightH = h(3);
    // Rounded up to whole tiles so that the frame closes without a cut piece: content 75 wide with
    // a top piece of 10 gives a background of 80.
    i32 backgroundW = topW > 0 ? topW * tilesCovering(content.width, topW) : content.width;
    i32 backgroundH = rightH > 0 ? rightH * tilesCovering(content.height, rightH) : content.height;
    const i32 formW = backgroundW + w(0) + w(2);
    i32 formH = backgroundH + h(0) + h(4);
    const i32 titleLeftH = m_titleBlobs[0] != QX_NONE ? g.blobHeight(m_titleBlobs[0]) : 0;
    // A title strip taller than the top corner hangs into the background, which grows by whole
    // left pieces: strip 34, corner 10 and left piece 16 leave 24 to cover, so two pieces add 32.
    if (titleLeftH > h(0)) {
      const i32 leftH = h(7);
      const i32 extra = leftH > 0 ? leftH * tilesCovering(titleLeftH - h(0), leftH) : titleLeftH - h(0);
      backgroundH += extra;
      formH += extra;
    }
    m_formRect.width = static_cast<i16>(formW);
    m_formRect.height = static_cast<i16>(formH);
    m_backgroundRect = QXRect{static_cast<i16>(m_formRect.x + (formW - backgroundW) / 2),
                              static_cast<i16>(m_formRect.y + h(0)), static_cast<i16>(backgroundW),
                              static_cast<i16>(backgroundH)};
    content.x = static_cast<i16>(m_formRect.x + (formW - content.width) / 2);
    // Centring shares out the height gained by rounding and by the title, half above the content
    // and half below.
    content.y = static_cast<i16>(m_backgroundRect.y + (backgroundH - content.height) / 2);
  }
  m_titleRect = QXRect{m_formRect.x, m_formRect.y, 0, 0};
  // A move by nothing, made for its side effects: it pulls the form back onto the screen, the
  // other rectangles with it, and marks it for redrawing.
  moveBy(0, 0, true);
}

// Sets the title's size and x but not its y, which comes from layout(). It reads content.x, so the
// content must already be in place.
void CQXFForm::calculateTitleSize() {
  if (!m_title || !m_fonts || !m_graphics) return;
  CQXFGraphics& g = *m_graphics;
  i32 titleW = m_fonts->textWidth(m_title->c_str(), m_titleFont);
  i32 titleH = m_fonts->getLineHeight(m_titleFont);
  if (m_frameBlobs[0] != QX_NONE) {
    titleH = std::max<i32>(titleH, g.blobHeight(m_frameBlobs[0]));
    if (m_titleBlobs[0] != QX_NONE) {
      const i32 leftW = g.blobWidth(m_titleBlobs[0]);
      const i32 n = leftW > 0 ? tilesCovering(titleW, leftW) : (titleW != 0 ? 2 : 1);
      // The left piece's width is the unit: text 35 wide with end pieces of 10 takes n = 4, giving
      // 10 * 5 + 10 = 60, so the strip is wider than the text.
      titleW = leftW * (n + 1) + g.blobWidth(m_titleBlobs[2]);
      titleH = std::max<i32>(titleH, g.blobHeight(m_titleBlobs[0]));
    }
  }
  m_titleRect.width = static_cast<i16>(titleW);
  m_titleRect.height = static_cast<i16>(titleH);
  m_titleRect.x = static_cast<i16>(content.x + (content.width - titleW) / 2);
}

// Shifts all four rectangles by the same amount, so their places relative to each other survive
// clamping. Sums are made in 32 bits and narrowed only when stored.
void CQXFForm::moveBy(i16 dxIn, i16 dyIn, bool clamp) {
  invalidate();
  i32 dx = dxIn, dy = dyIn;
  i32 fx = m_formRect.x + dx, fy = m_formRect.y + dy;
  if (clamp && m_graphics) {
    // Keeps one axis on the screen: back to 0 when before it, else pulled in by what sticks out.
    const auto keepOn = [](i32& position, i32& delta, i32 size, i32 screen) {
      // The delta is corrected along with the position, as the other rectangles move by it: from x
      // 10, a move of -15 gives position -5, which becomes position 0 and delta -10.
      if (position < 0) {
        delta -= position;
        position = 0;
      } else if (position + size > screen) {
        // Limited to the position itself, so a form larger than the screen stops at 0 and sticks
        // out at the far side: size 400 at 10 on a screen of 320 exceeds it by 90 but moves back
        // only 10.
        const i32 over = std::min(position + size - screen, position);
        position -= over;
        delta -= over;
      }
    };
    keepOn(fx, dx, m_formRect.width, m_graphics->screenWidth());
    keepOn(fy, dy, m_formRect.height, m_graphics->screenHeight());
  }
  m_formRect.x = static_cast<i16>(fx);
  m_formRect.y = static_cast<i16>(fy);
  for (QXRect* r : {&m_titleRect, &m_backgroundRect, &content}) {
    r->x = static_cast<i16>(r->x + dx);
    r->y = static_cast<i16>(r->y + dy);
  }
  invalidate();
}

// Centres the whole form, frame and title included, where layout() centres the content. A form
// larger than the screen gets a negative target, which the clamp turns into 0.
void CQXFForm::centreOnScreen() {
  if (!m_graphics) return;
  const i32 dx = (m_graphics->screenWidth() - m_formRect.width) / 2 - m_formRect.x;
  const i32 dy = (m_graphics->screenHeight() - m_formRect.height) / 2 - m_formRect.y;
  moveBy(static_cast<i16>(dx), static_cast<i16>(dy), true);
}

void CQXFForm::fitToGadgets() {
  // Needed before layout(), which overwrites m_formRect; the area the form leaves would otherwise
  // not be marked.
  invalidate();
  QXRect extent{0, 0, 0, 0};
  if (gadgetHandler) gadgetHandler->extent(&extent);
  // Measured from the content's top, so the gap above the first gadget is kept: an extent at y 8
  // with height 92 gives 100. The width is untouched, and without gadgets the height is 0.
  content.height = static_cast<i16>(extent.y + extent.height);
  layout();
  calculateTitleSize();
  invalidate();
}

void CQXFForm::setBackgroundColour(u16 colour) {
  m_backgroundColour = colour;
  invalidate();
}

void CQXFForm::setTitle(const QXChar* text) {
  if (text) m_title = QXString(text);
  else m_title.reset();
  // Without a title this returns at once and the old title rectangle stays; draw() tests m_title
  // before using it.
  calculateTitleSize();
}

void CQXFForm::setTitleFromString(u16 stringId) {
  const QXString text = QXFLoadText(m_resources, stringId);
  // A text that loads empty removes the title, whereas an empty string given straight to
  // setTitle() counts as one.
  setTitle(text.empty() ? nullptr : text.c_str());
}

namespace {

// Shifts a rectangle from content coordinates to the screen without clipping it: with content at
// 20, 30, one at 5, 5 lands at 25, 35, and one larger than the content reaches outside it.
QXRect toScreen(const QXRect& content, const QXRect& rect) {
  return QXRect{static_cast<i16>(rect.x + content.x), static_cast<i16>(rect.y + content.y), rect.width, rect.height};
}

}  // namespace

void CQXFForm::fillRectInContent(const QXRect& rect, u32 flags, u8 alpha, u16 colour) {
  if (m_graphics) m_graphics->fillRect(toScreen(content, rect), flags, alpha, colour);
}

// Only the destination is relative to the content; srcX and srcY are passed on unchanged.
void CQXFForm::blitRectInContent(const QXRect& rect, u16 planeId, i16 srcX, i16 srcY) {
  if (!m_graphics) return;
  const QXRect r = toScreen(content, rect);
  m_graphics->drawPlane(planeId, srcX, srcY, r.width, r.height, r.x, r.y);
}

void CQXFForm::outlineRectInContent(const QXRect& rect, i16 thickness, u8 alpha, u16 colour) {
  if (m_graphics) m_graphics->drawRectOutlineR(toScreen(content, rect), thickness, alpha, colour);
}

void CQXFForm::invalidateContentRect(const QXRect& rect) {
  if (m_graphics) m_graphics->invalidateRectR(toScreen(content, rect));
}

bool CQXFForm::isContentRectDirty(const QXRect& rect) const {
  return m_graphics && m_graphics->isRectDirtyR(toScreen(content, rect));
}
