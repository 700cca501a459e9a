/*
 * Keeps the plane table, the drawing target, the clip rectangle and the device contexts in one
 * shared state record, and creates, loads and frees the planes' bitmaps. QXStartGraphics has to
 * run before planes can be looked up or loaded, as it allocates the table and the contexts. An id
 * is turned into a slot, and an empty slot is filled from a bitmap resource or, when there is
 * none, from a picture resource. Choosing a target also selects its image into the drawing
 * context, so GDI calls and direct pixel writes reach the same bitmap.
 */
#include "platform/qx_plane.h"

#include <memory>
#include <new>

#include "platform/qx_blob.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_picture.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"
#include "platform/qx_system.h"

namespace {

// The table owns its plane records, but the bitmaps in them are plain handles that need explicit
// deletion. drawPlane is borrowed and may point into the table, so it is set back to the back
// buffer whenever the table is dropped.
struct GraphicsState {
  std::unique_ptr<QXPlane[]> planes;
  u16 planeCount = 0;
  u16 defaultPlaneCount = QX_DEFAULT_PLANE_TABLE_SIZE;
  QXPlane* drawPlane = nullptr;
  QXPlane backBuffer{};
  QXPlane scaleBuffer{};
  bool backBufferAddressable = false;
  HWND window = nullptr;
  QXRect clip{};
  bool clipOn = false;
  HDC drawDC = nullptr;
  HDC scaleDC = nullptr;
  HDC borderDC[2] = {nullptr, nullptr};
  HDC spareDC = nullptr;
  HDC paintDC = nullptr;
  u16 bitmapBase = 0;
};

GraphicsState g;

// Ids i and 2000 + i name slot i; bit 0x4000 is ignored here.
i32 Slot(u16 id) {
  // Ids 5, 2005 and 0x4005 all give slot 5. The range is left to PlaneAtSlot.
  i32 slot = id & ~QX_PLANE_NO_MASK;
  if (slot >= 2000) slot -= 2000;
  return slot;
}

QXPlane* PlaneAtSlot(i32 slot) {
  if (!g.planes || slot < 0 || slot >= g.planeCount) return nullptr;
  return &g.planes[slot];
}

// Clearing each handle makes a repeated call harmless. paintDC is left out because it is handed in
// through QXSetPaintDC, not created here.
void DeleteDCs() {
  for (HDC* dc : {&g.drawDC, &g.scaleDC, &g.borderDC[0], &g.borderDC[1], &g.spareDC}) {
    if (*dc) DeleteDC(*dc);
    *dc = nullptr;
  }
}

// A plane without an image still becomes the target, while the context keeps the bitmap it had.
void SelectDrawPlane(QXPlane* plane) {
  g.drawPlane = plane;
  if (g.drawDC && plane->image) SelectObject(g.drawDC, plane->image);
}

}  // namespace

i32 QXStartGraphics() {
  g.planes.reset();
  // Zeroed before the allocation, so that if it fails the lookups see an empty table.
  g.planeCount = 0;
  // A nonzero size is remembered for later starts; 0 keeps the size in force.
  if (const u16 asked = QXGetAppInfo().planeTableSize; asked != 0) g.defaultPlaneCount = asked;
  const u16 count = g.defaultPlaneCount;
  g.planes.reset(new (std::nothrow) QXPlane[count]());
  if (!g.planes) return QX_ERR_NO_MEMORY;
  g.planeCount = count;
  QXDeleteScreenBuffer();
  QXDeleteScaleBuffer();
  g.drawPlane = &g.backBuffer;
  QXResetScreenMode();
  QXShellState& shell = QXGetShellState();
  shell.startingOrientation = 0;
  shell.wantedOrientation = 0;
  g.window = shell.mainWindow;
  DeleteDCs();
  // The window's context serves only as the model for the memory contexts, so it can be released
  // once they exist.
  HDC windowDC = GetDC(g.window);
  g.drawDC = CreateCompatibleDC(windowDC);
  g.scaleDC = CreateCompatibleDC(windowDC);
  g.borderDC[0] = CreateCompatibleDC(windowDC);
  g.borderDC[1] = CreateCompatibleDC(windowDC);
  g.spareDC = CreateCompatibleDC(windowDC);
  ReleaseDC(g.window, windowDC);
  if (const i32 status = QXAllocBlobTables(); status < 0) return status;
  QXComputeScreenLayout(0);
  return QX_OK;
}

i32 QXStopGraphics() {
  QXStopGraphicsBlob();
  g.planes.reset();
  g.planeCount = 0;
  QXDeleteScreenBuffer();
  QXDeleteScaleBuffer();
  g.drawPlane = &g.backBuffer;
  DeleteDCs();
  QXRestoreScreenOrientation();
  return QX_OK;
}

void QXResetGraphics() {
  // Must come before QXStopGraphics, which drops the table and its count; after that the bitmap
  // handles could no longer be reached.
  QXDeleteAllPlanes();
  QXStopGraphics();
  g = GraphicsState{};
  g.drawPlane = &g.backBuffer;
}

