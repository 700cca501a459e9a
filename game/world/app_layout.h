// The game's two tables of screen values: the square one for the 240 x 240 screen (type 67) and the
// wide one for the 320 x 240 screen (type 69); and the choice of one, with its scalers, for a screen type.
#pragma once

#include <array>
#include <span>

#include "base/qx_types.h"

class CQXFApplication;

// Screen type codes of the game's two screens.
constexpr u16 APP_SCREEN_SQUARE = 67;
constexpr u16 APP_SCREEN_WIDE = 69;

constexpr size_t APP_LAYOUT_ENTRIES = 392;
using AppLayout = std::array<i16, APP_LAYOUT_ENTRIES>;

extern const AppLayout kAppLayoutSquare;
extern const AppLayout kAppLayoutWide;

// Installs the screen type's scalers in the application and answers its table; a type without a table
// gets the factor 128 and no table.
std::span<const i16> AppSelectLayout(CQXFApplication& application, u16 screenType);
