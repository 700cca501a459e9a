// The vertical scroll bar of the list, the table, the scroll text and the spinner's drop-down: an up
// arrow blob at the top, a down arrow blob at the bottom, a filled track between them over the box's
// whole height and a thumb whose place and height show the rows in view. Also the framed filled box
// those gadgets stand in.
#pragma once

#include "platform/qx_plane.h"
#include "base/qx_types.h"

class CQXFGraphics;
struct QXFGadgetRecord;

// A one-pixel frame round a filled rectangle.
struct QXFBoxStyle {
  u16 frameColour = 0;
  u8 frameAlpha = 255;
  u16 fillColour = 0;
  u8 fillAlpha = 255;
};

// Fills the rectangle, then frames it one pixel thick.
void QXFDrawFramedBox(CQXFGraphics& graphics, const QXRect& rect, const QXFBoxStyle& style);

// A colour field of a form record: its alpha and its colour.
struct QXFColourField {
  u8 alpha = 255;
  u16 colour = 0;
};
QXFColourField QXFColourAt(const QXFGadgetRecord& record, size_t at);

// A box as form records store it: the frame's and the fill's colour fields at their offsets.
QXFBoxStyle QXFBoxStyleAt(const QXFGadgetRecord& record, size_t frameAt, size_t fillAt);

enum : u32 { QXF_ARROW_UP = 0, QXF_ARROW_UP_PRESSED = 1, QXF_ARROW_DOWN = 2, QXF_ARROW_DOWN_PRESSED = 3 };

struct QXFScrollBarStyle {
  u16 arrows[4] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE};  // up, up pressed, down, down pressed
  u8 arrowAlpha = 255;
  u16 trackColour = 0;
  u8 trackAlpha = 255;
  u16 thumbColour = 0;
  u8 thumbAlpha = 255;
};

// A scroll bar as form records store it: the arrows field, then the track's and the thumb's colour
// fields, at their offsets.
QXFScrollBarStyle QXFScrollBarStyleAt(const QXFGadgetRecord& record, size_t arrowsAt, size_t trackAt, size_t thumbAt);

// What a pen action on the bar asks of the view.
enum class QXFScrollPick : u8 {
  None,   // nothing to scroll (a release where nothing was held)
  Held,   // an arrow is held now
  Up,     // the up arrow was released on itself: one row up
  Down,   // the down arrow likewise: one row down
  Track,  // the track: the view moves to trackFirst
};

struct QXFScrollBar {
  QXFScrollBarStyle style;
  // Geometry relative to the box: the bar's left edge and width, the track between the arrows.
  i16 x = 0;
  i16 trackTop = 0;
  i16 trackBottom = 0;
  i16 width = 0;
  i16 trackHeight = 0;
  u8 upPressed = 0;
  u8 downPressed = 0;

  // The bar at the right edge of a box of that size, as wide as the up arrow.
  void measure(const CQXFGraphics& graphics, i16 boxWidth, i16 boxHeight);
  void clearGeometry();

  // The thumb for `visible` of `count` rows from `first`: its offset in the track and its height (at
  // most the track's). False when there is nothing to show (no rows, or arrows that leave no track).
  bool thumb(u32 first, u32 visible, u32 count, i16* offset, i16* height) const;
  // The track over the whole box height, the thumb, then the arrows (pressed blobs while held).
  void draw(CQXFGraphics& graphics, i16 left, i16 top, i16 boxHeight, u32 first, u32 visible, u32 count) const;

  // Releases both arrows; true when one was held.
  bool release();
  // A pen action at y (relative to the box's top) on the bar. An arrow is held by any action but the
  // pen-up, and asks for its step on the pen-up over itself; the pen moving to the other arrow or to
  // the track lets a held arrow go. `redraw` is set when a press changed.
  QXFScrollPick onPen(u32 action, i16 y, bool* redraw);
  // The first row that centres the thumb on y (relative to the box's top), clamped to
  // 0 .. count - visible; `current` when the track has no length or there are no rows.
  u16 trackFirst(i16 y, u32 visible, u32 count, u16 current) const;
};