QXPlane* QXGetPlane(u16 id, bool includeUnused) {
  QXPlane* plane = PlaneAtSlot(Slot(id));
  if (!plane || (!plane->inUse && !includeUnused)) return nullptr;
  return plane;
}

u16 QXGetPlaneTableSize() { return g.planeCount; }

i32 QXLoadPlane(u16 id) {
  QXPlane* plane = PlaneAtSlot(Slot(id));
  if (!plane) return QX_ERR_NO_PLANE;
  if (plane->inUse) return QX_OK;
  // With a bitmapBase of 0, id 5 tries bitmap 2005 and then picture 5. Id 0x4005 tries the same
  // two, but takes the picture without its mask.
  i32 status = QXLoadPlaneFromTbmp(plane, static_cast<u16>(g.bitmapBase + Slot(id) + 2000));
  // Only an absent bitmap leads on to the picture; one that was found but could not be copied ends
  // the load with its error.
  if (status == QX_ERR_NOT_FOUND)
    status = QXLoadPlaneFromPlnId(plane, static_cast<u16>(Slot(id)), (id & QX_PLANE_NO_MASK) != 0);
  return status < 0 ? status : QX_OK;
}

i32 QXLoadPlaneFromTbmp(QXPlane* plane, u16 bitmapId) {
  HBITMAP loaded = LoadBitmap(nullptr, bitmapId);
  if (!loaded) return QX_ERR_NOT_FOUND;
  BITMAP info{};
  GetObject(loaded, sizeof info, &info);
  plane->image = QXCopyBitmapToDIB(loaded);
  DeleteObject(loaded);
  if (!plane->image) return QX_ERR_NO_MEMORY;
  // The mask's id is 200 above the image's, so image 2005 pairs with mask 2205. A missing mask is
  // no error and leaves the plane opaque.
  if (HBITMAP loadedMask = LoadBitmap(nullptr, static_cast<u16>(bitmapId + 200))) {
    plane->mask = QXCopyBitmapToDIB(loadedMask);
    DeleteObject(loadedMask);
    if (!plane->mask) {
      QXDeletePlaneBitmap(&plane->image);
      return QX_ERR_FULL;
    }
  }
  plane->inUse = 1;
  QXSetPlaneSize(plane, static_cast<i16>(info.bmWidth), static_cast<i16>(info.bmHeight));
  return QX_OK;
}

i32 QXLoadPlanes() {
  if (!g.planes) return QX_OK;
  QXDeleteAllPlanes();
  for (u16 slot = 0; slot < g.planeCount; ++slot) {
    const i32 status = QXLoadPlane(slot);
    // Gaps in the numbering are normal and skipped. Any other error stops the loop and keeps the
    // planes loaded so far.
    if (status < 0 && status != QX_ERR_NOT_FOUND) return status;
  }
  return QX_OK;
}

i32 QXCreatePlane(u16 id, i16 width, i16 height, bool withMask) {
  QXPlane* plane = PlaneAtSlot(Slot(id));
  if (!plane) return QX_ERR_NO_PLANE;
  return QXCreatePlaneBitmaps(plane, width, height, withMask);
}

// Starts from a blank record without freeing what it held, so delete an existing plane first. On
// failure nothing is left allocated and the plane stays unused.
i32 QXCreatePlaneBitmaps(QXPlane* plane, i16 width, i16 height, bool withMask) {
  *plane = QXPlane{};
  i32 status = QXCreatePlaneBitmap(&plane->image, width, height);
  if (status < 0) return status;
  if (withMask) {
    status = QXCreatePlaneBitmap(&plane->mask, width, height);
    if (status < 0) {
      QXDeletePlaneBitmap(&plane->image);
      return status;
    }
  }
  plane->inUse = 1;
  QXSetPlaneSize(plane, width, height);
  return QX_OK;
}

i32 QXDeletePlane(u16 id) {
  QXPlane* plane = QXGetPlane(id, false);
  if (!plane) return QX_ERR_NO_PLANE;
  QXDeletePlaneBitmaps(plane);
  return QX_OK;
}

// Clearing the whole record also resets inUse, which lets QXLoadPlane fill the slot again.
void QXDeletePlaneBitmaps(QXPlane* plane) {
  if (!plane || !plane->inUse) return;
  if (plane->image) {
    QXDeletePlaneBitmap(&plane->image);
    QXDeletePlaneBitmap(&plane->mask);
  }
  *plane = QXPlane{};
}

void QXDeleteAllPlanes() {
  for (u16 slot = 0; slot < g.planeCount; ++slot) QXDeletePlaneBitmaps(&g.planes[slot]);
}

// Pitch is counted in pixels, not bytes; the picture decoders multiply it by the height to get
// their pixel count.
void QXSetPlaneSize(QXPlane* plane, i16 width, i16 height) {
  plane->width = width;
  plane->height = height;
  plane->pitch = width;
}

void QXSetPlaneImageBitmap(QXPlane* plane, HBITMAP bitmap) { plane->image = bitmap; }
void QXSetPlaneMaskBitmap(QXPlane* plane, HBITMAP bitmap) { plane->mask = bitmap; }
i32 QXPlaneHook(u16, i32) { return QX_OK; }

