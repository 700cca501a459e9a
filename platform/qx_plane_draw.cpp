// Drawing with planes: copies into the drawing plane, GDI fills and text on the drawing DC, pixel reads.
#include <algorithm>

#include "platform/qx_plane.h"
#include "platform/qx_raster.h"
#include "platform/qx_resource.h"
#include "platform/qx_screen.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// Fills a rectangle of the drawing DC with the stock white or black brush, or a brush made for the call.
void FillDC(COLORREF colour, i32 x, i32 y, i32 width, i32 height) {
  HDC dc = QXGetDrawDC();
  if (!dc) return;
  const RECT r{x, y, x + width, y + height};
  // The top byte is dropped first so that the tests for the stock brushes see only the colour:
  // 0xFF000000 counts as black.
  colour &= 0xFFFFFF;
  if (colour == 0xFFFFFF || colour == 0) {
    FillRect(dc, &r, GetStockObject(colour == 0 ? BLACK_BRUSH : WHITE_BRUSH));
    return;
  }
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  // Only the brush made here is deleted; the stock brushes belong to the system.
  DeleteObject(brush);
}

COLORREF ColourAt(u16 index) { return QXColourTable[index & 0xFF]; }

// One axis of a copy cut to [low, high) of the clip rectangle; the source start moves with the
// destination's.
void ClipSpan(i32& s, i32& d, i32& length, i32 low, i32 high) {
  // With s 0, d -5, length 20 and the range 0 to 10, this gives s 5, length 15 and d 0; the upper
  // cut then leaves length 10. A span outside the range ends with a zero or negative length, which
  // the caller must test.
  if (d < low) {
    s += low - d;
    length -= low - d;
    d = low;
  }
  if (d + length > high) length = high - d;
}

}  // namespace

i32 QXSpriteDraw(const QXPlane* plane, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height) {
  if (const QXRect* c = QXGetClipRect()) {
    i32 sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
    const i32 right = c->x + c->width, bottom = c->y + c->height;
    // A rectangle that only touches an edge of the clip passes this test and is dropped by the
    // size test after the cuts.
    if (dx > right || dy > bottom || dx + w < c->x || dy + h < c->y) return QX_OK;
    ClipSpan(sx, dx, w, c->x, right);
    ClipSpan(sy, dy, h, c->y, bottom);
    if (w <= 0 || h <= 0) return QX_OK;
    srcX = static_cast<i16>(sx);
    srcY = static_cast<i16>(sy);
    dstX = static_cast<i16>(dx);
    dstY = static_cast<i16>(dy);
    width = static_cast<i16>(w);
    height = static_cast<i16>(h);
  }
  // This test comes after clipping, so a copy that is clipped away entirely answers QX_OK even
  // without a plane.
  if (!plane) return QX_ERR_NO_PLANE;
  QXCopyPlane16(plane, QXGetDrawPlane(), srcX, srcY, width, height, dstX, dstY);
  return QX_OK;
}

i32 QXSpriteDrawWhole(const QXPlane* plane) {
  if (!plane) return QX_ERR_NO_PLANE;
  return QXSpriteDraw(plane, 0, 0, 0, 0, plane->width, plane->height);
}

i32 QXDrawPlaneRect(u16 id, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height) {
  QXPlane* plane = QXGetPlane(id, false);
  if (!plane) return QX_ERR_NO_PLANE;
  return QXSpriteDraw(plane, srcX, srcY, dstX, dstY, width, height);
}

i32 QXDrawPlaneRectAt(u16 id, const QXRect& src, i16 dstX, i16 dstY) {
  return QXDrawPlaneRect(id, src.x, src.y, dstX, dstY, src.width, src.height);
}

i32 QXDrawPlane(u16 id) {
  QXPlane* plane = QXGetPlane(id, false);
  if (!plane) {
    QXTrace(0, "QXDrawPlane: attempt to draw to invalid plane %hd", static_cast<int>(id));
    return QX_ERR_NO_PLANE;
  }
  return QXSpriteDrawWhole(plane);
}

i32 QXDrawPlaneRectList(i32 count, const i16* records) {
  for (i32 i = 0; i < count; ++i) {
    const i16* r = records + static_cast<size_t>(i) * 12;
    // A record holds the size before the destination, hence the swapped order of the last four.
    // Each status is ignored: a record naming a plane that is not in use is skipped and the rest
    // are still drawn.
    QXDrawPlaneRect(static_cast<u16>(r[0]), r[1], r[2], r[5], r[6], r[3], r[4]);
  }
  return QX_OK;
}

