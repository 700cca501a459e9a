/*
 * Keeps a table of GDI fonts by slot and selects them into the draw DC. QXStartFont must run
 * first, since it allocates the slots and fills the first eight with defaults. QXSetFont pushes
 * the font it displaces on a small stack, and QXRestoreFont pops it back.
 */
#include "platform/qx_font.h"

#include <iterator>
#include <memory>
#include <new>

#include "platform/qx_plane.h"
#include "platform/qx_screen.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

struct FontState {
  std::unique_ptr<HFONT[]> slots;
  HFONT stack[QX_FONT_STACK_DEPTH] = {};
  i32 depth = 0;
};

FontState f;

struct DefaultFont {
  i32 height;
  bool bold;
};
// Slots 4 to 7 repeat slots 0 to 3 at twice the height; QXSetFont relies on that order.
constexpr DefaultFont kDefaults[8] = {{14, false}, {14, true}, {18, false}, {18, true},
                                      {28, false}, {28, true}, {36, false}, {36, true}};
constexpr QXChar kDefaultFace[] = u"Tahoma";

bool ValidSlot(i32 slot) { return slot >= 0 && slot < QX_FONT_SLOTS; }

void Select(HFONT font) {
  if (HDC dc = QXGetDrawDC(); dc && font) SelectObject(dc, font);
}

}  // namespace

i32 QXStartFont() {
  QXStopFont();
  // The trailing parentheses zero the array, so QXDeleteFont sees unused slots as null.
  f.slots.reset(new (std::nothrow) HFONT[QX_FONT_SLOTS]());
  if (!f.slots) return QX_ERR_NO_MEMORY;
  f.depth = 0;
  QXTrace(0, "QXStartFont: creating %d fonts, sizeof %ld", static_cast<int>(std::size(kDefaults)),
          static_cast<long>(sizeof(HFONT)));
  for (i32 i = 0; i < static_cast<i32>(std::size(kDefaults)); ++i) {
    QXCreateFont(i, kDefaultFace, kDefaults[i].height, kDefaults[i].bold, 0);
  }
  return QX_OK;
}

i32 QXStopFont() {
  if (f.slots) {
    // The array holds raw handles, so each font must be deleted before the array goes.
    for (i32 i = 0; i < QX_FONT_SLOTS; ++i) QXDeleteFont(i);
    f.slots.reset();
  }
  f = FontState{};
  return QX_OK;
}

i32 QXStartFontHook() { return QX_OK; }
i32 QXStopFontHook() { return QX_OK; }

i32 QXCreateFont(i32 slot, const QXChar* face, i32 height, i32 bold, i32 italic) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = bold ? FW_BOLD : 0;
  lf.lfItalic = italic ? 1 : 0;
  // At most 31 characters of the face name, always terminated.
  for (i32 i = 0; face && i < LF_FACESIZE - 1 && face[i] != 0; ++i) lf.lfFaceName[i] = face[i];
  return QXCreateFontIndirect(slot, lf);
}

i32 QXCreateFontIndirect(i32 slot, const LOGFONT& font) {
  if (!f.slots || !ValidSlot(slot)) return QX_ERR_GENERAL;
  QXDeleteFont(slot);
  f.slots[slot] = CreateFontIndirect(&font);
  return QX_OK;
}

i32 QXDeleteFont(i32 slot) {
  if (!f.slots || !ValidSlot(slot)) return QX_ERR_GENERAL;
  HFONT font = f.slots[slot];
  if (!font) return QX_OK;
  // A deleted font saved on the stack would come back as a dangling handle.
  for (HFONT& saved : f.stack) {
    if (saved == font) saved = nullptr;
  }
  DeleteObject(font);
  f.slots[slot] = nullptr;
  return QX_OK;
}

i32 QXSetFont(i32 font) {
  // On a screen wider than 320, font 1 becomes slot 5: bold 28 instead of bold 14.
  const i32 slot = QXGetScreenWidth() > 320 ? font + 4 : font;
  if (!f.slots || !ValidSlot(slot)) return QX_ERR_GENERAL;
  HDC dc = QXGetDrawDC();
  HFONT chosen = f.slots[slot];
  HGDIOBJ previous = (dc && chosen) ? SelectObject(dc, chosen) : nullptr;
  if (f.depth >= QX_FONT_STACK_DEPTH) return QX_ERR_GENERAL;
  // A null is pushed when nothing was selected, so each successful call still pairs with one
  // QXRestoreFont.
  f.stack[f.depth++] = previous;
  return QX_OK;
}

// Takes the slot as given, without the wide-screen shift, and leaves the stack alone, so a later
// QXRestoreFont undoes the last QXSetFont.
i32 QXSwitchFont(i32 slot) {
  if (f.slots && ValidSlot(slot)) Select(f.slots[slot]);
  return QX_OK;
}

i32 QXRestoreFont() {
  if (f.depth > 0) Select(f.stack[--f.depth]);
  return QX_OK;
}

i16 QXGetFontHeight() {
  SIZE extent{};
  // Measures whichever font is selected now; without a DC the height is 0.
  if (HDC dc = QXGetDrawDC()) GetTextExtentPoint32(dc, u"*", 1, &extent);
  return static_cast<i16>(extent.cy);
}

HFONT QXGetFont(i32 slot) { return f.slots && ValidSlot(slot) ? f.slots[slot] : nullptr; }