HBITMAP QXCreateDIBPlane(HDC dc, i16 width, i16 height, u16** outBits) {
  if (outBits) *outBits = nullptr;
  // The drawing depth is fixed at 16 bits; a device of any other depth gets no section.
  if (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) != 16) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks for a top-down bitmap, whose first row in memory is the top one.
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  // The three masks give 5 bits of red, 6 of green and 5 of blue.
  info.bmiColors[0] = 0xF800;
  info.bmiColors[1] = 0x07E0;
  info.bmiColors[2] = 0x001F;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && outBits) *outBits = static_cast<u16*>(bits);
  return bitmap;
}

// When no DIB section can be made, as on a device that is not 16 bits deep, a compatible bitmap
// takes its place. GDI can draw with it, but QXGetPlaneBits returns null for it, so picture
// decoding fails.
i32 QXCreatePlaneBitmap(HBITMAP* slot, i16 width, i16 height) {
  HDC dc = GetDC(g.window);
  HBITMAP bitmap = QXCreateDIBPlane(dc, width, height, nullptr);
  if (!bitmap) bitmap = CreateCompatibleBitmap(dc, width, height);
  ReleaseDC(g.window, dc);
  *slot = bitmap;
  return bitmap ? QX_OK : QX_ERR_FULL;
}

void QXDeletePlaneBitmap(HBITMAP* slot) {
  if (*slot) DeleteObject(*slot);
  *slot = nullptr;
}

HBITMAP QXCopyBitmapToDIB(HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObject(bitmap, sizeof info, &info)) return nullptr;
  HDC windowDC = GetDC(g.window);
  HBITMAP copy = QXCreateDIBPlane(windowDC, static_cast<i16>(info.bmWidth), static_cast<i16>(info.bmHeight), nullptr);
  if (!copy) copy = CreateCompatibleBitmap(windowDC, info.bmWidth, info.bmHeight);
  if (copy) {
    HDC src = CreateCompatibleDC(windowDC);
    HDC dst = CreateCompatibleDC(windowDC);
    SelectObject(src, bitmap);
    SelectObject(dst, copy);
    BitBlt(dst, 0, 0, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
    // Deleting the contexts also lets go of the bitmaps selected into them, so the caller can
    // delete the source and select the copy elsewhere.
    DeleteDC(src);
    DeleteDC(dst);
  }
  ReleaseDC(g.window, windowDC);
  return copy;
}

u16* QXGetBitmapBits(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return nullptr;
  return static_cast<u16*>(info.bmBits);
}

u16* QXGetPlaneBits(const QXPlane* plane, int which) {
  if (!plane) return nullptr;
  return QXGetBitmapBits(which == 0 ? plane->image : plane->mask);
}

i32 QXDrawToScreen() {
  SelectDrawPlane(&g.backBuffer);
  return QX_OK;
}

// Takes any record, in use or not, whereas QXDrawToPlane requires a plane in use. Both keep the
// previous target on failure.
i32 QXDrawToPlaneObject(QXPlane* plane) {
  if (!plane) {
    QXTrace(0, "QXDrawToPlane(%lx): no such plane)", 0L);
    return QX_ERR_NO_PLANE;
  }
  SelectDrawPlane(plane);
  return QX_OK;
}

i32 QXDrawToPlane(u16 id) {
  QXPlane* plane = QXGetPlane(id, false);
  if (!plane) {
    QXTrace(0, "QXDrawToPlane(%hd): no such plane)", static_cast<int>(id));
    return QX_ERR_NO_PLANE;
  }
  SelectDrawPlane(plane);
  return QX_OK;
}

QXPlane* QXGetDrawPlane() { return g.drawPlane; }
HDC QXGetDrawDC() { return g.drawDC; }

i32 QXSetPaintDC(HDC dc) {
  g.paintDC = dc;
  return QX_OK;
}

HDC QXGetPaintDC() { return g.paintDC; }
QXPlane* QXGetBackBuffer() { return &g.backBuffer; }
QXPlane* QXGetScaleBuffer() { return &g.scaleBuffer; }
bool QXBackBufferAddressable() { return g.backBufferAddressable; }
void QXSetBackBufferAddressable(bool addressable) { g.backBufferAddressable = addressable; }
HDC QXGetScaleDC() { return g.scaleDC; }
HDC QXGetBorderDC(int which) { return g.borderDC[which == 0 ? 0 : 1]; }
HWND QXGetGraphicsWindow() { return g.window; }

void QXSetClipRect(const QXRect& rect) {
  g.clip = rect;
  g.clipOn = true;
}

void QXSetClipRectXYWH(i16 x, i16 y, i16 width, i16 height) { QXSetClipRect(QXRect{x, y, width, height}); }

void QXClearClipRect() { g.clipOn = false; }

// Null means no clipping. Otherwise the pointer is to the shared rectangle, so a later
// QXSetClipRect changes what it shows.
const QXRect* QXGetClipRect() { return g.clipOn ? &g.clip : nullptr; }
