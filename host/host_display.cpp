#include "host/host_display.h"

#include "host/host_settings.h"

namespace {

bool g_taskBarHidden = false;
bool g_orientationSet = false;
DWORD g_orientation = DMDO_0;

// The physical screen's own orientation: a screen wider than tall is a portrait display turned by 270
// degrees, the landscape that the platform turns a portrait display to for a wide mode, so that a game
// on it starts unturned.
DWORD naturalOrientation() {
  const HostSettings& s = HostGetSettings();
  return s.screenWidth > s.screenHeight ? DMDO_270 : DMDO_0;
}

}  // namespace

BOOL SHFullScreen(HWND, DWORD state) {
  if (state & SHFS_HIDETASKBAR) g_taskBarHidden = true;
  if (state & SHFS_SHOWTASKBAR) g_taskBarHidden = false;
  return TRUE;
}

bool HostTaskBarHidden() { return g_taskBarHidden; }

BOOL SHSipInfo(UINT action, UINT, void* info, UINT) {
  if (action != SPI_GETSIPINFO || !info) return FALSE;
  auto* sip = static_cast<SIPINFO*>(info);
  const HostSettings& s = HostGetSettings();
  sip->fdwFlags = 0;
  sip->rcVisibleDesktop = RECT{0, 0, s.screenWidth, s.screenHeight};
  sip->rcSipRect = RECT{0, s.screenHeight, s.screenWidth, s.screenHeight};
  sip->dwImDataSize = 0;
  sip->pvImData = nullptr;
  return TRUE;
}

LONG ChangeDisplaySettingsEx(const QXChar*, DEVMODE* mode, HWND, DWORD flags, void*) {
  if (!mode) return DISP_CHANGE_BADMODE;
  const bool rotatable = HostGetSettings().rotatable;
  if (flags & CDS_TEST) {
    if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
      mode->dmDisplayOrientation = rotatable ? (DMDO_90 | DMDO_180 | DMDO_270) : 0;
      return DISP_CHANGE_SUCCESSFUL;
    }
    if (mode->dmFields & DM_DISPLAYORIENTATION) {
      mode->dmDisplayOrientation = g_orientationSet ? g_orientation : naturalOrientation();
      return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
  }
  if (!(mode->dmFields & DM_DISPLAYORIENTATION) || !rotatable) return DISP_CHANGE_BADMODE;
  const DWORD o = mode->dmDisplayOrientation;
  if (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270) return DISP_CHANGE_BADMODE;
  g_orientation = o;
  g_orientationSet = true;
  return DISP_CHANGE_SUCCESSFUL;
}

void HostResetDisplay() {
  g_taskBarHidden = false;
  g_orientationSet = false;
  g_orientation = DMDO_0;
}
