// Planes drawn into the drawing plane rotated about their centre, scaled, or both, and glow planes made
// from a plane's shape. Integer only: angles index a 256-step table of sines and cosines x 256.
#pragma once

#include <memory>

#include "platform/qx_plane.h"
#include "base/qx_types.h"

// Flags of the rotated drawing.
constexpr u16 QX_ROTATE_NO_MASK = 0x8000;
constexpr u16 QX_ROTATE_ADDITIVE = 0x4000;

struct QXAngleEntry {
  i16 sine;          // trunc(256 sin a)
  i16 negCosine;     // trunc(-256 cos a): the cosine is its negation
};
// Entry i is the angle 2 pi i / 256; increasing indexes turn clockwise with y pointing down.
extern const QXAngleEntry QXAngleTable[256];

i32 QXDrawRotatedPlanePtr(const QXPlane* plane, i16 x, i16 y, i16 angle, i16 sine, i16 cosine, i32 alpha, u16 flags);
i32 QXDrawRotatedPlane(u16 id, i16 x, i16 y, i16 angle, i32 alpha, bool additive);
// Items of 20 bytes: i32 plane id (0x4000 ignores the mask), i32 x, i32 y, i16 angle, six further bytes.
i32 QXDrawRotatedPlanes(i32 count, const u8* items, i32 alpha, bool additive);
i32 QXDrawPlaneScaled(u16 id, i16 x, i16 y, i32 scale);
i32 QXDrawPlaneRotoZoom(u16 id, i16 x, i16 y, i16 angle, i32 zoom);
// A new plane record of (width + 2 radius) x (height + 2 radius) with image and mask; none on failure.
// The caller owns the record's bitmaps.
std::unique_ptr<QXPlane> QXCreateGlowPlane(const QXPlane* plane, i16 srcX, i16 srcY, i16 width, i16 height, i16 radius,
                           COLORREF colour, i32 lowPercent, i32 highPercent);
