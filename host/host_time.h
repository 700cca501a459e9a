// The tick count and sleeping. On the headless backend the tick count is a virtual clock that only
// the test advances, so that runs do not depend on the machine's speed.
#pragma once

#include "host/win_types.h"

// Milliseconds since the host started (wraps after 49.7 days like the handheld's).
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
// A pause of the window thread: the wall clock waits on the desktop; on the headless backend the virtual
// clock moves on instead, so that a test is not held up.
void HostPause(DWORD milliseconds);

// The two clocks behind GetTickCount: the wall clock since start-up (desktop) and the virtual clock
// (headless), which only these calls move.
DWORD HostWallClock();
DWORD HostVirtualClock();
void HostSetVirtualClock(DWORD milliseconds);
void HostAdvanceVirtualClock(DWORD milliseconds);
