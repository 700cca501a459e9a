// One entry of the screen-mode table that the application offers and the platform's mode choice reads.
#pragma once

#include "base/qx_types.h"

// Any device; -1: any device while the audio device reports kind 1 or 4; else a device model code.
constexpr i32 QX_MODE_ANY_DEVICE = 0;

struct QXFScreenMode {
  i16 modeId;  // graphics-mode id, also the screen type code the layout is chosen by
  u16 depth;   // bits per pixel
  u16 width;
  u16 height;
  i32 device;
};
