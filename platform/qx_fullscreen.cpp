/*
 * Makes the main window cover the whole display or share it with the system's bars, and turns the
 * display between its four orientations. Full-screen requests run from QXSetFullScreen to
 * QXApplyFullScreen, which moves the window and menu bar and then has the layout recomputed; the
 * flags they share live in g_full. The orientation functions keep the starting and wanted codes in
 * the shell state, and the code preferred for wide content in the platform preferences.
 */
#include "platform/qx_fullscreen.h"

#include "host/host_display.h"
#include "host/host_system.h"
#include "host/host_window.h"
#include "platform/qx_prefs.h"
#include "platform/qx_screen.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"

namespace {

struct FullScreenState {
  // The last request. It survives QXSuspendFullScreen, whereas QXExitFullScreen sets it to 0.
  u8 wanted = 0;
  // Set by a request to turn full screen on and cleared when it is turned off; while it is 0,
  // QXApplyFullScreen does nothing.
  u8 enabled = 0;
  u8 active = 0;
  RECT wholeScreen{};
  RECT workArea{};
};

FullScreenState g_full;

// Full screen is also left at the window's destruction, after the graphics have stopped.
void relayoutScreen() {
  if (!QXGetShellState().shuttingDown) QXComputeScreenLayout(false);
}

// When the query fails, both rectangles keep their earlier values.
bool readWorkArea() {
  RECT area{};
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0)) return false;
  g_full.workArea = area;
  g_full.wholeScreen = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return true;
}

void moveOverWholeScreen(HWND window) {
  const RECT& r = g_full.wholeScreen;
  if (window) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

// CDS_TEST has the driver answer in the mode structure without changing the display. The failure
// value 0xFFFFFFFF equals no orientation, so QXGetScreenOrientation turns it into 0.
DWORD displayQuery(DWORD field) {
  DEVMODE mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = field;
  if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL) return 0xFFFFFFFFu;
  return mode.dmDisplayOrientation;
}

constexpr DWORD kDisplayOrientations[] = {DMDO_0, DMDO_90, DMDO_180, DMDO_270};

bool portrait(u32 o) { return o == 1 || o == 3; }
bool landscape(u32 o) { return o == 2 || o == 4; }

}  // namespace

i32 QXSaveFullScreenRects() {
  readWorkArea();
  return 0;
}

