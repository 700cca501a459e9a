/*
 * Draws 16-bit planes turned, scaled or both into the current drawing plane, and builds glow
 * planes from a plane's outline. The drawing functions share one path: Target finds the pixels, a
 * box around the result is clipped by ClipBox, and the pixels of that box are mapped back to
 * source pixels, so the result has no holes. Positions are fixed-point whole numbers, and x and y
 * name the centre of the drawn plane, not its corner. In the masks, 0 marks a pixel to draw and
 * other values a transparent one. The glow is separate: it reads a region of a plane and returns a
 * new plane.
 */
#include "platform/qx_rotate.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/qx_raster.h"
#include "base/qx_status.h"

// Sine and negated cosine times 256, with 256 steps to a full turn. Entry 0 is sine 0 and cosine
// 256, entry 32 is 181 and 181, and entry 64, a quarter turn, is 256 and 0. Callers negate the
// second value to get the cosine.
const QXAngleEntry QXAngleTable[256] = {
    {0, -256}, {6, -255}, {12, -255}, {18, -255}, {25, -254}, {31, -254}, {37, -253}, {43, -252},
    {49, -251}, {56, -249}, {62, -248}, {68, -246}, {74, -244}, {80, -243}, {86, -241}, {92, -238},
    {97, -236}, {103, -234}, {109, -231}, {115, -228}, {120, -225}, {126, -222}, {131, -219}, {136, -216},
    {142, -212}, {147, -209}, {152, -205}, {157, -201}, {162, -197}, {167, -193}, {171, -189}, {176, -185},
    {181, -181}, {185, -176}, {189, -171}, {193, -167}, {197, -162}, {201, -157}, {205, -152}, {209, -147},
    {212, -142}, {216, -136}, {219, -131}, {222, -126}, {225, -120}, {228, -115}, {231, -109}, {234, -103},
    {236, -97}, {238, -92}, {241, -86}, {243, -80}, {244, -74}, {246, -68}, {248, -62}, {249, -56},
    {251, -49}, {252, -43}, {253, -37}, {254, -31}, {254, -25}, {255, -18}, {255, -12}, {255, -6},
    {256, 0}, {255, 6}, {255, 12}, {255, 18}, {254, 25}, {254, 31}, {253, 37}, {252, 43},
    {251, 49}, {249, 56}, {248, 62}, {246, 68}, {244, 74}, {243, 80}, {241, 86}, {238, 92},
    {236, 97}, {234, 103}, {231, 109}, {228, 115}, {225, 120}, {222, 126}, {219, 131}, {216, 136},
    {212, 142}, {209, 147}, {205, 152}, {201, 157}, {197, 162}, {193, 167}, {189, 171}, {185, 176},
    {181, 181}, {176, 185}, {171, 189}, {167, 193}, {162, 197}, {157, 201}, {152, 205}, {147, 209},
    {142, 212}, {136, 216}, {131, 219}, {126, 222}, {120, 225}, {115, 228}, {109, 231}, {103, 234},
    {97, 236}, {92, 238}, {86, 241}, {80, 243}, {74, 244}, {68, 246}, {62, 248}, {56, 249},
    {49, 251}, {43, 252}, {37, 253}, {31, 254}, {25, 254}, {18, 255}, {12, 255}, {6, 255},
    {0, 256}, {-6, 255}, {-12, 255}, {-18, 255}, {-25, 254}, {-31, 254}, {-37, 253}, {-43, 252},
    {-49, 251}, {-56, 249}, {-62, 248}, {-68, 246}, {-74, 244}, {-80, 243}, {-86, 241}, {-92, 238},
    {-97, 236}, {-103, 234}, {-109, 231}, {-115, 228}, {-120, 225}, {-126, 222}, {-131, 219}, {-136, 216},
    {-142, 212}, {-147, 209}, {-152, 205}, {-157, 201}, {-162, 197}, {-167, 193}, {-171, 189}, {-176, 185},
    {-181, 181}, {-185, 176}, {-189, 171}, {-193, 167}, {-197, 162}, {-201, 157}, {-205, 152}, {-209, 147},
    {-212, 142}, {-216, 136}, {-219, 131}, {-222, 126}, {-225, 120}, {-228, 115}, {-231, 109}, {-234, 103},
    {-236, 97}, {-238, 92}, {-241, 86}, {-243, 80}, {-244, 74}, {-246, 68}, {-248, 62}, {-249, 56},
    {-251, 49}, {-252, 43}, {-253, 37}, {-254, 31}, {-254, 25}, {-255, 18}, {-255, 12}, {-255, 6},
    {-256, 0}, {-255, -6}, {-255, -12}, {-255, -18}, {-254, -25}, {-254, -31}, {-253, -37}, {-252, -43},
    {-251, -49}, {-249, -56}, {-248, -62}, {-246, -68}, {-244, -74}, {-243, -80}, {-241, -86}, {-238, -92},
    {-236, -97}, {-234, -103}, {-231, -109}, {-228, -115}, {-225, -120}, {-222, -126}, {-219, -131}, {-216, -136},
    {-212, -142}, {-209, -147}, {-205, -152}, {-201, -157}, {-197, -162}, {-193, -167}, {-189, -171}, {-185, -176},
    {-181, -181}, {-176, -185}, {-171, -189}, {-167, -193}, {-162, -197}, {-157, -201}, {-152, -205}, {-147, -209},
    {-142, -212}, {-136, -216}, {-131, -219}, {-126, -222}, {-120, -225}, {-115, -228}, {-109, -231}, {-103, -234},
    {-97, -236}, {-92, -238}, {-86, -241}, {-80, -243}, {-74, -244}, {-68, -246}, {-62, -248}, {-56, -249},
    {-49, -251}, {-43, -252}, {-37, -253}, {-31, -254}, {-25, -254}, {-18, -255}, {-12, -255}, {-6, -255},
};

