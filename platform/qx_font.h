// System fonts: 16 font slots, eight defaults in four sizes and two weights, selected into the drawing
// DC with a save-and-restore stack 16 deep.
#pragma once

#include "host/host_gdi.h"
#include "base/qx_types.h"

constexpr i32 QX_FONT_SLOTS = 16;
constexpr i32 QX_FONT_STACK_DEPTH = 16;

i32 QXStartFont();
i32 QXStopFont();
i32 QXStartFontHook();
i32 QXStopFontHook();
// Slots outside 0..15 are refused with -1.
i32 QXCreateFont(i32 slot, const QXChar* face, i32 height, i32 bold, i32 italic);
i32 QXCreateFontIndirect(i32 slot, const LOGFONT& font);
i32 QXDeleteFont(i32 slot);
i32 QXSetFont(i32 font);
i32 QXSwitchFont(i32 slot);
i32 QXRestoreFont();
i16 QXGetFontHeight();
// The font in a slot, none for an empty or invalid slot.
HFONT QXGetFont(i32 slot);
