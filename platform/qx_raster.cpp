#include "platform/qx_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/qx_resource.h"
#include "platform/qx_wide.h"

namespace {

struct Target {
  u16* bits = nullptr;
  i32 pitch = 0;
};

// Clips (x0, y0, x1, y1) to the drawing plane; no target when nothing is left to draw.
Target ClipToDrawPlane(i32& x0, i32& y0, i32& x1, i32& y1) {
  const QXPlane* plane = QXGetDrawPlane();
  u16* bits = QXGetPlaneBits(plane, 0);
  if (!bits) return {};
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min<i32>(x1, plane->width);
  y1 = std::min<i32>(y1, plane->height);
  if (x0 >= x1 || y0 >= y1) return {};
  return {bits, plane->pitch};
}

// An opaque run of pixels. Long runs go as one string store where the processor has it: it writes
// whole lines without reading them first, and four times the bytes a cycle that 16-byte stores do.
void FillPixels(u16* p, size_t count, u16 colour) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (count >= 64) {
    asm volatile("rep stosw" : "+D"(p), "+c"(count) : "a"(colour) : "memory");
    return;
  }
#endif
  std::fill_n(p, count, colour);
}

#ifdef QX_WIDE_SPANS
// A row blended with the colour as below, 32 pixels at a time, the last ones under a mask.
QX_WIDE void BlendRowWide(u16* p, i32 count, u16 colour, u32 a) {
  const QXLanes c = QXSplatLanes(colour);
  for (i32 i = 0; i < count; i += 32) {
    const __mmask32 lanes = count - i >= 32 ? ~0u : (1u << (count - i)) - 1;
    _mm512_mask_storeu_epi16(p + i, lanes, QXMix565Lanes(_mm512_maskz_loadu_epi16(lanes, p + i), c, a));
  }
}
#endif

// Rows blended with the colour, whose channels are already weighted: ar = red * a and so on, keep = 32 - a.
[[gnu::always_inline]] inline void BlendRows(u16* row, i32 pitch, i32 count, i32 rows, u32 keep, u32 ar, u32 ag,
                                             u32 ab) {
  for (i32 y = 0; y < rows; ++y, row += pitch) {
    for (i32 i = 0; i < count; ++i) {
      const u16 d = row[i];
      row[i] = QXMake565(((d >> 11) * keep + ar) >> 5, (((d >> 5) & 63u) * keep + ag) >> 5, ((d & 31u) * keep + ab) >> 5);
    }
  }
}

#ifdef __x86_64__
// The same loop on the processor's 256-bit vectors where it has them: twice the pixels a step of the
// compiler's default ones, the same integer sums.
[[gnu::target("avx2")]] void BlendRowsAvx2(u16* row, i32 pitch, i32 count, i32 rows, u32 keep, u32 ar, u32 ag, u32 ab) {
  BlendRows(row, pitch, count, rows, keep, ar, ag, ab);
}

bool Avx2Supported() {
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return supported;
}
#endif

// A column blended with the colour, a = 1..32. Eight pixels of it at a time go into one vector, their
// channels weighted as a row's are; the rest on spread words, one multiply for the three channels, no
// channel's sum reaching the next. Both give the per-channel sums.
void BlendColumn(u16* p, i32 pitch, i32 rows, u16 colour, u32 a) {
  const u32 keep = 32 - a;
  i32 y = 0;
#ifdef __SSE2__
  const __m128i k = _mm_set1_epi16(static_cast<i16>(keep));
  const __m128i ar = _mm_set1_epi16(static_cast<i16>((colour >> 11) * a));
  const __m128i ag = _mm_set1_epi16(static_cast<i16>(((colour >> 5) & 63u) * a));
  const __m128i ab = _mm_set1_epi16(static_cast<i16>((colour & 31u) * a));
  const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
  for (; y + 8 <= rows; y += 8, p += 8 * static_cast<ptrdiff_t>(pitch)) {
    const ptrdiff_t q = pitch;
    const __m128i d = _mm_setr_epi16(static_cast<i16>(p[0]), static_cast<i16>(p[q]), static_cast<i16>(p[2 * q]),
                                     static_cast<i16>(p[3 * q]), static_cast<i16>(p[4 * q]), static_cast<i16>(p[5 * q]),
                                     static_cast<i16>(p[6 * q]), static_cast<i16>(p[7 * q]));
    const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 11), k), ar), 5);
    const __m128i g =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), low6), k), ag), 5);
    const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, low5), k), ab), 5);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
    p[0] = static_cast<u16>(_mm_extract_epi16(out, 0));
    p[q] = static_cast<u16>(_mm_extract_epi16(out, 1));
    p[2 * q] = static_cast<u16>(_mm_extract_epi16(out, 2));
    p[3 * q] = static_cast<u16>(_mm_extract_epi16(out, 3));
    p[4 * q] = static_cast<u16>(_mm_extract_epi16(out, 4));
    p[5 * q] = static_cast<u16>(_mm_extract_epi16(out, 5));
    p[6 * q] = static_cast<u16>(_mm_extract_epi16(out, 6));
    p[7 * q] = static_cast<u16>(_mm_extract_epi16(out, 7));
  }
