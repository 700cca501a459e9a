/*
 * Answers tick-count calls through the current backend and keeps two clocks: steady time since
 * start-up, and an atomic counter moved by hand. Sleep blocks in real time whatever the backend,
 * while HostPause leaves the waiting to it.
 */
#include "host/host_time.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "host/host_backend.h"

namespace {

std::atomic<DWORD> g_virtualClock{0};
const auto g_start = std::chrono::steady_clock::now();

}  // namespace

DWORD GetTickCount() { return HostGetBackend().tickCount(); }

DWORD HostWallClock() {
  const auto elapsed = std::chrono::steady_clock::now() - g_start;
  // The cast keeps the low 32 bits, so 4294967296 ms reads as 0.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DWORD HostVirtualClock() { return g_virtualClock.load(); }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void HostPause(DWORD milliseconds) { HostGetBackend().pause(milliseconds); }

void HostSetVirtualClock(DWORD milliseconds) { g_virtualClock = milliseconds; }

void HostAdvanceVirtualClock(DWORD milliseconds) { g_virtualClock += milliseconds; }