i32 QXApplyFullScreen(u8 on) {
  if (!g_full.enabled) return 0;
  const QXShellState& shell = QXGetShellState();
  HWND main = shell.mainWindow;
  if (on) {
    readWorkArea();
    moveOverWholeScreen(main);
    SHFullScreen(main, SHFS_HIDETASKBAR);
    SHFullScreen(main, SHFS_HIDESIPBUTTON);
    SHFullScreen(main, SHFS_HIDESTARTICON);
    g_full.active = 1;
    // A zero-size bar just outside the top left corner is out of sight while its window stays
    // alive.
    if (shell.menuBar) SetWindowPos(shell.menuBar, nullptr, -1, -1, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    g_full.enabled = 0;
    moveOverWholeScreen(main);
    SHFullScreen(main, SHFS_SHOWTASKBAR);
    SHFullScreen(main, SHFS_SHOWSIPBUTTON);
    SHFullScreen(main, SHFS_SHOWSTARTICON);
    g_full.active = 0;
    if (shell.menuBar) {
      // Puts the bar back along the bottom edge: on a screen 320 high, a bar 26 high starts at y =
      // 294.
      SetWindowPos(shell.menuBar, nullptr, 0, GetSystemMetrics(SM_CYSCREEN) - shell.menuBarHeight,
                   GetSystemMetrics(SM_CXSCREEN), shell.menuBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  relayoutScreen();
  return 0;
}

u8 QXSetFullScreen(u8 on) {
  const u8 previous = g_full.wanted;
  // Must come before the call below, which returns at once while this flag is 0.
  if (on) g_full.enabled = 1;
  QXApplyFullScreen(on);
  g_full.wanted = on;
  return previous;
}

u8 QXGetFullScreenWanted() { return g_full.wanted; }
u8 QXIsFullScreenActive() { return g_full.active; }
u8 QXIsFullScreenEnabled() { return g_full.enabled; }

i32 QXRestoreFullScreen() {
  const HWND main = QXGetShellState().mainWindow;
  // Checking for the active window keeps the main window from being spread over another program in
  // front.
  if (g_full.enabled && main && GetActiveWindow() == main) QXApplyFullScreen(g_full.wanted);
  return 0;
}

i32 QXExitFullScreen() {
  if (g_full.active) QXSetFullScreen(0);
  return 0;
}

i32 QXSuspendFullScreen() {
  if (g_full.enabled) QXApplyFullScreen(0);
  return 0;
}

bool QXCanRotateScreen() {
  const u32 type = QXGetDeviceType();
  if (type == 0x302 || type == 0x402) return false;
  const DWORD rotations = displayQuery(DM_DISPLAYQUERYORIENTATION);
  // The supported rotations come back as a bit mask, so one bit beyond the unrotated position is
  // enough.
  return rotations != 0xFFFFFFFFu && (rotations & (DMDO_90 | DMDO_180 | DMDO_270)) != 0;
}

u32 QXGetScreenOrientation() {
  const DWORD o = displayQuery(DM_DISPLAYORIENTATION);
  for (u32 i = 0; i < 4; ++i) {
    if (o == kDisplayOrientations[i]) return i + 1;
  }
  return 0;
}

// A size of 240 x 320 needs code 1, 320 x 240 needs the stored setting, and a square fits either
// way.
u32 QXCompareScreenSize(i32 width, i32 height) {
  if (width == height) return QX_ORIENTATION_ANY;
  if (height > width) return 1;
  return QXGetOrientationSetting();
}

i32 QXRememberScreenOrientation() {
  QXShellState& shell = QXGetShellState();
  shell.startingOrientation = QXGetScreenOrientation();
  // A display that starts in landscape makes its own direction the setting, so wide content later
  // keeps that direction.
  if (landscape(shell.startingOrientation)) QXSetOrientationSetting(shell.startingOrientation);
  return 0;
}

// Either direction of the wanted shape will do: wanted 4 is met by 2 as well. An undetermined
// orientation is never suitable, even when either shape is accepted.
bool QXIsScreenOrientationSuitable() {
  const u32 current = QXGetScreenOrientation();
  const u32 wanted = QXGetShellState().wantedOrientation;
  if (portrait(current)) return wanted == 1 || wanted == 3 || wanted == QX_ORIENTATION_ANY;
  if (landscape(current)) return wanted == 2 || wanted == 4 || wanted == QX_ORIENTATION_ANY;
  return false;
}

i32 QXSetScreenOrientation(u32 orientation, bool restoring) {
  const u32 before = QXGetScreenOrientation();
  if (orientation == before) return 0;
  if (orientation < 1 || orientation > 4) return 2;
  const HWND main = QXGetShellState().mainWindow;
  if (!restoring && GetActiveWindow() != main) return -1;
  DEVMODE mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  mode.dmDisplayOrientation = kDisplayOrientations[orientation - 1];
  if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL) return -1;
  // A restore must not overwrite the orientation it is returning to.
  if (!restoring) QXGetShellState().startingOrientation = before;
  return 0;
}

u32 QXRestoreScreenOrientation() {
  const u32 starting = QXGetShellState().startingOrientation;
  if (starting == 0) return 2;
  QXSetScreenOrientation(starting, true);
  return 0;
}

// From code 1 with a 320 x 240 size and a setting of 2, starting becomes 1, wanted 4 and the
// target 2. If the change returns -1, wanted becomes 2, the exact code still to be reached.
u32 QXFitScreenOrientation(i32 width, i32 height) {
  const u32 need = QXCompareScreenSize(width, height);
  const u32 current = QXGetScreenOrientation();
  if (need == QX_ORIENTATION_ANY || (need == 1 && portrait(current)) || (landscape(need) && landscape(current))) {
    return 2;
  }
  QXShellState& shell = QXGetShellState();
  u32 target = 1;
  if (portrait(current)) {
    shell.startingOrientation = current;
    shell.wantedOrientation = 4;
    target = QXGetOrientationSetting();
  } else if (landscape(current)) {
    shell.startingOrientation = current;
    shell.wantedOrientation = 1;
  }
  if (QXSetScreenOrientation(target, false) == -1) shell.wantedOrientation = target;
  return 1;
}

u32 QXGetOrientationSetting() { return QXGetPlatformPrefs().orientation; }

void QXSetOrientationSetting(u32 orientation) { QXGetPlatformPrefs().orientation = orientation; }

void QXResetFullScreenState() { g_full = FullScreenState{}; }
