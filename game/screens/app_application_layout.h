// The game's two tables of screen values: the square one for the 240 x 240 screen (type 67) and the
// wide one for the 320 x 240 screen (type 69).
#pragma once

#include "base/qx_types.h"

constexpr size_t APP_LAYOUT_ENTRIES = 392;

extern const i16 kAppLayoutSquare[APP_LAYOUT_ENTRIES];
extern const i16 kAppLayoutWide[APP_LAYOUT_ENTRIES];
