// The main window: its window procedure, pen input, the 10 ms frame timer, painting, activation and
// the power-notification thread.
#pragma once

#include "host/win_types.h"
#include "base/qx_types.h"

// One window message as the application sees it.
struct QXSystemMessage {
  HWND window;
  u32 message;
  WPARAM wParam;
  LPARAM lParam;
};

// Posted by the power thread: wParam 0 power down, 1 power up.
constexpr UINT QX_WM_POWER = 0x8001;

// A client position as a logical one: plus the screen offset, then scaled by 2048 / scale when the picture
// is scaled; signed 16-bit like the pen events.
struct QXPenPoint {
  i16 x;
  i16 y;
};
QXPenPoint QXTranslatePen(i32 clientX, i32 clientY, i32 offsetX, i32 offsetY, bool scaled, i32 scale);

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

i32 QXStartFrameTimer(i16 interval);
void QXStopFrameTimer();
void QXSetTimerParameter(u16 value);
i16 QXGetFrameInterval();
i32 QXFrameStep();
u32 QXOnPaint(HWND window);
u32 QXRedraw();
void QXSuspendScreen(u8 flag);
u8 QXIsScreenSuspended();
i32 QXSetAppActive(i32 flag);
// The power thread: passes power transitions on to the window while it is in front.
DWORD QXPowerNotifyThread(void* window);
void QXPowerSuspend();
void QXPowerResume();
void QXCloseMainWindow();
i32 QXCreateMenuBar(HWND window, i16 resourceId);
// Several soft-key bars from the resources 7800, 7801, ...; the first becomes the menu bar. -1 when one
// cannot be made.
i32 QXCreateMenuBars(u16 count);
// Called once the bars exist; its answer is QXCreateMenuBars's. Nothing needs it here: 0.
i32 QXMenuBarsCreatedHook();
// Shows bar number (id - 120) and hides the others.
void QXShowMenuBar(u16 id);
HWND QXFindAppWindow(HWND window);
u32 QXSetInputMode(u32 mode);
u32 QXRestoreInputMode();
u32 QXCloseInputMode();
bool QXIsOEMDevice(const QXChar* name, bool show);
bool QXIsAxiaA108();
HINSTANCE QXGetAppInstance();
HWND QXGetMainWindow();
u8 QXIsShuttingDown();
// Clears this file's own state (the power latch, the input mode, the power thread's flag).
void QXResetWindowState();
