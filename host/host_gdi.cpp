/*
 * Keeps drawing objects and device contexts linked both ways and draws 5-6-5 pixels through them.
 * A context has a slot for its bitmap, brush, pen and font, and an object lists in users the
 * contexts it is selected into; SelectObject sets both sides, and deleting either one clears the
 * other, so no slot outlives its object. A drawing call asks HostDCSurface for the pixels, clips
 * to them, writes, and passes the written rectangle to HostDCChanged, which forwards it for window
 * contexts. Text is measured and rendered by the font functions.
 */
#include "host/host_gdi.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/host_gdi_local.h"
#include "host/host_screen.h"

namespace {

constexpr int kDepth = 16;

struct Stock {
  std::unique_ptr<HostGdiObject> white;
  std::unique_ptr<HostGdiObject> black;
};
Stock g_stock;

// Makes the brush at the first request and hands out the same object from then on. The slot keeps
// ownership, and the stock mark makes DeleteObject refuse it.
HostGdiObject* StockBrush(std::unique_ptr<HostGdiObject>& slot, COLORREF colour) {
  if (!slot) {
    slot = std::make_unique<HostGdiObject>();
    slot->kind = HostGdiKind::Brush;
    slot->stock = true;
    slot->colour = colour;
  }
  return slot.get();
}

// Drops the low bits of each channel: RGB(255, 128, 0) gives 31, 32 and 0, packed as 0xFC00.
u16 To565(COLORREF c) {
  return static_cast<u16>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
}

// Null for a side outside 1..0x7FFF or when the pixels cannot be allocated. The pixels start at
// zero and are sized only here, so pointers into them hold until the bitmap is deleted. The caller
// owns the result.
HBITMAP MakeBitmap(int width, int height, bool section) {
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
  auto bitmap = std::make_unique<HostGdiObject>();
  bitmap->kind = HostGdiKind::Bitmap;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->section = section;
  try {
    bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return bitmap.release();
}

// Intersects [x, x + w) x [y, y + h) with the surface; false when nothing is left.
bool ClipToSurface(const HostSurface& s, int& x, int& y, int& w, int& h) {
  // A start before the edge moves to 0 and the size shrinks by as much: x = -3, w = 10 becomes x =
  // 0, w = 7. A start past the far edge makes the size zero or negative, which the last test turns
  // into false.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  w = std::min(w, s.width - x);
  h = std::min(h, s.height - y);
  return w > 0 && h > 0;
}

// Right and bottom are exclusive. An inverted or empty rectangle fails the clip and paints
// nothing, which Rectangle relies on for its interior.
void FillSurface(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const HostSurface s = HostDCSurface(dc);
  int x = left, y = top, w = right - left, h = bottom - top;
  if (!s.pixels || !ClipToSurface(s, x, y, w, h)) return;
  const u16 value = To565(colour);
  for (int row = 0; row < h; ++row) std::fill_n(s.pixels + static_cast<size_t>(y + row) * s.width + x, w, value);
  HostDCChanged(dc, x, y, x + w, y + h);
}

}  // namespace

// The surface is borrowed from the screen or the selected bitmap. Without a context or a bitmap it
// has no pixels, so callers test pixels before they draw.
HostSurface HostDCSurface(HDC dc) {
  if (!dc) return {};
  if (dc->window) {
    HostScreen& screen = HostGetScreen();
    return {screen.pixels.data(), screen.width, screen.height};
  }
  if (!dc->bitmap) return {};
  return {dc->bitmap->pixels.data(), dc->bitmap->width, dc->bitmap->height};
}

void HostDCChanged(HDC dc, int left, int top, int right, int bottom) {
  if (dc->window && right > left && bottom > top) HostScreenUpdated(RECT{left, top, right, bottom});
}

HDC GetDC(HWND) {
  HDC dc = new (std::nothrow) HostDC();
  if (dc) dc->window = true;
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc || !dc->window) return 0;
  // The bitmap slot needs no visit, since SelectObject refuses bitmaps for a window context. The
  // others must forget this context, or a later HostDetach would write through a deleted pointer.
  for (HGDIOBJ object : {dc->brush, dc->pen, dc->font}) {
    if (object) std::erase(object->users, dc);
  }
  delete dc;
  return 1;
}

HDC CreateCompatibleDC(HDC) { return new (std::nothrow) HostDC(); }