namespace {

// Corner offsets are held to this distance from the centre, so that adding a 16-bit position and
// the margin stays well inside 32 bits.
constexpr i32 kBoundLimit = 32760;
constexpr i32 kScaleOne = 2048;  // scale of QXDrawPlaneScaled that stands for 1.0

// The destination box [left, left + width) x [top, top + height), clipped to the drawing plane and the
// clip rectangle; false when nothing is left.
struct Box {
  i32 left;
  i32 top;
  i32 width;
  i32 height;
};

bool ClipBox(Box& b, const QXPlane& target) {
  // What sticks out on the left or top is taken off the size as well: left -5 with width 20
  // becomes left 0 with width 15. A box wholly outside ends with size 0.
  if (b.left < 0) {
    b.width = std::max(b.width + b.left, 0);
    b.left = 0;
  }
  if (b.top < 0) {
    b.height = std::max(b.height + b.top, 0);
    b.top = 0;
  }
  if (b.left + b.width > target.width) b.width = std::max(target.width - b.left, 0);
  if (b.top + b.height > target.height) b.height = std::max(target.height - b.top, 0);
  if (const QXRect* c = QXGetClipRect()) {
    const i32 right = c->x + c->width, bottom = c->y + c->height;
    // Boxes apart from the clip rectangle leave here. One that only touches it goes on, ends with
    // width or height 0 and fails the final test.
    if (b.left > right || b.top > bottom || b.left + b.width < c->x || b.top + b.height < c->y) return false;
    if (b.left < c->x) {
      b.width -= c->x - b.left;
      b.left = c->x;
    }
    if (b.top < c->y) {
      b.height -= c->y - b.top;
      b.top = c->y;
    }
    b.width = std::min(b.width, right - b.left);
    b.height = std::min(b.height, bottom - b.top);
  }
  return b.width > 0 && b.height > 0;
}

// The box around the four corners of a W x H plane turned (and scaled by zoom / 256) about its centre,
// with two pixels of margin on every side.
Box RotatedBox(i32 x, i32 y, i32 w, i32 h, i32 sn, i32 cs, i32 zoom) {
  const i32 hw = w / 2, hh = h / 2;
  const i32 cx[4] = {-hw, hw, -hw, hw};
  const i32 cy[4] = {-hh, -hh, hh, hh};
  i32 minX = kBoundLimit, maxX = -kBoundLimit, minY = kBoundLimit, maxY = -kBoundLimit;
  for (int i = 0; i < 4; ++i) {
    // Sine, cosine and zoom each carry a factor of 256, and a product holds two of them, hence the
    // division by 256 x 256. A 40 x 20 plane at a quarter turn and zoom 256 has corners at 10
    // across and 20 down from the centre, so with the margin the box is 24 x 44.
    const i64 px = (static_cast<i64>(cx[i]) * cs - static_cast<i64>(cy[i]) * sn) * zoom / (256 * 256);
    const i64 py = (static_cast<i64>(cx[i]) * sn + static_cast<i64>(cy[i]) * cs) * zoom / (256 * 256);
    const i32 rx = static_cast<i32>(std::clamp<i64>(px, -kBoundLimit, kBoundLimit));
    const i32 ry = static_cast<i32>(std::clamp<i64>(py, -kBoundLimit, kBoundLimit));
    minX = std::min(minX, rx);
    maxX = std::max(maxX, rx);
    minY = std::min(minY, ry);
    maxY = std::max(maxY, ry);
  }
  return Box{x + minX - 2, y + minY - 2, maxX - minX + 4, maxY - minY + 4};
}

// Where the drawing goes: the drawing plane's pixels, which need the back buffer to be addressable.
i32 Target(QXPlane*& target, u16*& bits) {
  // The outputs may be used only after QX_OK. The drawing functions hand a negative status on to
  // their caller.
  target = QXGetDrawPlane();
  if (!target) return QX_ERR_NO_PLANE;
  bits = QXGetPlaneBits(target, 0);
  if (!QXBackBufferAddressable() || !bits) return QX_ERR_GENERAL;
  return QX_OK;
}

// Narrows [first, last] to the steps k where -256 < start + k x step < limit.
void InsideRange(i32 start, i32 step, i32 limit, i32& first, i32& last) {
  i64 lo = -256 - static_cast<i64>(start), hi = limit - static_cast<i64>(start);  // lo < k step < hi
  i64 s = step;
  // A negative step is turned positive by negating the whole inequality, which also swaps its two
  // bounds.
  if (s < 0) {
    s = -s;
    std::swap(lo, hi);
    lo = -lo;
    hi = -hi;
  }
  // With step 0 the position is the same in every column, so the row is kept whole or emptied by
  // setting last below first.
  if (s == 0) {
    if (!(lo < 0 && 0 < hi)) last = first - 1;
    return;
  }
  // Plain division goes toward zero, which is wrong for a negative numerator here: -300 / 256 has
  // to give -2, not -1.
  auto floorDiv = [](i64 n, i64 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); };
  // Both bounds are strict. For start -600, step 256 and limit 10240, lo is 344 and hi is 10840,
  // so k runs from 1 + 1 = 2 to 43 - 1 = 42: step 2 is at -88 and step 42 at 10152, while steps 1
  // and 43 fall outside.
  const i64 kmin = floorDiv(lo, s) + 1;
  const i64 kmax = -floorDiv(-hi, s) - 1;
  first = static_cast<i32>(std::max<i64>(first, kmin));
  last = static_cast<i32>(std::min<i64>(last, kmax));
}