namespace {

// One axis of QXClipCopy: against the destination, then the source; an edge reached exactly counts.
bool ClipAxis(i32& s, i32& d, i32& length, i32 srcSize, i32 dstSize) {
  bool changed = false;
  // With s 0, d -3 and length 10, the copy becomes s 3, d 0, length 7: the pixels that remain keep
  // their places.
  if (d < 0) {
    s -= d;
    length += d;
    d = 0;
    changed = true;
  }
  // A length that exactly reaches the edge stays the same but still sets changed, so a full-size
  // copy reports 1 and not 2.
  if (d + length >= dstSize) {
    length = dstSize - d;
    changed = true;
  }
  if (s < 0) {
    // The start moves right by as much as the length shrinks, so the end already cut to the
    // destination stays where it is.
    d -= s;
    length += s;
    s = 0;
    changed = true;
  }
  if (s + length >= srcSize) {
    length = srcSize - s;
    changed = true;
  }
  return changed;
}

}  // namespace

i32 QXClipCopy(const QXPlane& src, const QXPlane& dst, i16& srcX, i16& srcY, i16& dstX, i16& dstY, i16& width,
               i16& height) {
  i32 sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
  // This is the only way to answer 0, and it leaves the caller's values untouched.
  if (dx + w < 0 || dy + h < 0 || dx >= dst.width || dy >= dst.height || sx + w < 0 || sy + h < 0 ||
      sx >= src.width || sy >= src.height) {
    QXTrace(0, "QXClipCopy: clip against dest rectangle(%hd,%hd) failed", dx, dy);
    return 0;
  }
  // Both axes are cut into their own flags before being combined; joining the calls with || would
  // skip the second axis whenever the first changed.
  const bool changedX = ClipAxis(sx, dx, w, src.width, dst.width);
  const bool changedY = ClipAxis(sy, dy, h, src.height, dst.height);
  // Far-off rectangles can leave values outside 16 bits; an empty copy then reports a zero size.
  if (w <= 0 || h <= 0) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    sx = QXClampToI16(sx);
    sy = QXClampToI16(sy);
    dx = QXClampToI16(dx);
    dy = QXClampToI16(dy);
  }
  srcX = static_cast<i16>(sx);
  srcY = static_cast<i16>(sy);
  dstX = static_cast<i16>(dx);
  dstY = static_cast<i16>(dy);
  width = static_cast<i16>(w);
  height = static_cast<i16>(h);
  // An empty copy can also get here and answer 1 or 2, so callers need to look at the width and
  // height as well.
  return changedX || changedY ? 1 : 2;
}

i32 QXFillScreen(COLORREF colour) {
  const QXPlane* plane = QXGetDrawPlane();
  FillDC(colour, 0, 0, plane->width, plane->height);
  return QX_OK;
}

i32 QXFillRect(COLORREF colour, const QXRect& rect) {
  FillDC(colour, rect.x, rect.y, rect.width, rect.height);
  return QX_OK;
}

i32 QXFillScreenIndex(u16 index) { return QXFillScreen(ColourAt(index)); }

i32 QXFillRectIndex(u16 index, const QXRect& rect) { return QXFillRect(ColourAt(index), rect); }

i32 QXFillDrawPlane16(u16 value) {
  QXFillPlane16(value, 0);
  return QX_OK;
}

namespace {

void DrawTextOfLength(const QXChar* text, int length, i16 x, i16 y, i16 align, u16 colourIndex) {
  HDC dc = QXGetDrawDC();
  if (!dc || !text) return;
  SIZE extent{};
  // The size is measured with the font selected in the DC at this moment, so the font has to be
  // selected before the call.
  GetTextExtentPoint32(dc, text, length, &extent);
  RECT r{x, y, x + extent.cx, y + extent.cy};
  UINT format = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
  // Alignment 1 centres the text on x, 2 ends it at x, and other values start it at x. A centred
  // text 41 wide at x 100 gets the box 80 to 120, one pixel too narrow because of the halving;
  // DT_NOCLIP still lets it draw whole.
  if (align == 1) {
    r.left = x - extent.cx / 2;
    r.right = x + extent.cx / 2;
    format |= DT_CENTER;
  } else if (align == 2) {
    r.left = x - extent.cx;
    r.right = x;
    format |= DT_RIGHT;
  }
  // The text colour and background mode are not restored, so they stay set on the drawing DC.
  SetTextColor(dc, ColourAt(colourIndex));
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text, length, &r, format);
}

}  // namespace

i32 QXDrawText(const QXChar* text, i16 x, i16 y, i16 align, u16 colourIndex) {
  if (text) DrawTextOfLength(text, static_cast<int>(std::char_traits<QXChar>::length(text)), x, y, align, colourIndex);
  return QX_OK;
}

i32 QXDrawTextResource(u16 stringId, i16 x, i16 y, i16 align, u16 colourIndex) {
  QXResource* string = QXGetResourceManager().findString(stringId);
  if (!string) return QX_ERR_NOT_FOUND;
  // The resource's text need not be terminated: its length bounds it.
  const QXChar* text = string->getWideString();
  DrawTextOfLength(text, string->getStringLength(), x, y, align, colourIndex);
  // The text pointer comes from the resource, so the resource is given back only after drawing.
  QXDisposeResource(string);
  return QX_OK;
}