#endif
  const u32 c = QXSpread565(colour) * a;
  for (; y < rows; ++y, p += pitch) *p = QXNarrow565((QXSpread565(*p) * keep + c) >> 5);
}

// Rows of a fill: additive, opaque or blended. The colour's part of each channel is worked out once,
// and the loops over the row vectorise.
void FillRows(u16* row, i32 pitch, i32 count, i32 rows, u16 colour, u16 flags, i32 alpha) {
  auto each = [&](auto pixel) {
    // A line one pixel wide goes down its column without a row loop's setting up.
    if (count == 1) {
      for (i32 y = 0; y < rows; ++y, row += pitch) *row = pixel(*row);
      return;
    }
    for (i32 y = 0; y < rows; ++y, row += pitch)
      for (i32 i = 0; i < count; ++i) row[i] = pixel(row[i]);
  };
  const u32 cr = colour >> 11, cg = (colour >> 5) & 63u, cb = colour & 31u;
  if (flags & QX_RASTER_ADDITIVE) {
    const u32 a = static_cast<u32>(alpha) >> 4;
    if (a > 16) {
      each([colour, a](u16 d) { return QXAdd565(d, colour, a); });
      return;
    }
    const u32 ar = (cr * a) >> 4, ag = (cg * a) >> 4, ab = (cb * a) >> 4;
    each([ar, ag, ab](u16 d) {
      const u32 r = (d >> 11) + ar, g = ((d >> 5) & 63u) + ag, b = (d & 31u) + ab;
      return QXMake565(r < 31 ? r : 31, g < 63 ? g : 63, b < 31 ? b : 31);
    });
  } else if (alpha == QX_ALPHA_OPAQUE) {
    // Whole rows of the plane lie back to back: one run.
    if (count == pitch) {
      FillPixels(row, static_cast<size_t>(count) * static_cast<size_t>(rows), colour);
      return;
    }
    for (i32 y = 0; y < rows; ++y, row += pitch) FillPixels(row, static_cast<size_t>(count), colour);
  } else {
    const u32 a = static_cast<u32>(alpha) >> 3;
    if (a == 0) return;
    if (a > 32) {
      each([colour, a](u16 d) { return QXBlend565(d, colour, a); });
      return;
    }
    const u32 keep = 32 - a, ar = cr * a, ag = cg * a, ab = cb * a;
    if (count == 1) {
      BlendColumn(row, pitch, rows, colour, a);
      return;
    }
#ifdef QX_WIDE_SPANS
    if (qxWideDrawing) {
      for (i32 y = 0; y < rows; ++y, row += pitch) BlendRowWide(row, count, colour, a);
      return;
    }
#endif
#ifdef __x86_64__
    if (Avx2Supported()) {
      BlendRowsAvx2(row, pitch, count, rows, keep, ar, ag, ab);
      return;
    }
#endif
    BlendRows(row, pitch, count, rows, keep, ar, ag, ab);
  }
}