// A source position held in 1/unit steps, divided toward zero; false when it lies outside 0 .. size-1.
bool SourceIndex(i64 scaled, i64 unit, i32 size, i32& index) {
  // Values between -unit and 0 divide to 0 and count as the first pixel. With unit 8192, -8191
  // gives index 0 and -8192 is refused.
  if (scaled <= -unit) return false;
  const i64 v = scaled / unit;
  if (v >= size) return false;
  index = static_cast<i32>(v);
  return true;
}

}  // namespace

i32 QXDrawRotatedPlanePtr(const QXPlane* plane, i16 x, i16 y, i16, i16 sine, i16 cosine, i32 alpha, u16 flags) {
  if (!plane) return QX_ERR_NO_PLANE;
  QXPlane* target;
  u16* dst;
  if (const i32 status = Target(target, dst); status < 0) return status;
  const u16* src = QXGetPlaneBits(plane, 0);
  // A source without pixels is not an error: nothing is drawn and the result is QX_OK.
  if (!src || plane->width <= 0 || plane->height <= 0) return QX_OK;
  const u16* mask = (flags & QX_ROTATE_NO_MASK) ? nullptr : QXGetPlaneBits(plane, 1);
  const i32 w = plane->width, h = plane->height, hw = w / 2, hh = h / 2, sn = sine, cs = cosine;
  Box b = RotatedBox(x, y, w, h, sn, cs, 256);
  if (!ClipBox(b, *target)) return QX_OK;
  // Alpha is cut to the steps of the pixel operations: 256 becomes 32 for blending and 16 for
  // adding, 128 becomes 16 and 8.
  const u32 blend = static_cast<u32>(alpha) >> 3;
  const u32 add = static_cast<u32>(alpha) >> 4;
  // Adding needs a mask. Without one the flag has no effect and the plane is copied or blended.
  const bool additive = mask && (flags & QX_ROTATE_ADDITIVE);
  const bool copy = mask ? alpha == QX_ALPHA_OPAQUE : blend == 32;
  for (i32 row = b.top; row < b.top + b.height; ++row) {
    const i32 v = row - y, u0 = b.left - x;
    // The source position of the row's first column in 1/256 pixel, from the reverse turn, with
    // half the size added to move from centre to corner. One column to the right adds cosine to x
    // and takes sine from y. An unturned 40-pixel plane at x 100 has its box from 78, so x starts
    // at (-22 + 20) x 256 = -512.
    const i32 sxa0 = u0 * cs + v * sn + hw * 256;
    const i32 sya0 = v * cs - u0 * sn + hh * 256;
    // The columns of this row whose source lies inside the plane: -256 < position < size x 256, since
    // the division by 256 goes toward zero.
    i32 first = 0, last = b.width - 1;
    // Both calls narrow the same range, so what is left is inside the plane in x and y and the
    // pixel loops need no bounds test. In the example above first becomes 2, which drops the
    // margin columns 78 and 79.
    InsideRange(sxa0, cs, w * 256, first, last);
    InsideRange(sya0, -sn, h * 256, first, last);
    u16* drow = dst + static_cast<size_t>(row) * target->pitch + b.left;
    // One loop per pixel operation, so that none of the choices is made per pixel.
    auto each = [&](auto op) {
      // The range must not be empty here: a row above or below the source leaves last below first,
      // and its start would lie outside the plane.
      if (sn == 0 && cs == 256 && first <= last) {
        // Unturned: the source row runs alongside; positions are whole multiples of 256 here.
        const size_t at = static_cast<size_t>((sya0 >> 8)) * plane->pitch + (sxa0 >> 8);
        const u16* srow = src + at;
        if (mask) {
          const u16* mrow = mask + at;
          for (i32 k = first; k <= last; ++k) {
            if (mrow[k] == 0) drow[k] = op(drow[k], srow[k]);
          }
        } else {
          for (i32 k = first; k <= last; ++k) drow[k] = op(drow[k], srow[k]);
        }
        return;
      }
      for (i32 k = first; k <= last; ++k) {
        // Positions from -255 to -1 belong to pixel 0, but a shift alone would give -1, so they
        // are raised to 0 first.
        const i32 sx = std::max(sxa0 + k * cs, 0) >> 8;
        const i32 sy = std::max(sya0 - k * sn, 0) >> 8;
        const size_t at = static_cast<size_t>(sy) * plane->pitch + sx;
        if (!mask || mask[at] == 0) drow[k] = op(drow[k], src[at]);
      }
    };
    // Adding is tested first, so an additive plane at full alpha is still added and not copied.
    if (additive) {
      each([add](u16 d, u16 c) { return QXAdd565(d, c, add); });
    } else if (copy) {
      each([](u16, u16 c) { return c; });
    } else {
      each([blend](u16 d, u16 c) { return QXBlend565(d, c, blend); });
    }
  }
  return QX_OK;
}

