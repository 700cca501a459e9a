// Planes: off-screen RGB 5-6-5 images, the plane table addressed by plane id, the drawing plane every
// raster operation writes into, the sprite clip rectangle, GDI fills and text, and the fixed colour table.
#pragma once

#include <array>

#include "host/host_gdi.h"
#include "base/qx_types.h"

struct QXRect {
  i16 x;
  i16 y;
  i16 width;
  i16 height;
};

struct QXPlane {
  u8 inUse;
  i16 width;
  i16 height;
  i16 pitch;  // row length in 16-bit units; equal to the width here
  u16 transparentIndex;
  HBITMAP image;
  HBITMAP mask;  // 0xFFFF = transparent, 0 = opaque; none without a mask
};

// Plane ids: bit 0x4000 asks QXLoadPlane for no mask; ids i and 2000 + i name slot i.
constexpr u16 QX_PLANE_NO_MASK = 0x4000;
constexpr u16 QX_DEFAULT_PLANE_TABLE_SIZE = 32;

// Start and stop (start-up level 3, shut-down).
i32 QXStartGraphics();
i32 QXStopGraphics();
// Clears the graphics state and frees what it holds, for tests.
void QXResetGraphics();

// Plane table.
QXPlane* QXGetPlane(u16 id, bool includeUnused);
u16 QXGetPlaneTableSize();
i32 QXLoadPlane(u16 id);
i32 QXLoadPlaneFromTbmp(QXPlane* plane, u16 bitmapId);
i32 QXLoadPlanes();
i32 QXCreatePlane(u16 id, i16 width, i16 height, bool withMask);
i32 QXCreatePlaneBitmaps(QXPlane* plane, i16 width, i16 height, bool withMask);
i32 QXDeletePlane(u16 id);
void QXDeletePlaneBitmaps(QXPlane* plane);
void QXDeleteAllPlanes();
void QXSetPlaneSize(QXPlane* plane, i16 width, i16 height);
void QXSetPlaneImageBitmap(QXPlane* plane, HBITMAP bitmap);
void QXSetPlaneMaskBitmap(QXPlane* plane, HBITMAP bitmap);
i32 QXPlaneHook(u16 id, i32 arg);

// Bitmaps.
HBITMAP QXCreateDIBPlane(HDC dc, i16 width, i16 height, u16** outBits);
i32 QXCreatePlaneBitmap(HBITMAP* slot, i16 width, i16 height);
void QXDeletePlaneBitmap(HBITMAP* slot);
HBITMAP QXCopyBitmapToDIB(HBITMAP bitmap);
u16* QXGetBitmapBits(HBITMAP bitmap);
// which = 0 the image, 1 the mask.
u16* QXGetPlaneBits(const QXPlane* plane, int which);

// The drawing plane and the DCs.
i32 QXDrawToScreen();
i32 QXDrawToPlaneObject(QXPlane* plane);
i32 QXDrawToPlane(u16 id);
QXPlane* QXGetDrawPlane();
HDC QXGetDrawDC();
i32 QXSetPaintDC(HDC dc);
HDC QXGetPaintDC();
// The global records: the back buffer of the logical screen and the scaled buffer.
QXPlane* QXGetBackBuffer();
QXPlane* QXGetScaleBuffer();
// True when the back buffer has directly addressable 16-bit pixels.
bool QXBackBufferAddressable();
void QXSetBackBufferAddressable(bool addressable);
// The scaled DC, the two border DCs (which = 0, 1) and the window the graphics core draws to.
HDC QXGetScaleDC();
HDC QXGetBorderDC(int which);
HWND QXGetGraphicsWindow();

// The sprite clip rectangle.
void QXSetClipRect(const QXRect& rect);
void QXSetClipRectXYWH(i16 x, i16 y, i16 width, i16 height);
void QXClearClipRect();
// The clip rectangle when clipping is on, else none.
const QXRect* QXGetClipRect();

// Copying planes into the drawing plane.
i32 QXSpriteDraw(const QXPlane* plane, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height);
i32 QXSpriteDrawWhole(const QXPlane* plane);
i32 QXDrawPlaneRect(u16 id, i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height);
i32 QXDrawPlaneRectAt(u16 id, const QXRect& src, i16 dstX, i16 dstY);
i32 QXDrawPlane(u16 id);
// Records of 12 signed 16-bit values: id, srcX, srcY, width, height, dstX, dstY, five unused.
i32 QXDrawPlaneRectList(i32 count, const i16* records);
// 0 nothing to copy, 1 clipped, 2 unchanged.
i32 QXClipCopy(const QXPlane& src, const QXPlane& dst, i16& srcX, i16& srcY, i16& dstX, i16& dstY, i16& width,
               i16& height);

// GDI fills and text on the drawing DC; colours are 0x00BBGGRR.
i32 QXFillScreen(COLORREF colour);
i32 QXFillRect(COLORREF colour, const QXRect& rect);
i32 QXFillScreenIndex(u16 index);
i32 QXFillRectIndex(u16 index, const QXRect& rect);
i32 QXFillDrawPlane16(u16 value);
i32 QXDrawText(const QXChar* text, i16 x, i16 y, i16 align, u16 colourIndex);
i32 QXDrawTextResource(u16 stringId, i16 x, i16 y, i16 align, u16 colourIndex);

// Pixels and colours.
u16 QXGetPlanePixel(u16 id, i16 x, i16 y);
// Colours 0x00BBGGRR by colour index.
extern const std::array<COLORREF, 256> QXColourTable;
u16 QXFindNearestColour(u8 r, u8 g, u8 b);

// Further plane utilities.
i32 QXCopyPlaneRotated180(const QXPlane* src, QXPlane* dst, const QXRect& rect);
i32 QXStampPatternPlane(u8 r1, u8 g1, u8 b1, u8 r2, u8 g2, u8 b2);
void QXGraphicsNoOp();
