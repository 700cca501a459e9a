// The desktop window: the physical screen's RGB 5-6-5 picture shown at an integer zoom.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host_backend.h"
#include "host/host_screen.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "host/host_time.h"
#include "host/sdl/sdl_local.h"

namespace {

SdlDisplay g_display;

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool invisibleDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Without an X11 or Wayland display SDL would fall back to a driver that draws where nobody sees it
// (offscreen, dummy): a game nobody can see or stop holds the single-instance lock, so that start fails.
bool open() {
  const char* x11 = environment("DISPLAY");
  const char* wayland = environment("WAYLAND_DISPLAY");
  const bool driverChosen = environment("SDL_VIDEODRIVER") != nullptr;
  if (!x11 && !wayland && !driverChosen) {
    HostSetBackendProblem("no display to open it on (neither DISPLAY nor WAYLAND_DISPLAY names an X11 or Wayland display)",
                          true);
    return false;
  }
  // Only an X11 display named: SDL would go on to try Wayland, whose library complains on stderr when
  // it finds none.
  const bool x11Only = x11 && !wayland && !driverChosen;
  if (x11Only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (x11Only) {
      HostSetBackendProblem(std::string("no display to open it on: the X11 display ") + x11 +
                                " (DISPLAY) cannot be reached (" + SDL_GetError() + ")",
                            true);
    } else {
      HostSetBackendProblem(std::string("SDL cannot start its video: ") + SDL_GetError());
    }
    return false;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver(); invisibleDriver(driver)) {
    HostSetBackendProblem(std::string("no display to open it on: SDL reached no X11 or Wayland display, only its ") +
                              driver + " driver",
                          true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const HostSettings& s = HostGetSettings();
  g_display.zoom = s.zoom;
  g_display.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.screenWidth * s.zoom,
                                      s.screenHeight * s.zoom, SDL_WINDOW_HIDDEN);
  if (g_display.window) g_display.renderer = SDL_CreateRenderer(g_display.window, -1, 0);
  if (g_display.renderer) {
    g_display.texture = SDL_CreateTexture(g_display.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                          s.screenWidth, s.screenHeight);
  }
  if (!g_display.texture) {
    HostSetBackendProblem("a window of " + std::to_string(s.screenWidth * s.zoom) + " x " +
                          std::to_string(s.screenHeight * s.zoom) + " pixels cannot be made (" + SDL_GetError() +
                          "); a smaller QX_ZOOM may fit the display");
    if (g_display.renderer) SDL_DestroyRenderer(g_display.renderer);
    if (g_display.window) SDL_DestroyWindow(g_display.window);
    g_display = SdlDisplay{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  g_display.wakeEvent = SDL_RegisterEvents(1);
  SDL_StartTextInput();
  return true;
}

void close() {
  if (g_display.texture) SDL_DestroyTexture(g_display.texture);
  if (g_display.renderer) SDL_DestroyRenderer(g_display.renderer);
  if (g_display.window) SDL_DestroyWindow(g_display.window);
  g_display = SdlDisplay{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A change left unshown this long is shown at the next one: work that draws as it goes without
// returning to the message loop (the load screen's steps at the start) is seen step by step.
constexpr Uint32 kLongestUnshownMs = 50;

// A frame copies its changed rectangles one by one; the window is shown the whole picture once they are
// all in (at the next pump), so it never shows a frame half drawn nor presents many times a frame.
void present(const RECT&) {
  const Uint32 now = SDL_GetTicks();
  if (!g_display.stale) {
    g_display.stale = true;
    g_display.staleSince = now;
  } else if (now - g_display.staleSince >= kLongestUnshownMs) {
    SdlPresent();
  }
}

void show(const QXChar* title, bool visible) {
  if (!g_display.window) return;
  SDL_SetWindowTitle(g_display.window, HostToUtf8(title).c_str());
  if (visible) {
    SDL_ShowWindow(g_display.window);
    SdlPresent();
  } else {
    SDL_HideWindow(g_display.window);
  }
}

}  // namespace

void SdlRaise() {
  if (!g_display.window) return;
  SDL_RestoreWindow(g_display.window);
  SDL_RaiseWindow(g_display.window);
}

SdlDisplay& SdlGetDisplay() { return g_display; }

void SdlPresent() {
  g_display.stale = false;
  if (!g_display.texture) return;
  const HostScreen& screen = HostGetScreen();
  SDL_UpdateTexture(g_display.texture, nullptr, screen.pixels.data(), screen.width * 2);
  SDL_RenderClear(g_display.renderer);
  SDL_RenderCopy(g_display.renderer, g_display.texture, nullptr, nullptr);
  SDL_RenderPresent(g_display.renderer);
}

void SdlPresentIfStale() {
  if (g_display.stale) SdlPresent();
}

const HostBackendOps kHostSdlBackend = {
    .name = "sdl",
    .open = open,
    .close = close,
    .show = show,
    .raise = SdlRaise,
    .present = present,
    .pump = SdlPump,
    .wait = SdlWait,
    .wake = SdlWake,
    .messageBox = SdlMessageBox,
    .startBrowser = SdlStartBrowser,
    .tickCount = HostWallClock,
    .pause = Sleep,
    .userLanguage = SdlUserLanguage,
    .localTime = SdlLocalTime,
    .waveOut = HostSdlWaveOutBackend,
    .handheldKeys = [] { return false; },
};
