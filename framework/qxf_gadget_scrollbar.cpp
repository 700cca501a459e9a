/*
 * Draws a vertical scroll bar, turns pen positions on it into scroll requests, and reads its blobs
 * and colours from a form record. The style has to be in place before measure, which derives the
 * geometry from the arrow blobs; draw, thumb, onPen and trackFirst then work from that geometry.
 * The bar itself remembers just the two arrow presses: the caller keeps the first row, applies the
 * pick from onPen and asks trackFirst for the new row on a Track pick.
 */
#include "framework/qxf_gadget_scrollbar.h"

#include <algorithm>

#include "framework/qxf_events.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "base/qx_gadget_fields.h"

void QXFDrawFramedBox(CQXFGraphics& graphics, const QXRect& rect, const QXFBoxStyle& style) {
  // The outline shares the rectangle's bounds, so filling second would cover the frame.
  graphics.fillArea(rect.x, rect.y, rect.width, rect.height, 0, style.fillAlpha, style.fillColour);
  graphics.drawRectOutline(rect.x, rect.y, rect.width, rect.height, 1, style.frameAlpha, style.frameColour);
}

QXFColourField QXFColourAt(const QXFGadgetRecord& record, size_t at) {
  using P = QXColourParts;
  return {record.u8At(QXGadgetPartAt<P>(at, P::Alpha)), record.colourAt(QXGadgetPartAt<P>(at, P::Rgb))};
}

QXFBoxStyle QXFBoxStyleAt(const QXFGadgetRecord& record, size_t frameAt, size_t fillAt) {
  const QXFColourField frame = QXFColourAt(record, frameAt);
  const QXFColourField fill = QXFColourAt(record, fillAt);
  return {frame.colour, frame.alpha, fill.colour, fill.alpha};
}

QXFScrollBarStyle QXFScrollBarStyleAt(const QXFGadgetRecord& record, size_t arrowsAt, size_t trackAt, size_t thumbAt) {
  using P = QXArrowsParts;
  QXFScrollBarStyle style;
  for (u8 i = 0; i < 4; ++i) style.arrows[i] = record.u16At(QXGadgetPartAt<P>(arrowsAt, static_cast<u8>(P::Up + i)));
  style.arrowAlpha = record.u8At(QXGadgetPartAt<P>(arrowsAt, P::Alpha));
  const QXFColourField track = QXFColourAt(record, trackAt);
  const QXFColourField thumb = QXFColourAt(record, thumbAt);
  style.trackAlpha = track.alpha;
  style.trackColour = track.colour;
  style.thumbAlpha = thumb.alpha;
  style.thumbColour = thumb.colour;
  return style;
}

void QXFScrollBar::measure(const CQXFGraphics& graphics, i16 boxWidth, i16 boxHeight) {
  width = graphics.blobWidth(style.arrows[QXF_ARROW_UP]);
  x = static_cast<i16>(boxWidth - width);
  trackTop = graphics.blobHeight(style.arrows[QXF_ARROW_UP]);
  trackBottom = static_cast<i16>(boxHeight - graphics.blobHeight(style.arrows[QXF_ARROW_DOWN]));
  // A 100 by 80 box with arrows 12 wide and 10 high gives x = 88 and a track from 10 to 70. Arrows
  // taller than the box together make this negative, which thumb and trackFirst reject.
  trackHeight = static_cast<i16>(trackBottom - trackTop);
}

void QXFScrollBar::clearGeometry() { x = trackTop = trackBottom = width = trackHeight = 0; }

// A track of 60 with 5 of 20 rows in view from row 10 gives an offset of 600 / 20 = 30 and a
// height of 300 / 20 = 15.
bool QXFScrollBar::thumb(u32 first, u32 visible, u32 count, i16* offset, i16* height) const {
  if (count == 0 || trackHeight <= 0) return false;
  const u32 track = static_cast<u32>(trackHeight);
  *offset = static_cast<i16>(static_cast<u64>(first) * track / count);
  *height = static_cast<i16>(std::min<u64>(static_cast<u64>(visible) * track / count, track));
  return true;
}

void QXFScrollBar::draw(CQXFGraphics& graphics, i16 left, i16 top, i16 boxHeight, u32 first, u32 visible,
                        u32 count) const {
  const i16 barX = static_cast<i16>(left + x);
  graphics.fillArea(barX, top, width, boxHeight, 0, style.trackAlpha, style.trackColour);
  i16 offset = 0, height = 0;
  if (thumb(first, visible, count, &offset, &height)) {
    graphics.fillArea(barX, static_cast<i16>(top + trackTop + offset), width, height, 0, style.thumbAlpha,
                      style.thumbColour);
  }
  graphics.drawBlob(style.arrows[upPressed ? QXF_ARROW_UP_PRESSED : QXF_ARROW_UP], barX, top, 0, style.arrowAlpha);
  graphics.drawBlob(style.arrows[downPressed ? QXF_ARROW_DOWN_PRESSED : QXF_ARROW_DOWN], barX,
                    static_cast<i16>(top + trackBottom), 0, style.arrowAlpha);
}

bool QXFScrollBar::release() {
  const bool held = upPressed || downPressed;
  upPressed = downPressed = 0;
  return held;
}

QXFScrollPick QXFScrollBar::onPen(u32 action, i16 y, bool* redraw) {
  // y == trackTop still counts as the up arrow. When the arrows leave no track, no y reaches the
  // branch below and the bar answers as arrows alone.
  const bool onUp = y <= trackTop;
  if (!onUp && y < trackBottom) {
    if (release()) *redraw = true;
    return QXFScrollPick::Track;
  }
  u8& mine = onUp ? upPressed : downPressed;
  u8& other = onUp ? downPressed : upPressed;
  if (other) {
    other = 0;
    *redraw = true;
  }
  if (action != QX_PEN_UP) {
    mine = 1;
    *redraw = true;
    return QXFScrollPick::Held;
  }
  if (!mine) return QXFScrollPick::None;
  mine = 0;
  *redraw = true;
  return onUp ? QXFScrollPick::Up : QXFScrollPick::Down;
}

u16 QXFScrollBar::trackFirst(i16 y, u32 visible, u32 count, u16 current) const {
  if (count == 0 || trackHeight <= 0) return current;
  const i32 thumbHeight = static_cast<i32>(static_cast<u64>(visible) * static_cast<u32>(trackHeight) / count);
  // Inverse of thumb: with trackTop = 10, a track of 60 and 5 of 20 rows in view, the thumb is 15
  // high, so y = 47 gives (47 - 7 - 10) * 20 / 60 = row 10.
  const i64 first = static_cast<i64>(y - thumbHeight / 2 - trackTop) * count / trackHeight;
  // The floor of 0 keeps the clamp's bounds in order when more rows fit than exist.
  const i64 last = std::max<i64>(0, static_cast<i64>(count) - visible);
  return static_cast<u16>(std::clamp<i64>(first, 0, last));
}