// Clips a copy between two planes; false when there is nothing to copy.
bool ClipPlanes(const QXPlane* src, const QXPlane* dst, i16& srcX, i16& srcY, i16& width, i16& height, i16& dstX,
                i16& dstY) {
  if (!src || !dst || !src->image || !dst->image) return false;
  if (QXClipCopy(*src, *dst, srcX, srcY, dstX, dstY, width, height) == 0) return false;
  return width > 0 && height > 0;
}

}  // namespace

void QXLLFill16BPP(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour, u16 flags, i32 alpha) {
  const Target t = ClipToDrawPlane(x0, y0, x1, y1);
  if (!t.bits) return;
  FillRows(t.bits + static_cast<size_t>(y0) * t.pitch + x0, t.pitch, x1 - x0, y1 - y0, colour, flags, alpha);
}

void QXGradientFillRect16(i32 x0, i32 y0, i32 x1, i32 y1, u16 topColour, u16 bottomColour, u16 flags, i32 alpha) {
  const i32 top = y0;
  const i32 n = y1 == y0 ? 1 : y1 - y0;
  const Target t = ClipToDrawPlane(x0, y0, x1, y1);
  if (!t.bits) return;
  const i32 r = (topColour >> 8) & 0xF8, g = (topColour & 0x07E0) >> 3, b = (topColour & 0x1F) * 8;
  const i32 dr = ((bottomColour >> 8) & 0xF8) - r;
  const i32 dg = ((bottomColour & 0x07E0) >> 3) - g;
  const i32 db = (bottomColour & 0x1F) * 8 - b;
  for (i32 y = y0; y < y1; ++y) {
    const i32 k = y - top;
    const i32 rk = r + k * dr / n, gk = g + k * dg / n, bk = b + k * db / n;
    const u16 colour = QXMake565(static_cast<u32>(rk) >> 3, static_cast<u32>(gk) >> 2, static_cast<u32>(bk) >> 3);
    FillRows(t.bits + static_cast<size_t>(y) * t.pitch + x0, t.pitch, x1 - x0, 1, colour, flags, alpha);
  }
}

void QXAddPixel16(u16* pixel, u16 colour, i32 alpha) { *pixel = QXAdd565(*pixel, colour, static_cast<u32>(alpha) >> 4); }

void QXCopyPlane16(const QXPlane* src, QXPlane* dst, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX, i16 dstY) {
  if (!ClipPlanes(src, dst, srcX, srcY, width, height, dstX, dstY)) return;
  const u16* s = QXGetPlaneBits(src, 0);
  const u16* m = QXGetPlaneBits(src, 1);
  u16* d = QXGetPlaneBits(dst, 0);
  if (!s || !d) return;
  const size_t srcOffset = static_cast<size_t>(srcY) * src->pitch + srcX;
  s += srcOffset;
  d += static_cast<size_t>(dstY) * dst->pitch + dstX;
  if (!m) {
    // Whole rows of planes of one pitch lie back to back: one copy.
    if (width == src->pitch && width == dst->pitch) {
      std::memmove(d, s, static_cast<size_t>(width) * height * sizeof(u16));
      return;
    }
    for (i32 row = 0; row < height; ++row, s += src->pitch, d += dst->pitch)
      std::memmove(d, s, static_cast<size_t>(width) * sizeof(u16));
    return;
  }
  m += srcOffset;
  for (i32 row = 0; row < height; ++row, s += src->pitch, d += dst->pitch, m += src->pitch) {
    for (i32 i = 0; i < width; ++i) d[i] = static_cast<u16>((s[i] & ~m[i]) | (d[i] & m[i]));
  }
}

