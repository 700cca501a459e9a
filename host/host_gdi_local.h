// What the GDI stand-in's files share: the object records behind the handles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_gdi.h"
#include "host/host_screen.h"

struct HostFontFace;

enum class HostGdiKind { Bitmap, Brush, Pen, Font };

struct HostGdiObject {
  HostGdiKind kind;
  bool stock = false;
  std::vector<HostDC*> users;  // DCs it is selected into; deleting it deselects it there
  // Bitmap: width x height RGB 5-6-5 pixels, rows directly after each other.
  int width = 0;
  int height = 0;
  bool section = false;  // its bits are offered to the caller
  HostPixels pixels;
  // Brush and pen.
  COLORREF colour = 0;
  // Font.
  LOGFONT logFont{};
  std::shared_ptr<HostFontFace> face;
};

// A drawing surface: a bitmap's pixels or the physical screen's.
struct HostSurface {
  u16* pixels = nullptr;
  int width = 0;
  int height = 0;
};

struct HostDC {
  bool window = false;  // draws into the physical screen
  HBITMAP bitmap = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  COLORREF textColour = 0;
  int bkMode = 2;
};

HostSurface HostDCSurface(HDC dc);
// Deselects an object from every DC that holds it.
void HostDetach(HGDIOBJ object);
// Tells the backend when a window DC changed a rectangle of the screen.
void HostDCChanged(HDC dc, int left, int top, int right, int bottom);

// Fonts (host_gdi_font.cpp).
// The face file that stands in for a bold and/or italic font, and what FreeType must add to it: the
// exact DejaVu Sans face when present, else the nearest one present, else any face on the system.
struct HostFaceChoice {
  std::string file;
  bool embolden = false;
  bool slant = false;
};
HostFaceChoice HostChooseFace(bool bold, bool italic, const std::function<bool(const std::string&)>& present);
std::string HostAnySystemFace();
HostFaceChoice HostFaceFor(const LOGFONT& font);
// A font from that face file, emboldened and slanted as the choice says.
HFONT HostCreateFont(const LOGFONT& font, const HostFaceChoice& choice);
HostGdiObject* HostStockFont();
BOOL HostTextExtent(HFONT font, const QXChar* text, int length, SIZE* out);
void HostDrawText(const HostSurface& surface, HFONT font, const QXChar* text, int length, int x, int y,
                  COLORREF colour, RECT* changed);
void HostResetFonts();