i32 QXDrawRotatedPlane(u16 id, i16 x, i16 y, i16 angle, i32 alpha, bool additive) {
  // The angle is an index into the 256-entry table. Values outside it draw nothing and still
  // return QX_OK.
  if (angle < 0 || angle > 255) return QX_OK;
  const QXPlane* plane = QXGetPlane(id, false);
  if (!plane) return QX_ERR_NO_PLANE;
  // The plane id carries the no-mask choice as a flag bit, which is passed on as a rotate flag.
  const u16 flags = static_cast<u16>(((id & QX_PLANE_NO_MASK) ? QX_ROTATE_NO_MASK : 0) | (additive ? QX_ROTATE_ADDITIVE : 0));
  const QXAngleEntry& a = QXAngleTable[angle];
  return QXDrawRotatedPlanePtr(plane, x, y, angle, a.sine, static_cast<i16>(-a.negCosine), alpha, flags);
}

i32 QXDrawRotatedPlanes(i32 count, const u8* items, i32 alpha, bool additive) {
  QXPlane* target;
  u16* dst;
  if (const i32 status = Target(target, dst); status < 0) return status;
  for (i32 i = 0; i < count; ++i) {
    // Records of 20 bytes: id, x and y as 32-bit values, then a 16-bit angle at byte 12; the rest
    // is not read. The fields are copied out with memcpy, so the list needs no alignment.
    const u8* item = items + static_cast<size_t>(i) * 20;
    i32 id, x, y;
    i16 angle;
    std::memcpy(&id, item, 4);
    std::memcpy(&x, item + 4, 4);
    std::memcpy(&y, item + 8, 4);
    std::memcpy(&angle, item + 12, 2);
    // A bad angle or a missing plane skips this item only. The status of a single draw is not
    // passed on.
    if (angle < 0 || angle > 255 || !QXGetPlane(static_cast<u16>(id), false)) continue;
    QXDrawRotatedPlane(static_cast<u16>(id), static_cast<i16>(x), static_cast<i16>(y), angle, alpha, additive);
  }
  return QX_OK;
}

