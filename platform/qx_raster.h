// RGB 5-6-5 raster operations: fills, gradients and copies that write plane pixels directly.
// Alpha runs 0 (invisible) to 256 (opaque); flag 0x4000 adds instead of blending. Rectangles are
// (x0, y0, x1, y1) with exclusive right and bottom edges, clipped here to the drawing plane.
#pragma once

#include "platform/qx_plane.h"
#include "base/qx_types.h"

constexpr u16 QX_RASTER_ADDITIVE = 0x4000;
constexpr i32 QX_ALPHA_OPAQUE = 256;

// The spread form holds blue in bits 0-4, red in 11-15 and green in 21-26, with guard bits above each.
constexpr u32 QX_SPREAD_MASK = 0x07E0F81Fu;
constexpr u32 QXSpread565(u16 p) { return (p | (static_cast<u32>(p) << 16)) & QX_SPREAD_MASK; }
constexpr u16 QXNarrow565(u32 w) {
  w &= QX_SPREAD_MASK;
  return static_cast<u16>((w | (w >> 16)) & 0xFFFF);
}
// Blend and add on spread words: d + floor((c - d) a / 32) with a = 0..32, and d + add with each
// channel saturated through its guard bit.
constexpr u16 QXBlendSpread(u32 dw, u32 cw, u32 a) { return QXNarrow565(dw + (((cw - dw) * a) >> 5)); }
constexpr u16 QXAddSpread(u32 dw, u32 add) {
  const u32 w = dw + add;
  // Each set guard bit fills its channel; without branches, so that the loops vectorise.
  const u32 saturate = ((w >> 5) & 1u) * 0x1Fu | ((w >> 16) & 1u) * 0xF800u | ((w >> 27) & 1u) * 0x07E00000u;
  return QXNarrow565(w | saturate);
}
constexpr u16 QXMake565(u32 r5, u32 g6, u32 b5) { return static_cast<u16>((r5 << 11) | (g6 << 5) | b5); }
// The spread words' results worked out channel by channel, (d (2^shift - a) + c a) >> shift, which
// loops over pixels vectorise. For a of 0 .. 2^shift they are the same: each channel's sum stays in
// its field, and what the spread shift carries down from a channel lands in the guard bits below it.
constexpr u16 QXMix565(u16 d, u16 c, u32 a, u32 shift) {
  // Every product and sum fits 16 bits: 16-bit lanes, eight pixels to a vector.
  const u16 w = static_cast<u16>(a), keep = static_cast<u16>((1u << shift) - a);
  const auto mix = [w, keep, shift](u32 dc, u32 cc) {
    return static_cast<u16>(static_cast<u16>(static_cast<u16>(dc * keep) + static_cast<u16>(cc * w)) >> shift);
  };
  return QXMake565(mix(d >> 11, c >> 11), mix((d >> 5) & 63u, (c >> 5) & 63u), mix(d & 31u, c & 31u));
}
constexpr u16 QXBlend565(u16 d, u16 c, u32 a) {
  return a <= 32 ? QXMix565(d, c, a, 5) : QXBlendSpread(QXSpread565(d), QXSpread565(c), a);
}
// min(max, d + floor(c a / 16)) per channel, a = 0..16; like the blend, channel by channel in that range.
constexpr u16 QXAddLanes565(u16 d, u16 c, u32 a) {
  const u16 w = static_cast<u16>(a);
  const auto add = [w](u32 dc, u32 cc, u16 max) {
    const u16 sum = static_cast<u16>(dc + static_cast<u16>(static_cast<u16>(cc * w) >> 4));
    return sum < max ? sum : max;
  };
  return QXMake565(add(d >> 11, c >> 11, 31), add((d >> 5) & 63u, (c >> 5) & 63u, 63), add(d & 31u, c & 31u, 31));
}
constexpr u16 QXAdd565(u16 d, u16 c, u32 a) {
  return a <= 16 ? QXAddLanes565(d, c, a) : QXAddSpread(QXSpread565(d), (QXSpread565(c) * a) >> 4);
}
// An 8-bit colour channel computed in 32 bits, held to 0..255.
constexpr u8 QXClampChannel(i32 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }

void QXLLFill16BPP(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour, u16 flags, i32 alpha);
void QXGradientFillRect16(i32 x0, i32 y0, i32 x1, i32 y1, u16 topColour, u16 bottomColour, u16 flags, i32 alpha);
void QXAddPixel16(u16* pixel, u16 colour, i32 alpha);
void QXCopyPlane16(const QXPlane* src, QXPlane* dst, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX, i16 dstY);
void QXCopyPlane16Tinted(const QXPlane* src, QXPlane* dst, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX,
                         i16 dstY, i32 dr, i32 dg, i32 db);
// 8-bit planes: rows 2 x pitch bytes apart.
void QXCopyPlane8Mapped(const QXPlane* src, QXPlane* dst, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX,
                        i16 dstY, const u8* map);
void QXSplitRGB565(u16 pixel, u8& r, u8& g, u8& b);
// which = 0 the image, 1 the mask.
void QXFillPlane16(u16 value, int which);
void QXFillPlane8(u8 value);
void QXLLFill8BPP(i32 x0, i32 y0, i32 x1, i32 y1, u8 value);

// Rectangle utilities.
bool QXPointInRect(i16 x, i16 y, const QXRect& rect);
void QXSetRect(QXRect& rect, i16 x, i16 y, i16 width, i16 height);
void QXIntersectRect(const QXRect& a, const QXRect& b, QXRect& out);
void QXCopyRect(const QXRect& src, QXRect& dst);

// Copies a string resource into a buffer of 1024 16-bit units.
i32 QXCopyStringResource1024(QXChar* buffer, u16 stringId);
