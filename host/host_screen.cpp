#include "host/host_screen.h"

#include "host/host_settings.h"

namespace {

HostScreen g_screen;
std::function<void(const RECT&)> g_updated;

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

void HostScreenUpdated(const RECT& changed) {
  if (g_updated) g_updated(changed);
}

void HostSetScreenUpdatedHook(std::function<void(const RECT&)> hook) { g_updated = std::move(hook); }

void HostResetScreen() {
  g_screen = HostScreen{};
  g_updated = nullptr;
}
