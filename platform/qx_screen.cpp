/*
 * Picks a graphics mode, fits the logical screen into the window and copies the back buffer there,
 * scaled when the two sizes differ too much. One shared state holds the layout: QXSetScreenMode
 * stores the logical size and has the layout worked out from it, and the presenting and border
 * functions then read it. Coordinates pass through up to three spaces: logical pixels, picture
 * pixels (logical x scale / 2048) and window pixels, reached by subtracting the zero or negative
 * offsets.
 */
#include "platform/qx_screen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/qx_status.h"
#include "host/host_display.h"
#include "host/host_window.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "platform/qx_sound.h"
#include "platform/qx_system.h"

namespace {

struct ScreenState {
  QXScreenLayout layout;
  // Set by the first layout; from then on a caller that asks to keep the existing layout gets it
  // back unchanged.
  bool laidOut = false;
  std::vector<i32> columns;  // QXScaleCopy's column table, kept to save its allocation
};

ScreenState s;

// Serves both as the exclusive upper limit of mode ids and as the "nothing found" value of ids and
// table indexes.
constexpr i16 kMaxModeId = 99;

// The input panel's information: the visible desktop, and whether it ends where the panel begins.
void QueryInputPanel(QXLayoutInput& in) {
  SIPINFO info{};
  info.cbSize = sizeof info;
  in.panelKnown = SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) != FALSE;
  // On failure the visible range stays unset, and QXLayoutScreen falls back to the screen height
  // less two bars.
  if (!in.panelKnown) return;
  in.visibleTop = info.rcVisibleDesktop.top;
  in.visibleBottom = info.rcVisibleDesktop.bottom;
  in.panelAtBottom = info.rcVisibleDesktop.bottom == info.rcSipRect.top;
}

