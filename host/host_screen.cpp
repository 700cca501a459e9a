#include "host/host_screen.h"

#include "host/host_backend.h"
#include "host/host_settings.h"

namespace {

HostScreen g_screen;

}  // namespace

HostScreen& HostGetScreen() {
  const HostSettings& s = HostGetSettings();
  if (g_screen.width != s.screenWidth || g_screen.height != s.screenHeight) {
    g_screen.width = s.screenWidth;
    g_screen.height = s.screenHeight;
    g_screen.pixels.assign(static_cast<size_t>(s.screenWidth) * static_cast<size_t>(s.screenHeight), 0);
  }
  return g_screen;
}

void HostScreenUpdated(const RECT& changed) { HostGetBackend().present(changed); }

void HostResetScreen() { g_screen = HostScreen{}; }
