// The game's two tables of screen values: the square one for the 240 x 240 screen (type 67) and the
// wide one for the 320 x 240 screen (type 69).
#pragma once

#include <array>

#include "base/qx_types.h"

constexpr size_t APP_LAYOUT_ENTRIES = 392;
using AppLayout = std::array<i16, APP_LAYOUT_ENTRIES>;

extern const AppLayout kAppLayoutSquare;
extern const AppLayout kAppLayoutWide;