u16 QXGetPlanePixel(u16 id, i16 x, i16 y) {
  const QXPlane* plane = QXGetPlane(id, false);
  // A point outside the plane answers 0, as a plane not in use does, instead of reading past its rows.
  if (!plane || x < 0 || y < 0 || x >= plane->width || y >= plane->height) return 0;
  const u16* bits = QXGetPlaneBits(plane, 0);
  // The pitch counts 16-bit units, so it indexes the pixels directly. A black pixel is also 0 and
  // cannot be told from the answer for a missing plane.
  return bits ? bits[static_cast<size_t>(y) * plane->pitch + x] : 0;
}

i32 QXCopyPlaneRotated180(const QXPlane* src, QXPlane* dst, const QXRect& rect) {
  const u16* s = QXGetPlaneBits(src, 0);
  u16* d = QXGetPlaneBits(dst, 0);
  if (!s || !d) return QX_ERR_GENERAL;
  // The turn is about the centre of the logical screen, not of the rectangle or either plane. On a
  // 320 by 240 screen, source pixel (10, 20) lands at (309, 219).
  const i32 w = QXGetScreenWidth(), h = QXGetScreenHeight();
  // Source pixel (x, y) lands at (w - 1 - x, h - 1 - y): keep both inside their planes.
  const i32 x0 = std::max({static_cast<i32>(rect.x), 0, w - dst->width});
  const i32 x1 = std::min({rect.x + rect.width, static_cast<i32>(src->width), w});
  const i32 y0 = std::max({static_cast<i32>(rect.y), 0, h - dst->height});
  const i32 y1 = std::min({rect.y + rect.height, static_cast<i32>(src->height), h});
  // A rectangle with nothing left after the limits runs no loop and still answers QX_OK.
  for (i32 y = y0; y < y1; ++y) {
    const u16* srow = s + static_cast<size_t>(y) * src->pitch;
    u16* drow = d + static_cast<size_t>(h - 1 - y) * dst->pitch;
    // Pixels are copied and not swapped, so src and dst need to be different planes; within one
    // plane, later reads could meet pixels already overwritten.
    for (i32 x = x0; x < x1; ++x) drow[w - 1 - x] = srow[x];
  }
  return QX_OK;
}

i32 QXStampPatternPlane(u8 r1, u8 g1, u8 b1, u8 r2, u8 g2, u8 b2) {
  constexpr u32 kPattern = QXFourCC("qPPP");
  constexpr size_t kFirstByte = 16;
  constexpr size_t kMaxBits = 160;
  QXResource* pattern = QXGetResourceManager().findResource(kPattern, 1997, 0);
  if (!pattern) return QX_ERR_NOT_FOUND;
  const u8* bytes = static_cast<const u8*>(pattern->getData());
  const size_t size = bytes ? pattern->getSize() : 0;
  // The pattern bits start after the first 16 bytes: a resource of 20 bytes gives 32 bits, one of
  // 36 or more gives the full 160, and one of 16 or fewer gives none.
  const size_t bits = size > kFirstByte ? std::min((size - kFirstByte) * 8, kMaxBits) : 0;
  const QXPlane* plane = QXGetDrawPlane();
  u16* pixels = QXGetPlaneBits(plane, 0);
  // Treating the pixels as one run of width times height relies on the pitch being equal to the
  // width.
  const i32 count = plane->width * plane->height;
  if (pixels && count >= 2) {
    // The colours are cut to 5-6-5 first, because they are compared with stored pixels as well as
    // written.
    const u16 a = QXMake565(r1 >> 3, g1 >> 2, b1 >> 3);
    const u16 b = QXMake565(r2 >> 3, g2 >> 2, b2 >> 3);
    size_t next = 0;
    // The walk goes from the last pixel back to index 1; pixel 0 is never read or changed.
    for (i32 i = count - 1; i >= 1; --i) {
      u16& p = pixels[i];
      // Only pixels that already hold one of the two colours use up a pattern bit. As each is
      // rewritten with one of the same two, stamping again with the same colours meets the same
      // pixels in the same order.
      if (p != a && p != b) continue;
      // Bits are taken from the lowest upwards: bit 10 is bit 2 of byte 17. Once the pattern runs
      // out, the remaining matching pixels get the second colour. The range test must come first,
      // since bytes may be null when there are no bits.
      const bool set = next < bits && ((bytes[kFirstByte + next / 8] >> (next % 8)) & 1);
      ++next;
      p = set ? a : b;
    }
  }
  QXDisposeResource(pattern);
  return QX_OK;
}

void QXGraphicsNoOp() {}
