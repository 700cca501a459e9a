/*
 * Supplies the arithmetic, strip drawing, press state, text wrapping and text persistence that
 * gadget kinds build on. A cap strip goes from a record offset through QXFCapSetAt into a
 * QXFCapSet, which QXFCapStripWidth sizes and QXFDrawCapStrip draws. A text block has to be
 * measured before it is drawn, because draw reuses the lines, font and line height that measure
 * stored. Coordinates are summed in wider integers and clamped on the way back to i16.
 */
#include "framework/qxf_gadget_parts.h"

#include <algorithm>

#include "framework/qxf_events.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_record.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "base/qx_gadget_fields.h"
#include "base/qx_status.h"


i16 QXFAlignedX(i16 x, i16 width, u32 alignment) {
  if (alignment == 2) return QXClampToI16(x - width);
  if (alignment == 1) return QXClampToI16(x - width / 2);
  return x;
}

i16 QXFRoomBeside(i16 x, i16 contentWidth, u32 alignment) {
  if (alignment == 2) return x;
  // With a content width of 240, x = 100 leaves 100 to the left edge, while x = 180 leaves 240 -
  // 180 = 60 to the right one.
  if (alignment == 1 && x < contentWidth / 2) return x;
  return QXClampToI16(contentWidth - x);
}

QXFCapSet QXFCapSetAt(const QXFGadgetRecord& record, size_t offset) {
  using P = QXCapsParts;
  return QXFCapSet{record.u16At(QXGadgetPartAt<P>(offset, P::Left)), record.u16At(QXGadgetPartAt<P>(offset, P::Middle)),
                   record.u16At(QXGadgetPartAt<P>(offset, P::Right)), record.u8At(QXGadgetPartAt<P>(offset, P::Alpha))};
}

u32 QXFMiddleCount(i32 span, i16 middleWidth) {
  if (middleWidth <= 0 || span <= 0) return 0;
  return static_cast<u32>((span + middleWidth - 1) / middleWidth);
}

i16 QXFCapStripWidth(const CQXFGraphics& graphics, const QXFCapSet& set, i32 span) {
  const i16 middle = graphics.blobWidth(set.middle);
  const i64 middles = static_cast<i64>(QXFMiddleCount(span, middle)) * middle;
  return QXClampToI16(static_cast<i32>(std::min<i64>(
      graphics.blobWidth(set.left) + graphics.blobWidth(set.right) + middles, 32767)));
}

void QXFDrawCapStrip(CQXFGraphics& graphics, const QXFCapSet& set, i16 x, i16 y, i16 width, bool withRight,
                     u8 alpha) {
  if (set.left != QX_NONE) graphics.drawBlob(set.left, x, y, 0, alpha);
  if (!withRight || set.right == QX_NONE) return;
  const i32 rightX = x + width - graphics.blobWidth(set.right);
  const i16 step = graphics.blobWidth(set.middle);
  // A step of 0 would keep the loop from advancing. For x = 10, width = 50, caps of 8 and middles
  // of 10, rightX is 52 and middles start at 18, 28, 38 and 48; the last ends at 58, so the right
  // cap has to be drawn after it.
  if (set.middle != QX_NONE && step > 0) {
    for (i32 at = x + graphics.blobWidth(set.left); at < rightX; at += step) {
      graphics.drawBlob(set.middle, QXClampToI16(at), y, 0, alpha);
    }
  }
  graphics.drawBlob(set.right, QXClampToI16(rightX), y, 0, alpha);
}

QXFPress QXFPressTracker::onPen(u32 action, bool inside) {
  // The position is tested before the action, so even a pen-up outside cancels rather than fires.
  if (!inside) {
    if (!pressed) return QXFPress::Outside;
    pressed = 0;
    return QXFPress::Cancel;
  }
  if (action == QX_PEN_DOWN) {
    pressed = 1;
    return QXFPress::Down;
  }
  if (action == QX_PEN_UP && pressed) {
    pressed = 0;
    return QXFPress::Fire;
  }
  return QXFPress::Inside;
}

void QXFTextBlock::clear() {
  m_lines.clear();
  m_width = 0;
  m_height = 0;
}

void QXFTextBlock::measure(CQXFFontManager& fonts, const QXChar* text, u16 font, i16 width) {
  clear();
  m_font = font;
  m_lineHeight = fonts.getLineHeight(font);
  if (!text) return;
  i32 widest = 0;
  i32 height = 0;
  const QXChar* rest = text;
  for (i32 n = fonts.fitLine(rest, 0, width, font, false); n > 0; n = fonts.fitLine(rest, 0, width, font, false)) {
    m_lines.emplace_back(rest, static_cast<size_t>(n));
    widest = std::max<i32>(widest, fonts.textWidth(m_lines.back().c_str(), font));
    height += m_lineHeight;
    // n is above 0 here, so each pass moves forward; the skips below stop at the terminator.
    rest += n;
    while (*rest == u' ') ++rest;
    if (*rest == u'\n') ++rest;
  }
  m_width = QXClampToI16(widest);
  m_height = QXClampToI16(height);
}

void QXFTextBlock::draw(CQXFFontManager& fonts, i16 x, i16 y, i16 width, i16 bottom, i32 align, u8 alpha) const {
  i32 lineY = y;
  for (const QXString& text : m_lines) {
    fonts.drawText(text.c_str(), x, QXClampToI16(lineY), width, align, m_font, alpha);
    lineY += m_lineHeight;
    if (lineY > bottom) break;
  }
}

bool QXFStreamReads(const CQXFStateStream& stream) {
  return stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
}

u16 QXFStoredTextLength(const std::optional<QXString>& current) {
  // An empty text stores 1 for its terminator, which keeps it distinct from no text, stored as 0.
  // Texts past 65534 characters are cut to fit the u16.
  return current ? static_cast<u16>(std::min<size_t>(current->size() + 1, 0xFFFF)) : 0;
}

// When not reading, length must come from QXFStoredTextLength for the same current, because length
// - 1 characters are copied out of it. restored must be a different object from current, as it is
// emptied first.
i32 QXFSerialiseTextChars(CQXFStateStream& stream, u16 length, const std::optional<QXString>& current,
                          std::optional<QXString>* restored) {
  restored->reset();
  if (length == 0) return QX_OK;
  const bool reading = QXFStreamReads(stream);
  QXString buffer(length, u'\0');
  if (!reading) std::copy_n(current->begin(), length - 1, buffer.begin());
  const i32 status = CQXFStateStream::serialiseWideChars(stream, length, buffer.data(), 1);
  if (status < 0 || !reading) return status;
  buffer[length - 1] = 0;
  buffer.resize(std::char_traits<QXChar>::length(buffer.c_str()));
  *restored = std::move(buffer);
  return QX_OK;
}

i32 QXFSerialiseText(CQXFStateStream& stream, const std::optional<QXString>& current,
                     std::optional<QXString>* restored) {
  restored->reset();
  u16 length = QXFStreamReads(stream) ? 0 : QXFStoredTextLength(current);
  const i32 status = CQXFStateStream::serialiseInt16(stream, &length, 1, 1);
  if (status < 0 || length == 0) return status;
  return QXFSerialiseTextChars(stream, length, current, restored);
}