// The DC presentation and border painting draw on: the paint DC while painting, else the window's.
class WindowDC {
 public:
  WindowDC() : dc_(QXGetPaintDC()) {
    if (!dc_) {
      dc_ = GetDC(QXGetGraphicsWindow());
      taken_ = true;
    }
  }
  ~WindowDC() {
    // Only a DC taken here is released; the paint DC belongs to whoever began the painting.
    if (taken_) ReleaseDC(QXGetGraphicsWindow(), dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  bool taken_ = false;
};

// A screen buffer's image, with its pitch taken from the bitmap.
i32 CreateBufferImage(QXPlane* plane, i16 width, i16 height) {
  HBITMAP bitmap = nullptr;
  // On failure the plane record is left as it was.
  if (const i32 status = QXCreatePlaneBitmap(&bitmap, width, height); status < 0) return status;
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  plane->inUse = 1;
  plane->image = bitmap;
  plane->width = width;
  plane->height = height;
  // The pitch counts pixels, not bytes, because QXScaleCopy steps u16 pointers by it.
  plane->pitch = static_cast<i16>(info.bmWidth);
  return QX_OK;
}

// A border plane's image at its full size to (x, 0) of the window.
void CopyBorderPlane(HDC window, HDC borderDC, const QXPlane& plane, i32 x) {
  if (!borderDC || !plane.image) return;
  HGDIOBJ previous = SelectObject(borderDC, plane.image);
  BitBlt(window, x, 0, plane.width, plane.height, borderDC, 0, 0, SRCCOPY);
  // A bitmap can be selected into only one DC at a time, so it is taken out again after the copy.
  if (previous) SelectObject(borderDC, previous);
}

// v x scale / 2048 rounded up. Division truncates towards zero, which already rounds negative
// values up: at scale 3072, 3 gives 4.5 and so 5, while -3 gives -4.
i32 CeilScaled(i32 v, i32 scale) {
  const i64 n = static_cast<i64>(v) * scale;
  return static_cast<i32>(n >= 0 ? (n + QX_SCALE_ONE - 1) / QX_SCALE_ONE : n / QX_SCALE_ONE);
}

// The destination pixels whose nearest source pixel lies in [start, start + length).
void CoveringRange(i32 start, i32 length, i32 scale, i32& first, i32& last) {
  // The last pixel is inclusive. At scale 3072, source pixels 1 and 2 cover destination pixels 2
  // to 4. When shrinking, the range can be empty: at scale 1024, source pixel 1 alone gives first
  // 1 and last 0.
  first = CeilScaled(start, scale);
  last = CeilScaled(start + length, scale) - 1;
}

}  // namespace

const QXScreenLayout& QXGetScreenLayout() { return s.layout; }

// Drops only the layout and the column table; the back and scale buffers are not deleted here.
void QXResetScreenMode() { s = ScreenState{}; }

// Ranks a fit from 3 (exact) to 0 (none). On a 240 x 320 screen a 320 x 240 mode ranks 2 if the
// screen can rotate, and a 240 x 240 mode ranks 1.
i32 QXCompareModeSize(i32 screenW, i32 screenH, i32 modeW, i32 modeH) {
  if (modeW == screenW && modeH == screenH) return 3;
  if (modeW == screenH && modeH == screenW && QXCanRotateScreen()) return 2;
  if (modeW == modeH && (modeW == screenH || modeW == screenW)) return 1;
  return 0;
}

// Only the depth decides, and it must equal the display's exactly; the size is ignored.
bool QXScreenSupportsMode(u16 depth, u16, u16) {
  HDC dc = GetDC(QXGetGraphicsWindow());
  const int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(QXGetGraphicsWindow(), dc);
  return depth == bits;
}

i32 QXChooseGraphicsMode(i32 count, const QXFScreenMode* table, i16* outModeId, i32* outIndex,
                         i32* outFirstDepthIndex, i32* outFirstAvailableIndex) {
  const i32 w = GetSystemMetrics(SM_CXSCREEN);
  const i32 h = GetSystemMetrics(SM_CYSCREEN);
  const i32 kind = QXGetSoundDeviceKind();
  const bool anyDevice = kind == 4 || kind == 1;
  const i32 model = static_cast<i32>(QXGetDeviceModel());

  i16 modeId = kMaxModeId;
  i32 index = kMaxModeId, firstDepth = kMaxModeId, firstAvailable = kMaxModeId;
  i32 bestFit = 0;
  i32 bestError = 204800;
  i32 limit = kMaxModeId;
  // Walks from the end of the table. Each candidate lowers the limit to its own id, so entries met
  // later count only if their ids are smaller still.
  for (i32 i = count - 1; i >= 0; --i) {
    const QXFScreenMode& m = table[i];
    const bool deviceOk = m.device == 0 || (m.device == -1 && anyDevice) || m.device == model;
    if (m.modeId >= limit || !deviceOk) continue;
    // A mode of no width or height is no candidate: its ratio below would divide by zero.
    if (!QXScreenSupportsMode(m.depth, m.width, m.height) || m.width == 0 || m.height == 0) continue;
    // The scale at which the whole mode fits the screen. For 160 x 160 on 240 x 320 the ratios are
    // 3072 and 4096, so the ratio is 3072 and the error 1024.
    const i32 ratio = std::min(w * QX_SCALE_ONE / m.width, h * QX_SCALE_ONE / m.height);
    const i32 error = std::abs(ratio - QX_SCALE_ONE);
    limit = m.modeId;
    if (firstDepth == kMaxModeId) firstDepth = i;
    if (!QXIsGraphicsModeAvailable(static_cast<u16>(m.modeId))) continue;
    const i32 fit = QXCompareModeSize(w, h, m.width, m.height);
    if (firstAvailable == kMaxModeId) firstAvailable = i;
    if (fit >= bestFit) {
      bestFit = fit;
      // An exact or rotated fit replaces the choice whatever its error; the lower ranks must also
      // beat the smallest error so far.
      if (fit > 1 || error < bestError) {
        bestError = error;
        modeId = m.modeId;
        index = i;
      }
    }
  }
  // Rank 2 matches only with width and height swapped, so the screen orientation has to follow the
  // mode.
  if (bestFit == 2 && index != kMaxModeId) QXFitScreenOrientation(table[index].width, table[index].height);
  // The outputs are written on failure too, holding 99 where nothing was found.
  if (outModeId) *outModeId = modeId;
  if (outIndex) *outIndex = index;
  if (outFirstDepthIndex) *outFirstDepthIndex = firstDepth;
  if (outFirstAvailableIndex) *outFirstAvailableIndex = firstAvailable;
  if (index != kMaxModeId) return QX_OK;
  return firstAvailable != kMaxModeId ? QX_ERR_STREAM : QX_ERR_NO_MODE;
}

bool QXIsGraphicsModeAvailable(u16 modeId) { return QXGetResourceManager().isGraphicsModeAvailable(modeId) != 0; }

i32 QXSetGraphicsMode(u16 modeId) {
  s.layout.graphicsMode = modeId;
  CQXResourceManager& resources = QXGetResourceManager();
  resources.setGraphicsMode(modeId, QXGetLanguage());
  return QX_OK;
}

i32 QXSetScreenMode(u16 depth, u16 width, u16 height) {
  s.layout.borderColour = QXColourTable[QXGetAppInfo().borderColourIndex & 0xFF];
  if (!QXScreenSupportsMode(depth, width, height)) return QX_ERR_NO_MODE;
  // Must be stored before the layout runs, which reads it. A width of 0 makes the layout take the
  // whole window area instead.
  s.layout.logical = QXRect{0, 0, static_cast<i16>(width), static_cast<i16>(height)};
  QXComputeScreenLayout(false);
  return QX_OK;
}

i32 QXSetDefaultScreenMode(u16 depth) { return QXSetScreenMode(depth, 160, 160); }

i32 QXScreenModeHook() { return QX_OK; }

QXRect QXLayoutScreen(const QXLayoutInput& in, bool keepExisting) {
  QXScreenLayout& l = s.layout;
  i32 bar = in.fullScreen ? 0 : 26;
  if (keepExisting && s.laidOut) return l.logical;
  l.offsetX = 0;
  l.offsetY = 0;
  const i32 w = in.screenWidth;
  i32 h = in.screenHeight;
  if (h > 320 && !in.fullScreen) bar = 52;
  // Compares with the height from the previous layout, since the new one is stored further down;
  // moving this line below that store would change the result.
  const i32 top = l.physicalHeight >= h ? bar : 0;
  if (!in.fullScreen) {
    if (in.panelKnown) {
      h = in.visibleBottom - in.visibleTop - (in.panelAtBottom ? 0 : bar);
    } else {
      // A 320 pixel high screen loses 2 x 26 and leaves 268.
      h -= 2 * bar;
    }
  }
  // Clears what an earlier layout set, as QXPaintBorders skips empty borders.
  for (QXRect& b : l.borders) b.width = b.height = 0;
  l.physicalWidth = static_cast<i16>(w);
  l.physicalHeight = static_cast<i16>(h);
  s.laidOut = true;
  if (l.logical.width == 0) l.logical = QXRect{0, 0, static_cast<i16>(w), static_cast<i16>(h)};

  l.picture = l.logical;
  l.scaling = false;
  l.scale = QX_SCALE_ONE;
  const i32 lw = l.logical.width, lh = l.logical.height;
  if ((lw != w || lh != h) && lw > 0 && lh > 0) {
    const i32 rx = w * QX_SCALE_ONE / lw;
    const i32 ry = h * QX_SCALE_ONE / lh;
    // Roughly 1.0 to 1.2 times in both directions is shown unscaled and centred. A 240 x 268
    // screen in 240 x 320 gives 2048 and 2445, so it gets borders instead of scaling.
    const bool nearOne = rx >= 2040 && rx <= 2457 && ry >= 2040 && ry <= 2457;
    if (!nearOne) {
      l.scaling = true;
      // The smaller ratio keeps the whole picture visible: 160 x 160 in 240 x 268 gives 3072 and
      // 3430, hence scale 3072 and a 240 x 240 picture.
      l.scale = std::min(rx, ry);
      l.picture = QXRect{0, 0, static_cast<i16>(lw * l.scale / QX_SCALE_ONE), static_cast<i16>(lh * l.scale / QX_SCALE_ONE)};
      // The buffer width is rounded up to a multiple of 4, so 241 becomes 244. Without a buffer
      // the layout falls back to unscaled drawing.
      if (QXCreateScaleBuffer(static_cast<i16>((l.picture.width + 3) & ~3), l.picture.height) < 0) {
        l.picture = l.logical;
        l.scaling = false;
        l.scale = QX_SCALE_ONE;
      }
    }
  }

  const QXRect& t = l.scaling ? l.picture : l.logical;
  // A picture at least as wide as the window gets no side borders and keeps offset 0, so any
  // excess is cut off on the right.
  if (t.width < w) {
    const i32 d = (t.width - w) / 2;
    l.borders[0] = QXRect{0, static_cast<i16>(top), static_cast<i16>(1 - d), static_cast<i16>(h + 1)};
    l.borders[1] = QXRect{static_cast<i16>(t.width - d - 1), static_cast<i16>(top), static_cast<i16>(2 - d),
                          static_cast<i16>(h + 1)};
    l.offsetX = static_cast<i16>(d);
  }
  if (t.height < h) {
    // Minus half the spare height. For 240 rows in 268 it is -14: the picture starts at window row
    // 14 and the bottom border at row 254.
    const i32 e = (t.height - h) / 2;
    l.borders[2] = QXRect{0, 0, static_cast<i16>(w), static_cast<i16>(2 - e)};
    l.borders[3] = QXRect{0, static_cast<i16>(t.height - e), static_cast<i16>(w), static_cast<i16>(2 - e)};
    l.offsetY = static_cast<i16>(e);
  }
  return l.logical;
}

QXRect QXComputeScreenLayout(bool keepExisting) {
  QXLayoutInput in{};
  in.screenWidth = static_cast<i16>(GetSystemMetrics(SM_CXSCREEN));
  in.screenHeight = static_cast<i16>(GetSystemMetrics(SM_CYSCREEN));
  in.fullScreen = QXIsFullScreenActive() != 0;
  if (!in.fullScreen) QueryInputPanel(in);
  return QXLayoutScreen(in, keepExisting);
}

i32 QXCreateScreenBuffer(i16 width, i16 height) {
  QXDeleteScreenBuffer();
  QXPlane* back = QXGetBackBuffer();
  const i32 status = CreateBufferImage(back, width, height);
  // Direct pixel access is allowed only if the bitmap exists and its bits can be reached.
  QXSetBackBufferAddressable(status == QX_OK && QXGetPlaneBits(back, 0) != nullptr);
  QXDrawToScreen();
  return status;
}

void QXDeleteScreenBuffer() {
  QXPlane* back = QXGetBackBuffer();
  // The bitmap has to go before the record is cleared, which would lose its handle.
  QXDeletePlaneBitmap(&back->image);
  *back = QXPlane{};
  QXSetBackBufferAddressable(false);
}

i32 QXCreateScaleBuffer(i16 width, i16 height) {
  QXDeleteScaleBuffer();
  return CreateBufferImage(QXGetScaleBuffer(), width, height);
}

i32 QXDeleteScaleBuffer() {
  QXPlane* scaled = QXGetScaleBuffer();
  QXDeletePlaneBitmap(&scaled->image);
  *scaled = QXPlane{};
  return QX_OK;
}

// The rectangle is in destination pixels and dst points at the buffer's origin. The rectangle must
// lie inside the destination, since only source positions are checked here.
void QXScaleCopy(const u16* src, u16* dst, i32 srcWidth, i32 srcHeight, i32 dstPitch, i32 scale, const QXRect& rect) {
  if (scale <= 0 || rect.width <= 0 || rect.height <= 0) return;
  // The source column of every destination column (-1 outside the source), the same for every row:
  // dx x 2048 / scale kept as quotient and remainder while dx steps.
  std::vector<i32>& columns = s.columns;
  columns.resize(static_cast<size_t>(rect.width));
  const i64 first = static_cast<i64>(rect.x) * QX_SCALE_ONE;
  i32 sx = static_cast<i32>(first / scale), r = static_cast<i32>(first % scale);
  for (i32 i = 0; i < rect.width; ++i) {
    columns[static_cast<size_t>(i)] = sx >= 0 && sx < srcWidth ? sx : -1;
    // Carries the remainder instead of dividing afresh: at scale 3072 from x 0 the source columns
    // run 0, 0, 1, 2, 2, 3.
    r += QX_SCALE_ONE;
    sx += r / scale;
    r %= scale;
  }
  // No source row matches -1, so the first row drawn is always sampled in full.
  i32 previousSy = -1;
  const u16* previousRow = nullptr;
  for (i32 dy = rect.y; dy < rect.y + rect.height; ++dy) {
    const i32 sy = static_cast<i32>(static_cast<i64>(dy) * QX_SCALE_ONE / scale);
    if (sy < 0 || sy >= srcHeight) continue;
    u16* drow = dst + static_cast<ptrdiff_t>(dy) * dstPitch + rect.x;
    if (sy == previousSy) {
      // A row that repeats the source row above it repeats the destination row too.
      std::copy_n(previousRow, rect.width, drow);
      continue;
    }
    const u16* srow = src + static_cast<size_t>(sy) * srcWidth;
    for (i32 i = 0; i < rect.width; ++i) {
      if (columns[static_cast<size_t>(i)] >= 0) drow[i] = srow[columns[static_cast<size_t>(i)]];
    }
    previousSy = sy;
    previousRow = drow;
  }
}

i32 QXUpdateScreenRect(const QXRect* rect) {
  const QXScreenLayout& l = s.layout;
  WindowDC window;
  // Comes before the draw DC is fetched, so that the copy reads the back buffer and not a plane
  // drawn to earlier.
  QXDrawToScreen();
  HDC drawDC = QXGetDrawDC();
  if (!l.scaling) {
    if (rect) {
      BitBlt(window.get(), rect->x - l.offsetX, rect->y - l.offsetY, rect->width, rect->height, drawDC, rect->x,
             rect->y, SRCCOPY);
    } else {
      BitBlt(window.get(), -l.offsetX, -l.offsetY, l.logical.width, l.logical.height, drawDC, 0, 0, SRCCOPY);
    }
    return QX_OK;
  }
  QXPlane* back = QXGetBackBuffer();
  QXPlane* scaled = QXGetScaleBuffer();
  QXRect area = l.picture;
  if (rect) {
    i32 x0, x1, y0, y1;
    // Turns the logical rectangle into the picture pixels that sample from it, so a partial update
    // refreshes the same pixels a full one would.
    CoveringRange(rect->x, rect->width, l.scale, x0, x1);
    CoveringRange(rect->y, rect->height, l.scale, y0, y1);
    x0 = std::max<i32>(l.picture.x, x0);
    x1 = std::min<i32>(l.picture.x + l.picture.width - 1, x1);
    y0 = std::max<i32>(l.picture.y, y0);
    y1 = std::min<i32>(l.picture.y + l.picture.height - 1, y1);
    const i32 w = std::max(x1 - x0 + 1, 0), h = std::max(y1 - y0 + 1, 0);
    if (w == 0 || h == 0) return QX_OK;
    area = QXRect{static_cast<i16>(x0), static_cast<i16>(y0), static_cast<i16>(w), static_cast<i16>(h)};
  }
  const u16* bits = QXGetPlaneBits(back, 0);
  u16* scaledBits = QXGetPlaneBits(scaled, 0);
  // Without access to the pixels nothing is shown, yet the result is still QX_OK.
  if (!bits || !scaledBits) return QX_OK;
  HGDIOBJ previous = SelectObject(QXGetScaleDC(), scaled->image);
  QXScaleCopy(bits, scaledBits, back->width, back->height, scaled->pitch, l.scale, area);
  BitBlt(window.get(), area.x - l.offsetX, area.y - l.offsetY, area.width, area.height, QXGetScaleDC(), area.x, area.y,
         SRCCOPY);
  if (previous) SelectObject(QXGetScaleDC(), previous);
  return QX_OK;
}

i32 QXUpdateScreenXYWH(i16 x, i16 y, i16 width, i16 height) {
  const QXRect rect{x, y, width, height};
  return QXUpdateScreenRect(&rect);
}

i32 QXUpdateScreenFromPlane(const QXRect* rect, u16 planeId) {
  const QXScreenLayout& l = s.layout;
  QXDrawToScreen();
  const QXPlane* back = QXGetBackBuffer();
  const i32 sw = back->width, sh = back->height;
  QXPlane* plane = QXGetPlane(planeId, false);
  if (!plane) return QX_ERR_NO_PLANE;
  const QXRect whole{0, 0, static_cast<i16>(sw), static_cast<i16>(sh)};
  const QXRect& r = rect ? *rect : whole;
  const i32 x0 = std::max<i32>(r.x, 0), y0 = std::max<i32>(r.y, 0);
  // Clips to the back buffer: x -10 with width 30 becomes x 0 with width 20.
  const i32 w = std::min<i32>(r.x + r.width, sw) - x0, h = std::min<i32>(r.y + r.height, sh) - y0;
  if (w <= 0 || h <= 0) return QX_OK;
  // The source rectangle lies as far from the right and bottom edges as the target does from the
  // left and top: 40 pixels at x 10 of 160 come from x 110. The pixels themselves are not flipped.
  const i32 mx = sw - w - x0, my = sh - h - y0;
  // The plane stays the drawing target when the function returns.
  QXDrawToPlaneObject(plane);
  WindowDC window;
  if (!l.scaling) {
    BitBlt(window.get(), x0 - l.offsetX, y0 - l.offsetY, w, h, QXGetDrawDC(), mx, my, SRCCOPY);
    return QX_OK;
  }
  // While scaling, the mirrored rectangle of the plane is scaled over the covering range of its own
  // place and shown over the covering range of the rectangle.
  QXPlane* scaled = QXGetScaleBuffer();
  const u16* bits = QXGetPlaneBits(plane, 0);
  u16* scaledBits = QXGetPlaneBits(scaled, 0);
  i32 sx0, sx1, sy0, sy1, dx0, dx1, dy0, dy1;
  CoveringRange(mx, w, l.scale, sx0, sx1);
  CoveringRange(my, h, l.scale, sy0, sy1);
  CoveringRange(x0, w, l.scale, dx0, dx1);
  CoveringRange(y0, h, l.scale, dy0, dy1);
  // Equal lengths can cover different pixel counts depending on where they start: at scale 3072
  // one pixel at 0 covers two, at 1 only one. The smaller count keeps both ranges valid.
  const i32 cw = std::min(sx1 - sx0, dx1 - dx0) + 1, ch = std::min(sy1 - sy0, dy1 - dy0) + 1;
  if (bits && scaledBits && cw > 0 && ch > 0) {
    // Kept inside the scaled buffer; the copy to the window clips itself.
    const QXRect area{static_cast<i16>(sx0), static_cast<i16>(sy0), static_cast<i16>(std::min<i32>(cw, scaled->width - sx0)),
                      static_cast<i16>(std::min<i32>(ch, scaled->height - sy0))};
    QXScaleCopy(bits, scaledBits, plane->width, plane->height, scaled->pitch, l.scale, area);
    HGDIOBJ previous = SelectObject(QXGetScaleDC(), scaled->image);
    BitBlt(window.get(), dx0 - l.offsetX, dy0 - l.offsetY, cw, ch, QXGetScaleDC(), sx0, sy0, SRCCOPY);
    if (previous) SelectObject(QXGetScaleDC(), previous);
  }
  return QX_OK;
}

i32 QXPaintBorders() {
  const QXScreenLayout& l = s.layout;
  WindowDC window;
  HDC dc = window.get();
  if (!dc) return QX_OK;
  auto usable = [](u16 id) -> QXPlane* { return id == QX_NONE ? nullptr : QXGetPlane(id, false); };
  QXPlane* plane1 = usable(l.borderPlane[0]);
  QXPlane* plane2 = usable(l.borderPlane[1]);
  // Rectangle outlines with the pen and fills with the brush, so both need the border colour.
  HPEN pen = CreatePen(PS_SOLID, 0, l.borderColour);
  HBRUSH brush = CreateSolidBrush(l.borderColour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  for (const QXRect& b : l.borders) {
    if (b.width <= 0 || b.height <= 0) continue;
    Rectangle(dc, b.x, b.y, b.x + b.width, b.y + b.height);
    // Pictures go by position: the first plane to a border at the window's corner, the second to
    // one further right on the top edge. Borders that start lower stay plain.
    if (plane1 && b.x == 0 && b.y == 0) {
      CopyBorderPlane(dc, QXGetBorderDC(0), *plane1, 0);
    } else if (plane2 && b.x != 0 && b.y == 0) {
      CopyBorderPlane(dc, QXGetBorderDC(1), *plane2, b.x);
    }
  }
  // The old objects go back first because a pen or brush must not be deleted while selected in a
  // DC.
  if (oldPen) SelectObject(dc, oldPen);
  if (oldBrush) SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return QX_OK;
}

i32 QXSetScreenBorder(u16 planeId1, u16 planeId2) {
  s.layout.borderPlane[0] = planeId1;
  s.layout.borderPlane[1] = planeId2;
  return QXPaintBorders();
}

// Takes effect at the next QXPaintBorders and lasts until QXSetScreenMode replaces it from the
// application's colour index.
void QXSetBorderColour(COLORREF colour) { s.layout.borderColour = colour; }

// Judged by the area left for the picture, not the whole screen; a square counts as landscape.
bool QXIsLandscape() { return s.layout.physicalWidth >= s.layout.physicalHeight; }

i16 QXGetScreenDepth() { return 16; }
i16 QXGetScreenWidth() { return s.layout.logical.width; }
i16 QXGetScreenHeight() { return s.layout.logical.height; }
i16 QXGetPhysicalScreenWidth() { return s.layout.physicalWidth; }
i16 QXGetPhysicalScreenHeight() { return s.layout.physicalHeight; }