i32 QXDrawPlaneScaled(u16 id, i16 x, i16 y, i32 scale) {
  const QXPlane* plane = QXGetPlane(id, false);
  if (!plane) return QX_ERR_NO_PLANE;
  QXPlane* target;
  u16* dst;
  if (const i32 status = Target(target, dst); status < 0) return status;
  const u16* src = QXGetPlaneBits(plane, 0);
  // Also keeps the divisions by scale below from dividing by zero.
  if (scale <= 0 || !src) return QX_OK;
  const u16* mask = (id & QX_PLANE_NO_MASK) ? nullptr : QXGetPlaneBits(plane, 1);
  const i32 w = plane->width, h = plane->height;
  // The box is centred on x and y. A 40-pixel plane at scale 4096, twice its size, runs from x -
  // 40 for 80 pixels.
  Box b{x - static_cast<i32>(static_cast<i64>(w / 2) * scale / kScaleOne),
        y - static_cast<i32>(static_cast<i64>(h / 2) * scale / kScaleOne),
        static_cast<i32>(static_cast<i64>(w) * scale / kScaleOne),
        static_cast<i32>(static_cast<i64>(h) * scale / kScaleOne)};
  if (!ClipBox(b, *target)) return QX_OK;
  // Taken from the clipped left edge, so cutting the box does not shift the picture. In the
  // example above it is 20 - 40 x 2048 / 4096 = 0, and each source column is then drawn twice.
  const i32 column0 = w / 2 + static_cast<i32>(static_cast<i64>(b.left - x) * kScaleOne / scale);
  for (i32 row = b.top; row < b.top + b.height; ++row) {
    const i32 sy = h / 2 + static_cast<i32>(static_cast<i64>(row - y) * kScaleOne / scale);
    if (sy < 0 || sy >= h) continue;
    u16* drow = dst + static_cast<size_t>(row) * target->pitch + b.left;
    for (i32 i = 0; i < b.width; ++i) {
      const i32 sx = column0 + static_cast<i32>(static_cast<i64>(i) * kScaleOne / scale);
      // The truncating divisions can step past the edge, so the test is needed. A 41-pixel plane
      // at scale 3000 starts at column 1, and its last box column, 59, adds 40, which gives 41,
      // one too many.
      if (sx < 0 || sx >= w) continue;
      const size_t at = static_cast<size_t>(sy) * plane->pitch + sx;
      if (mask && mask[at] != 0) continue;
      drow[i] = src[at];
    }
  }
  return QX_OK;
}

