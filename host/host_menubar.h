// The soft-key menu bar of a window. Its keys can be taken over so that they arrive at the owner as
// WM_HOTKEY (Smartphone soft keys and Back).
#pragma once

#include "host/host_window.h"

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;  // out: the bar
};

constexpr UINT SHCMBM_OVERRIDEKEY = 0x0593;
constexpr WORD SHMBOF_NODEFAULT = 0x1;
constexpr WORD SHMBOF_NOTIFY = 0x2;
constexpr int HOST_MENU_BAR_HEIGHT = 26;

// Makes the bar of a menu-bar resource along the bottom of the screen; FALSE when the resource is
// missing.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// Whether a bar of this owner turns the key into WM_HOTKEY.
bool HostMenuBarTakesKey(HWND owner, WORD key);
void HostResetMenuBars();
