// Pieces the gadget kinds share: placement by alignment, the width a form leaves beside a position,
// strips of left cap, middles and right cap, the choice among a kind's skins, press tracking over a
// rectangle, wrapped text blocks drawn with the breaks their measuring found, and an owned text kept in
// saved state.
#pragma once

#include <optional>
#include <vector>

#include "framework/qxf_events.h"
#include "platform/qx_plane.h"
#include "base/qx_types.h"

class CQXFGraphics;
class CQXFFontManager;
class CQXFStateStream;
struct QXFGadgetRecord;

// The left edge of a rectangle of the width placed at x: x for alignment 0, x - width for 2, and
// x - width / 2 (truncating toward zero) for 1.
i16 QXFAlignedX(i16 x, i16 width, u32 alignment);

// The room a form of content width `contentWidth` leaves at x: to the right edge for alignment 0, to
// the left edge for 2, to the nearer edge for 1 (kinds that centre on x double it).
i16 QXFRoomBeside(i16 x, i16 contentWidth, u32 alignment);

// One skin of a strip: left cap, middle and right cap blobs (0xFFFF = none) and their alpha.
struct QXFCapSet {
  u16 left = QX_NONE;
  u16 middle = QX_NONE;
  u16 right = QX_NONE;
  u8 alpha = 255;
};

// A skin as a gadget record stores it: three blob ids (left, middle, right) and an alpha byte.
QXFCapSet QXFCapSetAt(const QXFGadgetRecord& record, size_t offset);

// How many middles of the width cover `span` pixels: rounded up; none when the middle has no width.
u32 QXFMiddleCount(i32 span, i16 middleWidth);

// Left cap + right cap + the middles that cover `span` (none without a middle of some width).
i16 QXFCapStripWidth(const CQXFGraphics& graphics, const QXFCapSet& set, i32 span);

// Draws the strip filling [x, x + width): the left cap at x, the right cap ending at x + width, middles
// from the left cap's end on while they start left of the right cap (the last may run under it).
// Without `withRight` only the left cap is drawn. A middle of no width is skipped.
void QXFDrawCapStrip(CQXFGraphics& graphics, const QXFCapSet& set, i16 x, i16 y, i16 width, bool withRight,
                     u8 alpha);

// The skin a gadget shows: pressed when pressed and it has a pressed skin, else focused when focused
// and it has a focused skin, else normal.
enum QXFSkin : u32 { QXF_SKIN_NORMAL = 0, QXF_SKIN_PRESSED = 1, QXF_SKIN_FOCUSED = 2 };
inline QXFSkin QXFPickSkin(bool pressed, bool hasPressed, bool focused, bool hasFocused) {
  if (pressed && hasPressed) return QXF_SKIN_PRESSED;
  if (focused && hasFocused) return QXF_SKIN_FOCUSED;
  return QXF_SKIN_NORMAL;
}

// What a pen action did to a press: a press starts on a pen-down inside, fires on the pen-up inside,
// and is cancelled by any action outside (coming back does not renew it).
enum class QXFPress : u8 {
  Down,     // pen-down inside: pressed now
  Fire,     // pen-up inside while pressed: released, the gadget activates
  Inside,   // any other action inside
  Cancel,   // outside while pressed: released without activating
  Outside,  // outside, nothing pressed
};

struct QXFPressTracker {
  u8 pressed = 0;
  QXFPress onPen(u32 action, bool inside);
  QXFPress onPen(u32 action, const QXRect& rect, i16 x, i16 y) { return onPen(action, QXFPenInside(rect, x, y)); }
};

// A text broken into lines once, at one width in one font, by the rules of the font manager's
// measureWrapped (break after the last space that fits, skip the spaces at a break and one newline; a
// line that fits nothing ends the text). It keeps its own copy of every line, so drawing needs no buffer
// of its own and always shows exactly the lines that were measured.
class QXFTextBlock {
 public:
  void measure(CQXFFontManager& fonts, const QXChar* text, u16 font, i16 width);
  void clear();

  bool empty() const { return m_lines.empty(); }
  size_t lineCount() const { return m_lines.size(); }
  const QXString& line(size_t index) const { return m_lines[index]; }
  i16 width() const { return m_width; }    // of the widest line
  i16 height() const { return m_height; }  // the lines' heights together

  // Draws the lines from the top y down, each in [x, x + width) with the alignment; the first line is
  // always drawn, a further one only while its top is not below `bottom`.
  void draw(CQXFFontManager& fonts, i16 x, i16 y, i16 width, i16 bottom, i32 align, u8 alpha) const;

 private:
  std::vector<QXString> m_lines;
  i16 m_width = 0;
  i16 m_height = 0;
  i16 m_lineHeight = 0;
  u16 m_font = QX_NONE;
};

// An owned text in saved state, stream version 1: its length in characters with the terminator (0 for
// none) and, when not 0, its characters. Reading goes into a temporary whose last character is forced
// to a terminator, so a damaged record can neither overrun nor alias the current text; `restored` gets
// the text read, and stays empty when the stored length is 0 (the current text is kept). Counting and
// writing leave `restored` empty. Returns the stream's first negative status.
i32 QXFSerialiseText(CQXFStateStream& stream, const std::optional<QXString>& current,
                     std::optional<QXString>* restored);

// The two halves of it, for a kind that stores other fields between the length and the characters:
// the length to store for the current text, and the `length` characters (nothing when 0).
u16 QXFStoredTextLength(const std::optional<QXString>& current);
i32 QXFSerialiseTextChars(CQXFStateStream& stream, u16 length, const std::optional<QXString>& current,
                          std::optional<QXString>* restored);

// Whether the stream reads (from a record or memory).
bool QXFStreamReads(const CQXFStateStream& stream);
