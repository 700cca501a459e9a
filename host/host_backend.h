// The one interface both backends fill completely: SDL (a desktop window) and headless (tests). The rest
// of the host layer reaches the display, input, message boxes, clock, browser, language and audio
// output only through this table: a backend is one table.
#pragma once

#include <ctime>
#include <string>

#include "host/host_waveout_backend.h"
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
  // Shows the changed rectangle of the host screen; nothing while the display is closed.
  void (*present)(const RECT& changed);
  // Hands every pending input event to HostPostEvent.
  void (*pump)();
  // Waits at most the given milliseconds (INFINITE: no limit) for input or a wake-up.
  void (*wait)(DWORD milliseconds);
  // Ends a wait early; any thread.
  void (*wake)();
  // Shows a modal message box and answers the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
  int (*messageBox)(const QXChar* text, const QXChar* caption, UINT flags);
  // Starts the browser on the address, answering false when nothing could be started.
  bool (*startBrowser)(const QXChar* address);
  // Milliseconds since the host started, and a pause of the window thread.
  DWORD (*tickCount)();
  void (*pause)(DWORD milliseconds);
  // The user's language and the local time now.
  WORD (*userLanguage)();
  void (*localTime)(std::tm& out);
  const HostWaveOutBackend& (*waveOut)();
  // Whether the handheld's own keys (Home, the Windows key) reach the application as its keys, or a
  // desktop keyboard's, on which they are ordinary keys and Escape is Back.
  bool (*handheldKeys)();
};

const HostBackendOps& HostGetBackend();

// Why the backend's display did not open, as the backend found it; empty while nothing failed. When
// there is no display at all, no message box can be shown either.
const std::string& HostBackendProblem();
bool HostBackendDisplayMissing();
void HostSetBackendProblem(const std::string& reason, bool displayMissing = false);

// The backends' tables.
extern const HostBackendOps kHostSdlBackend;
extern const HostBackendOps kHostHeadlessBackend;
