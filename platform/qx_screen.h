// Screen modes, the layout of the logical screen on the physical one, and presenting the back buffer.
#pragma once

#include "host/host_gdi.h"
#include "platform/qx_plane.h"
#include "platform/qx_screen_mode.h"
#include "base/qx_types.h"

constexpr u16 QX_NO_GRAPHICS_MODE = 0xFFFF;
constexpr i32 QX_SCALE_ONE = 2048;

struct QXScreenLayout {
  i16 offsetX = 0;  // zero or negative: the logical origin lies at -offset in the window
  i16 offsetY = 0;
  i16 physicalWidth = 240;
  i16 physicalHeight = 268;
  QXRect logical{0, 0, 240, 268};
  QXRect picture{0, 0, 240, 268};
  bool scaling = false;
  i32 scale = QX_SCALE_ONE;
  QXRect borders[4]{};  // left, right, top, bottom
  COLORREF borderColour = 0;
  u16 borderPlane[2] = {QX_NONE, QX_NONE};
  u16 graphicsMode = QX_NO_GRAPHICS_MODE;
};

// What the layout reads from the system.
struct QXLayoutInput {
  i16 screenWidth;
  i16 screenHeight;
  bool fullScreen;
  bool panelKnown;       // the input-panel query succeeded
  i32 visibleTop;        // visible desktop, when known
  i32 visibleBottom;
  bool panelAtBottom;    // the visible desktop ends where the input panel begins
};

const QXScreenLayout& QXGetScreenLayout();
// Back to the values before the first layout, graphics mode 65535.
void QXResetScreenMode();

i32 QXChooseGraphicsMode(i32 count, const QXFScreenMode* table, i16* outModeId, i32* outIndex,
                         i32* outFirstDepthIndex = nullptr, i32* outFirstAvailableIndex = nullptr);
i32 QXCompareModeSize(i32 screenW, i32 screenH, i32 modeW, i32 modeH);
bool QXScreenSupportsMode(u16 depth, u16 width, u16 height);
bool QXIsGraphicsModeAvailable(u16 modeId);
i32 QXSetGraphicsMode(u16 modeId);
i32 QXSetScreenMode(u16 depth, u16 width, u16 height);
i32 QXSetDefaultScreenMode(u16 depth);
i32 QXScreenModeHook();

QXRect QXComputeScreenLayout(bool keepExisting);
// The layout computed from given system values; QXComputeScreenLayout gathers them.
QXRect QXLayoutScreen(const QXLayoutInput& input, bool keepExisting);

i32 QXCreateScreenBuffer(i16 width, i16 height);
void QXDeleteScreenBuffer();
i32 QXCreateScaleBuffer(i16 width, i16 height);
i32 QXDeleteScaleBuffer();

i32 QXUpdateScreenRect(const QXRect* rect);
i32 QXUpdateScreenXYWH(i16 x, i16 y, i16 width, i16 height);
void QXScaleCopy(const u16* src, u16* dst, i32 srcWidth, i32 srcHeight, i32 dstPitch, i32 scale, const QXRect& rect);
i32 QXUpdateScreenFromPlane(const QXRect* rect, u16 planeId);

i32 QXPaintBorders();
i32 QXSetScreenBorder(u16 planeId1, u16 planeId2);
void QXSetBorderColour(COLORREF colour);
bool QXIsLandscape();

i16 QXGetScreenDepth();
i16 QXGetScreenWidth();
i16 QXGetScreenHeight();
i16 QXGetPhysicalScreenWidth();
i16 QXGetPhysicalScreenHeight();
