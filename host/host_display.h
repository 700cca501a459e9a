// The handheld shell's display calls: hiding the task bar, the input-panel button and the start icon,
// the input panel's visible desktop, and the display orientation.
#pragma once

#include "host/win_types.h"

constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL SHFullScreen(HWND window, DWORD state);
// Whether SHFullScreen hid the task bar last (tests).
bool HostTaskBarHidden();

constexpr UINT SPI_GETSIPINFO = 68;
struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};
// The desktop has no input panel: the visible desktop is the whole screen.
BOOL SHSipInfo(UINT action, UINT flags, void* info, UINT unused);

constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000;
constexpr DWORD DM_DISPLAYQUERYORIENTATION = 0x01000000;
constexpr DWORD DMDO_0 = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 4;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;

struct DEVMODE {
  DWORD dmSize;
  DWORD dmFields;
  DWORD dmDisplayOrientation;
};
// CDS_TEST with DM_DISPLAYORIENTATION reads the orientation, with DM_DISPLAYQUERYORIENTATION the
// supported rotations (bits of DMDO_90, DMDO_180, DMDO_270); without CDS_TEST it sets the orientation.
// A display that cannot rotate refuses every change. The desktop window itself never turns: a rotatable
// display only records the orientation it was given.
LONG ChangeDisplaySettingsEx(const QXChar* device, DEVMODE* mode, HWND window, DWORD flags, void* param);

void HostResetDisplay();