i32 QXDrawPlaneRotoZoom(u16 id, i16 x, i16 y, i16 angle, i32 zoom) {
  if (angle < 0 || angle > 255) return QX_OK;
  const QXPlane* plane = QXGetPlane(id, false);
  if (!plane) return QX_ERR_NO_PLANE;
  QXPlane* target;
  u16* dst;
  if (const i32 status = Target(target, dst); status < 0) return status;
  const u16* src = QXGetPlaneBits(plane, 0);
  if (!src) return QX_OK;
  // Zero would divide by zero below, so it becomes the smallest positive zoom.
  if (zoom == 0) zoom = 1;
  const u16* mask = (id & QX_PLANE_NO_MASK) ? nullptr : QXGetPlaneBits(plane, 1);
  const i32 sn = QXAngleTable[angle].sine, cs = -QXAngleTable[angle].negCosine;
  const i32 w = plane->width, h = plane->height;
  Box b = RotatedBox(x, y, w, h, sn, cs, zoom);
  if (!ClipBox(b, *target)) return QX_OK;
  // The reverse zoom as a whole number. Cosine at 256 times k gives source steps in 1/8192 pixel:
  // zoom 256 has k 32 and moves one source pixel per column, zoom 512 has k 16 and moves half a
  // pixel.
  const i64 k = 8192 / zoom;
  for (i32 row = b.top; row < b.top + b.height; ++row) {
    const i64 v = row - y;
    // Starts at column 0 of the target, not at the box's left edge, because col is an absolute
    // column.
    u16* drow = dst + static_cast<size_t>(row) * target->pitch;
    for (i32 col = b.left; col < b.left + b.width; ++col) {
      const i64 u = col - x;
      i32 sx, sy;
      // The reverse turn times the reverse zoom, with half the size added to move from centre to
      // corner. Box corners that the turned plane does not cover are refused here, pixel by pixel.
      if (!SourceIndex((u * cs + v * sn) * k + (w / 2) * 8192, 8192, w, sx) ||
          !SourceIndex((v * cs - u * sn) * k + (h / 2) * 8192, 8192, h, sy)) {
        continue;
      }
      const size_t at = static_cast<size_t>(sy) * plane->pitch + sx;
      if (mask && mask[at] != 0) continue;
      drow[col] = src[at];
    }
  }
  return QX_OK;
}