BOOL DeleteDC(HDC dc) {
  if (!dc || dc->window) return FALSE;
  for (HGDIOBJ object : {dc->bitmap, dc->brush, dc->pen, dc->font}) {
    if (object) std::erase(object->users, dc);
  }
  delete dc;
  return TRUE;
}

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case BITSPIXEL:
      return kDepth;
    case PLANES:
      return 1;
    case HORZRES:
      return HostGetScreen().width;
    case VERTRES:
      return HostGetScreen().height;
    default:
      return 0;
  }
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The three masks must be exactly those of 5-6-5, because the drawing code reads and writes no
  // other layout.
  const bool fields565 = h.biCompression == BI_BITFIELDS && info->bmiColors[0] == 0xF800 &&
                         info->bmiColors[1] == 0x07E0 && info->bmiColors[2] == 0x001F;
  // INT32_MIN is refused because its negation, needed for the row count below, does not fit in 32
  // bits.
  if (h.biBitCount != kDepth || !fields565 || h.biHeight >= 0 || h.biHeight == INT32_MIN) return nullptr;
  HBITMAP bitmap = MakeBitmap(h.biWidth, -h.biHeight, true);
  // The caller gets a pointer into the bitmap's own storage; it ends with DeleteObject.
  if (bitmap && bits) *bits = bitmap->pixels.data();
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return MakeBitmap(width, height, false); }

HBITMAP LoadBitmap(HINSTANCE, u16) { return nullptr; }

int GetObject(HBITMAP bitmap, int size, BITMAP* out) {
  if (!bitmap || bitmap->kind != HostGdiKind::Bitmap || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
  out->bmType = 0;
  out->bmWidth = bitmap->width;
  out->bmHeight = bitmap->height;
  // Rows have no padding: a bitmap 5 pixels wide reports 10 bytes, not the 12 that rounding up to
  // four bytes would give.
  out->bmWidthBytes = bitmap->width * 2;
  out->bmPlanes = 1;
  out->bmBitsPixel = kDepth;
  out->bmBits = bitmap->section ? bitmap->pixels.data() : nullptr;
  return sizeof(BITMAP);
}

HGDIOBJ GetStockObject(int which) {
  switch (which) {
    case WHITE_BRUSH:
      return StockBrush(g_stock.white, RGB(255, 255, 255));
    case BLACK_BRUSH:
      return StockBrush(g_stock.black, RGB(0, 0, 0));
    case SYSTEM_FONT:
      return HostStockFont();
    default:
      return nullptr;
  }
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  HBRUSH brush = new (std::nothrow) HostGdiObject();
  if (!brush) return nullptr;
  brush->kind = HostGdiKind::Brush;
  brush->colour = colour & 0xFFFFFF;
  return brush;
}

HPEN CreatePen(int style, int, COLORREF colour) {
  if (style != PS_SOLID) return nullptr;
  HPEN pen = new (std::nothrow) HostGdiObject();
  if (!pen) return nullptr;
  pen->kind = HostGdiKind::Pen;
  pen->colour = colour & 0xFFFFFF;
  return pen;
}

namespace {

// Answers a reference, so that SelectObject and HostDetach can replace what the slot holds.
HGDIOBJ& Slot(HDC dc, HostGdiKind kind) {
  switch (kind) {
    case HostGdiKind::Bitmap:
      return dc->bitmap;
    case HostGdiKind::Brush:
      return dc->brush;
    case HostGdiKind::Pen:
      return dc->pen;
    case HostGdiKind::Font:
      break;
  }
  return dc->font;
}

}  // namespace

// Empties the slot of every context that has the object selected. It must run before the object is
// freed; a memory context that loses its bitmap this way has no surface until another one is
// selected.
void HostDetach(HGDIOBJ object) {
  for (HDC dc : object->users) Slot(dc, object->kind) = nullptr;
  object->users.clear();
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object || object->stock) return FALSE;
  HostDetach(object);
  delete object;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  // Null is the answer for a refusal and also for a slot that was empty, so callers cannot tell
  // the two apart by it.
  if (!dc || !object || (dc->window && object->kind == HostGdiKind::Bitmap)) return nullptr;
  HGDIOBJ& slot = Slot(dc, object->kind);
  HGDIOBJ previous = slot;
  // The old link goes before the new one is added, so selecting the same object again leaves this
  // context in its users list once.
  if (previous) std::erase(previous->users, dc);
  slot = object;
  object->users.push_back(dc);
  return previous;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  const HostSurface d = HostDCSurface(dst);
  const HostSurface s = HostDCSurface(src);
  if (!d.pixels || !s.pixels) return FALSE;
  // Clip against the source, then the destination, moving the other corner along.
  int sx = srcX, sy = srcY, w = width, h = height;
  if (!ClipToSurface(s, sx, sy, w, h)) return TRUE;
  // What the source clip cut off at the left and top moves the destination too: srcX = -3, x = 5,
  // width = 10 gives sx = 0, dx = 8, w = 7.
  int dx = x + (sx - srcX), dy = y + (sy - srcY);
  const int dx0 = dx, dy0 = dy;
  if (!ClipToSurface(d, dx, dy, w, h)) return TRUE;
  // The second clip is carried back to the source in the same way: with dx0 = -2 and dx = 0, sx
  // grows by 2. Without this the picture would shift instead of being cut.
  sx += dx - dx0;
  sy += dy - dy0;
  u16* to = d.pixels + static_cast<size_t>(dy) * d.width + dx;
  const u16* from = s.pixels + static_cast<size_t>(sy) * s.width + sx;
  // After clipping, w can equal both widths only when dx and sx are 0, so both blocks begin at the
  // start of a row.
  if (w == d.width && w == s.width) {
    // Whole rows of surfaces of one width lie back to back: one copy.
    std::memmove(to, from, static_cast<size_t>(w) * h * 2);
  } else {
    for (int row = 0; row < h; ++row, to += d.width, from += s.width) std::memmove(to, from, static_cast<size_t>(w) * 2);
  }
  HostDCChanged(dst, dx, dy, dx + w, dy + h);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !brush || brush->kind != HostGdiKind::Brush) return 0;
  FillSurface(dc, rect->left, rect->top, rect->right, rect->bottom, brush->colour);
  return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!dc || right <= left || bottom <= top) return FALSE;
  // The interior leaves a one-pixel border free whether or not a pen is selected: 0, 0, 10, 10
  // fills 1 to 9 both ways. At a width or height of 1 or 2 nothing remains and only the edges are
  // painted.
  if (dc->brush) FillSurface(dc, left + 1, top + 1, right - 1, bottom - 1, dc->brush->colour);
  if (dc->pen) {
    const COLORREF c = dc->pen->colour;
    FillSurface(dc, left, top, right, top + 1, c);
    FillSurface(dc, left, bottom - 1, right, bottom, c);
    FillSurface(dc, left, top, left + 1, bottom, c);
    FillSurface(dc, right - 1, top, right, bottom, c);
  }
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  if (!dc) return 0;
  const COLORREF previous = dc->textColour;
  dc->textColour = colour & 0xFFFFFF;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  if (!dc) return 0;
  const int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

