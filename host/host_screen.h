// The physical screen as the host shows it: one RGB 5-6-5 picture that the platform's presentation
// copies into, and that the backend puts on the desktop window (SDL) or keeps for tests (headless).
#pragma once

#include <functional>
#include <vector>

#include "host/win_types.h"

struct HostScreen {
  int width = 0;
  int height = 0;
  std::vector<u16> pixels;  // width * height, rows top to bottom, pitch = width
};

// The screen, sized from the settings on first use.
HostScreen& HostGetScreen();
// Tells the backend that a rectangle of the screen changed and should be shown.
void HostScreenUpdated(const RECT& changed);
// The backend's hook for HostScreenUpdated; none by default.
void HostSetScreenUpdatedHook(std::function<void(const RECT&)> hook);
// Drops the picture and the hook (tests, shut-down).
void HostResetScreen();
