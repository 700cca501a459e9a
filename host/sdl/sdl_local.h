// What the SDL backend's files share.
#pragma once

#include <SDL.h>

#include <ctime>

#include "host/win_types.h"

struct SdlDisplay {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int zoom = 1;
  Uint32 wakeEvent = 0;
  // The screen changed since it was last shown, first at staleSince (SDL ticks); it is shown once the
  // frame is done (at the next pump).
  bool stale = false;
  Uint32 staleSince = 0;
};

SdlDisplay& SdlGetDisplay();
// Copies the host screen to the window.
void SdlPresent();
// Shows the screen if it changed since it was last shown.
void SdlPresentIfStale();
// Brings the window to the front, restored if it was minimised.
void SdlRaise();

void SdlPump();
void SdlWait(DWORD milliseconds);
void SdlWake();
int SdlMessageBox(const QXChar* text, const QXChar* caption, UINT flags);
bool SdlStartBrowser(const QXChar* address);
WORD SdlUserLanguage();
void SdlLocalTime(std::tm& out);
