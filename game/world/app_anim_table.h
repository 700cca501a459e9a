// The animation table: every animation of the game by row number, with its first blob, frame time,
// loop mode and frames.
#pragma once

#include <iterator>

#include "base/qx_types.h"

enum AnimLoopMode : u32 {
  ANIM_ONCE = 0,
  ANIM_PING_PONG = 1,
  ANIM_LOOP = 2,
  ANIM_HOLD = 3,
};

// Frame time of the rows whose caller sets it.
constexpr i8 ANIM_CALLER_TIME = -1;
constexpr i32 ANIM_ROW_OFFSETS = 16;

// An offset k > 0 is blob base + k - 1, k < 0 is blob base - k - 1 mirrored; the list ends at the first 0.
struct AnimDef {
  i16 baseBlob;
  i8 frameTime;
  u32 loopMode;
  i8 offsets[ANIM_ROW_OFFSETS];
};

// Made from game/data/animations.txt, whose names app_anim_names.h gives the rows.
inline constexpr AnimDef AnimDefTable[] = {
#include "app_anim_table.inc"
};
inline constexpr i32 ANIM_ROW_COUNT = static_cast<i32>(std::size(AnimDefTable));
