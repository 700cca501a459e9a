// A small GDI-style drawing layer: 16-bit device-independent sections, memory DCs, copies into the
// physical screen of host_screen.h, solid fills and rectangles, and text through FreeType.
// The device is 16 bits per pixel (RGB 5-6-5). Rows of a section are exactly width pixels long, so a
// section's pitch always equals its width.
#pragma once

#include "host/win_types.h"

// Bitmaps, brushes, pens and fonts share one handle type, as without strict handle types.
struct HostGdiObject;
struct HostDC;
using HGDIOBJ = HostGdiObject*;
using HBITMAP = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HDC = HostDC*;
using COLORREF = DWORD;  // 0x00BBGGRR

constexpr COLORREF RGB(u8 r, u8 g, u8 b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
constexpr u8 GetRValue(COLORREF c) { return static_cast<u8>(c & 0xFF); }
constexpr u8 GetGValue(COLORREF c) { return static_cast<u8>((c >> 8) & 0xFF); }
constexpr u8 GetBValue(COLORREF c) { return static_cast<u8>((c >> 16) & 0xFF); }

struct SIZE {
  LONG cx;
  LONG cy;
};

// Device contexts. A window DC draws into the physical screen (the window covers it from 0, 0) and tells
// the backend what changed; a memory DC draws into the bitmap selected into it.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
// Bits per pixel and planes of the device; the size in pixels of the physical screen.
int GetDeviceCaps(HDC dc, int index);

// Bitmaps. Only top-down (negative height) 16-bit sections with the 5-6-5 bit fields are offered.
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  DWORD bmiColors[3];  // the red, green and blue masks of BI_BITFIELDS
};
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A device bitmap: the same pixels, but its bits are not offered to the caller.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Bitmap resources of the executable: it holds none, so this always answers none.
HBITMAP LoadBitmap(HINSTANCE instance, u16 id);

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;  // none for a device bitmap
};
// Fills a BITMAP description; answers its size in bytes, 0 for anything but a bitmap.
int GetObject(HBITMAP bitmap, int size, BITMAP* out);

// Brushes, pens, fonts and stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int SYSTEM_FONT = 13;
HGDIOBJ GetStockObject(int which);
HBRUSH CreateSolidBrush(COLORREF colour);
constexpr int PS_SOLID = 0;
HPEN CreatePen(int style, int width, COLORREF colour);
// Deletes a bitmap, brush, pen or font; stock objects stay.
BOOL DeleteObject(HGDIOBJ object);

// Selecting answers the object of the same kind selected before; selecting none changes nothing and
// answers none.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Drawing. Every operation clips to the DC's surface.
constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The interior with the selected brush, the edge with the selected pen (width 0 or 1: one pixel).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// Text. DejaVu Sans stands in for every face name; the height of a font is its cell height in pixels
// (a negative height is the em size).
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  QXChar lfFaceName[LF_FACESIZE];
};
HFONT CreateFontIndirect(const LOGFONT* font);

constexpr int TRANSPARENT = 1;
COLORREF SetTextColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
// The advance width and the cell height of the text in the DC's font.
BOOL GetTextExtentPoint32(HDC dc, const QXChar* text, int length, SIZE* out);

constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_NOPREFIX = 0x800;
// One line of text at the top of the rectangle, aligned left, centred or right; the text colour is
// blended over the surface by the glyph coverage. Answers the text height.
int DrawText(HDC dc, const QXChar* text, int length, RECT* rect, UINT format);

// Frees the stock objects and the font engine (tests, shut-down).
void HostResetGdi();
