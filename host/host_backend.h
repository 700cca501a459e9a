// The one interface both backends fill completely: SDL (a desktop window) and headless (tests). The rest
// of the host layer reaches the display, the input and message boxes only through these operations.
#pragma once

#include "host/win_types.h"

struct HostBackendOps {
  const char* name;
  // Opens the display; false when it cannot. Called once, when the first top-level window is made.
  bool (*open)();
  void (*close)();
  // The top-level window appears, changes title or is hidden.
  void (*show)(const QXChar* title, bool visible);
  // Brings the desktop window to the front.
  void (*raise)();
  // Hands every pending input event to HostPostEvent.
  void (*pump)();
  // Waits at most the given milliseconds (INFINITE: no limit) for input or a wake-up.
  void (*wait)(DWORD milliseconds);
  // Ends a wait early; any thread.
  void (*wake)();
  // Shows a modal message box and answers the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
  int (*messageBox)(const QXChar* text, const QXChar* caption, UINT flags);
};

const HostBackendOps& HostGetBackend();

// The backends' tables.
extern const HostBackendOps kHostSdlBackend;
extern const HostBackendOps kHostHeadlessBackend;