void QXCopyPlane16Tinted(const QXPlane* src, QXPlane* dst, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX,
                         i16 dstY, i32 dr, i32 dg, i32 db) {
  if (!ClipPlanes(src, dst, srcX, srcY, width, height, dstX, dstY)) return;
  const u16* s = QXGetPlaneBits(src, 0);
  const u16* m = QXGetPlaneBits(src, 1);
  u16* d = QXGetPlaneBits(dst, 0);
  if (!s || !d) return;
  for (i32 row = 0; row < height; ++row) {
    const size_t so = static_cast<size_t>(srcY + row) * src->pitch + srcX;
    u16* drow = d + static_cast<size_t>(dstY + row) * dst->pitch + dstX;
    for (i32 i = 0; i < width; ++i) {
      if (m && m[so + i] == 0) continue;
      u8 r, g, b;
      QXSplitRGB565(s[so + i], r, g, b);
      drow[i] = QXMake565(QXClampChannel(r + dr) >> 3, QXClampChannel(g + dg) >> 2, QXClampChannel(b + db) >> 3);
    }
  }
}

void QXCopyPlane8Mapped(const QXPlane* src, QXPlane* dst, i16 srcX, i16 srcY, i16 width, i16 height, i16 dstX,
                        i16 dstY, const u8* map) {
  if (!map || !ClipPlanes(src, dst, srcX, srcY, width, height, dstX, dstY)) return;
  const u8* s = reinterpret_cast<const u8*>(QXGetPlaneBits(src, 0));
  const u8* m = reinterpret_cast<const u8*>(QXGetPlaneBits(src, 1));
  u8* d = reinterpret_cast<u8*>(QXGetPlaneBits(dst, 0));
  if (!s || !d) return;
  for (i32 row = 0; row < height; ++row) {
    const size_t so = static_cast<size_t>(srcY + row) * 2 * src->pitch + srcX;
    u8* drow = d + static_cast<size_t>(dstY + row) * 2 * dst->pitch + dstX;
    for (i32 i = 0; i < width; ++i) {
      if (m && m[so + i] == 0) continue;
      drow[i] = map[s[so + i]];
    }
  }
}

void QXSplitRGB565(u16 pixel, u8& r, u8& g, u8& b) {
  r = static_cast<u8>((pixel >> 8) & 0xF8);
  g = static_cast<u8>((pixel >> 3) & 0xFC);
  b = static_cast<u8>((pixel << 3) & 0xFF);
}

void QXFillPlane16(u16 value, int which) {
  const QXPlane* plane = QXGetDrawPlane();
  u16* bits = QXGetPlaneBits(plane, which);
  if (!bits || plane->pitch <= 0 || plane->height <= 0) return;
  std::fill_n(bits, static_cast<size_t>(plane->pitch) * plane->height, value);
}

void QXFillPlane8(u8 value) {
  const QXPlane* plane = QXGetDrawPlane();
  u8* bits = reinterpret_cast<u8*>(QXGetPlaneBits(plane, 0));
  if (!bits || plane->pitch <= 0 || plane->height <= 0) return;
  std::fill_n(bits, static_cast<size_t>(plane->pitch) * 2 * plane->height, value);
}

void QXLLFill8BPP(i32 x0, i32 y0, i32 x1, i32 y1, u8 value) {
  const QXPlane* plane = QXGetDrawPlane();
  u8* bits = reinterpret_cast<u8*>(QXGetPlaneBits(plane, 0));
  if (!bits) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min<i32>(x1, 2 * plane->pitch);
  y1 = std::min<i32>(y1, plane->height);
  for (i32 y = y0; y < y1 && x0 < x1; ++y) std::fill_n(bits + static_cast<size_t>(y) * 2 * plane->pitch + x0, x1 - x0, value);
}

bool QXPointInRect(i16 x, i16 y, const QXRect& rect) {
  return rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height;
}

void QXSetRect(QXRect& rect, i16 x, i16 y, i16 width, i16 height) { rect = QXRect{x, y, width, height}; }

void QXIntersectRect(const QXRect& a, const QXRect& b, QXRect& out) {
  const i32 x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const i32 w = std::max(std::min(a.x + a.width, b.x + b.width) - x, 0);
  const i32 h = std::max(std::min(a.y + a.height, b.y + b.height) - y, 0);
  out = QXRect{static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(w), static_cast<i16>(h)};
}

void QXCopyRect(const QXRect& src, QXRect& dst) { dst = src; }

i32 QXCopyStringResource1024(QXChar* buffer, u16 stringId) { return QXCopyStringResource(stringId, buffer, 1024); }