// The result is larger than the region by the radius on every side: 40 pixels with radius 8 give
// 56. Null comes back for bad sizes, a source without pixels, or a plane that cannot be made.
std::unique_ptr<QXPlane> QXCreateGlowPlane(const QXPlane* plane, i16 srcX, i16 srcY, i16 width, i16 height,
                                           i16 radius, COLORREF colour, i32 lowPercent, i32 highPercent) {
  if (!plane || width <= 0 || height <= 0 || radius < 0) return nullptr;
  const u16* src = QXGetPlaneBits(plane, 0);
  const u16* srcMask = QXGetPlaneBits(plane, 1);
  if (!src) return nullptr;
  const i32 r = radius, ow = width + 2 * r, oh = height + 2 * r;
  // The sizes are passed on as 16-bit signed values.
  if (ow > 0x7FFF || oh > 0x7FFF) return nullptr;
  std::unique_ptr<QXPlane> glow(new (std::nothrow) QXPlane{});
  if (!glow || QXCreatePlaneBitmaps(glow.get(), static_cast<i16>(ow), static_cast<i16>(oh), true) < 0) return nullptr;
  u16* image = QXGetPlaneBits(glow.get(), 0);
  u16* mask = QXGetPlaneBits(glow.get(), 1);
  if (!image || !mask) {
    QXDeletePlaneBitmaps(glow.get());
    return nullptr;
  }

  const i32 lo = lowPercent * 256 / 100;
  // At least one above lo, so the ramp below does not divide by zero when both percentages are
  // equal.
  const i32 hi = std::max(highPercent * 256 / 100, lo + 1);
  const u32 cr = GetRValue(colour), cg = GetGValue(colour), cb = GetBValue(colour);
  u16 ramp[257];
  for (i32 k = 0; k <= 256; ++k) {
    // Maps coverage to colour strength: 0 up to lo, 256 from hi on, a straight line between. With
    // 20 and 80 percent, lo is 51 and hi 204, so coverage 128 gives 77 x 256 / 153 = 128, half the
    // colour.
    const u32 f = static_cast<u32>((std::clamp(k, lo, hi) - lo) * 256 / (hi - lo));
    ramp[k] = QXMake565((cr * f / 256) >> 3, (cg * f / 256) >> 2, (cb * f / 256) >> 3);
  }

  // Opaque pixels of the region (outside the plane counts as transparent) and their running sums.
  auto opaque = [&](i32 col, i32 row) {
    const i32 px = srcX + col, py = srcY + row;
    if (px < 0 || py < 0 || px >= plane->width || py >= plane->height) return false;
    return !srcMask || srcMask[static_cast<size_t>(py) * plane->pitch + px] == 0;
  };
  // One extra row and column of zeros at the start, so the sums at the region's edge need no
  // special case.
  std::vector<i32> sums(static_cast<size_t>(width + 1) * (height + 1), 0);
  // An opaque pixel takes 2 from its own cell and 1 from each of its four neighbours. Only an
  // opaque pixel with four opaque neighbours gets down to 6 - 2 - 4 = 0.
  std::vector<i32> count(static_cast<size_t>(ow) * oh, 6);
  auto sumAt = [&](i32 col, i32 row) -> i32& { return sums[static_cast<size_t>(row) * (width + 1) + col]; };
  for (i32 row = 0; row < height; ++row) {
    for (i32 col = 0; col < width; ++col) {
      const bool on = opaque(col, row);
      sumAt(col + 1, row + 1) = sumAt(col, row + 1) + sumAt(col + 1, row) - sumAt(col, row) + (on ? 1 : 0);
      if (!on) continue;
      const i32 ox = col + r, oy = row + r;
      count[static_cast<size_t>(oy) * ow + ox] -= 2;
      // The edge tests matter for radius 0, where the region fills the whole output and there is
      // no border around it.
      if (ox > 0) count[static_cast<size_t>(oy) * ow + ox - 1] -= 1;
      if (ox + 1 < ow) count[static_cast<size_t>(oy) * ow + ox + 1] -= 1;
      if (oy > 0) count[static_cast<size_t>(oy - 1) * ow + ox] -= 1;
      if (oy + 1 < oh) count[static_cast<size_t>(oy + 1) * ow + ox] -= 1;
    }
  }
  // Counts the opaque pixels in columns c0 to c1 - 1 and rows r0 to r1 - 1 with four lookups,
  // whatever the box size. Parts outside the region count as empty.
  auto boxCount = [&](i32 c0, i32 c1, i32 r0, i32 r1) {
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, static_cast<i32>(width));
    r1 = std::min(r1, static_cast<i32>(height));
    if (c0 >= c1 || r0 >= r1) return 0;
    return sumAt(c1, r1) - sumAt(c0, r1) - sumAt(c1, r0) + sumAt(c0, r0);
  };
  const i32 half = r / 2;
  // The full weighted sum when the radius is a multiple of 4. For radius 8 the boxes of 16, 8 and
  // 4 pixels give 256 + 2 x 64 + 4 x 16 = 448, and n is 6 x 64 + 4 x 16 = 448. The lower bound of
  // 1 covers radius 0.
  const i32 n = std::max(6 * r * r + 4 * half * half, 1);
  const i32 smallest = std::max(r / 4, 1);
  for (i32 oy = 0; oy < oh; ++oy) {
    for (i32 ox = 0; ox < ow; ++ox) {
      const size_t at = static_cast<size_t>(oy) * ow + ox;
      image[at] = 0;
      mask[at] = 0xFFFF;
      // The inside of the shape stays transparent; its outline pixels and the surroundings can
      // glow.
      if (count[at] <= 0) continue;
      const i32 X = ox - r, Y = oy - r;
      i64 sum = 0;
      i32 weight = 1;
      // The box halves while its weight doubles, so near pixels count more than far ones and the
      // glow fades outwards.
      for (i32 q = r; q >= smallest; q /= 2, weight *= 2) {
        sum += static_cast<i64>(weight) * boxCount(X - q, X + q, Y - q, Y + q);
      }
      // Coverage is scaled to 0 .. 256 and capped there, the last index of the ramp.
      const u16 value = ramp[std::min<i64>(sum * 256 / n, 256)];
      // A colour that comes out as 0 leaves the pixel transparent, so the faint rim does not draw
      // black over the background.
      if (value != 0) {
        image[at] = value;
        mask[at] = 0;
      }
    }
  }
  return glow;
}