BOOL GetTextExtentPoint32(HDC dc, const QXChar* text, int length, SIZE* out) {
  if (!dc || !out || length < 0 || (length > 0 && !text)) return FALSE;
  return HostTextExtent(dc->font ? dc->font : HostStockFont(), text, length, out);
}

int DrawText(HDC dc, const QXChar* text, int length, RECT* rect, UINT format) {
  if (!dc || !rect || !text) return 0;
  // A negative length means that the text ends at its terminator.
  if (length < 0) length = static_cast<int>(std::char_traits<QXChar>::length(text));
  HFONT font = dc->font ? dc->font : HostStockFont();
  SIZE extent{};
  if (!HostTextExtent(font, text, length, &extent)) return 0;
  int x = rect->left;
  // Centring wins when both flags are set. In a rectangle from 0 to 100, text 30 wide starts at
  // 35; text wider than the rectangle sticks out on both sides, since drawing is clipped to the
  // surface and not to the rectangle.
  if (format & DT_CENTER) {
    x = rect->left + (rect->right - rect->left - extent.cx) / 2;
  } else if (format & DT_RIGHT) {
    x = rect->right - extent.cx;
  }
  const HostSurface s = HostDCSurface(dc);
  if (s.pixels) {
    // HostDrawText leaves this alone when no glyph touches the surface, and HostDCChanged then
    // drops the empty rectangle.
    RECT changed{0, 0, 0, 0};
    HostDrawText(s, font, text, length, x, rect->top, dc->textColour, &changed);
    HostDCChanged(dc, changed.left, changed.top, changed.right, changed.bottom);
  }
  return extent.cy;
}

void HostResetGdi() {
  // Contexts may still have these brushes selected, so they are detached before the assignment
  // below frees them.
  for (HostGdiObject* object : {g_stock.white.get(), g_stock.black.get()}) {
    if (object) HostDetach(object);
  }
  g_stock = Stock{};
  HostResetFonts();
}
