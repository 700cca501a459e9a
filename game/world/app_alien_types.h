// The alien types: one bit each, so that one search asks for several.
#pragma once

#include <bit>

#include "base/qx_types.h"

enum AlienType : u32 {
  ALIEN_SWIMMER = 1,
  ALIEN_HUNTER = 2,
  ALIEN_GLUTTON = 4,
  ALIEN_LAUNCHER = 8,
  ALIEN_RAGER = 16,
  ALIEN_THROWER = 32,
  ALIEN_BILATERUS = 64,
  ALIEN_FINAL = 128,
  ALIEN_MINION = 256,
};
constexpr u32 ALIEN_ALL = 0x1FF;
constexpr u32 ALIEN_SEEKERS = 0x197;
constexpr u32 ALIEN_SHOOTERS = 0x28;
constexpr i32 ALIEN_KINDS = 9;

// The place of a type's bit, 0 to 8.
constexpr i32 AppAlienIndex(u32 type) { return std::countr_zero(type); }
