// What a test drives the headless backend with: a script of steps on the virtual clock (input events,
// power transitions, any check), answers for message boxes, and what the program showed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host_input.h"

// Runs the action once the virtual clock reaches the time, in milliseconds from the start of the run
// (when the window opens). Whenever the program waits for input the clock jumps to its next timer or to
// the next step, whichever comes first.
void HostHeadlessAt(DWORD milliseconds, std::function<void()> action);
void HostHeadlessInput(DWORD milliseconds, const HostEvent& event);
// A key held down for `duration` milliseconds from the time, as a desktop keyboard reports it: the
// press, then after a delay a repeat at every interval, then the release. A key that types a
// character (ch not 0) sends it after the press and after every repeat.
constexpr DWORD kHostKeyRepeatDelayMs = 500;
constexpr DWORD kHostKeyRepeatIntervalMs = 30;
void HostHeadlessHoldKey(DWORD milliseconds, WORD key, DWORD duration, QXChar ch = 0);
// The keys as a desktop keyboard's (Escape is Back, Home and the Windows key are ordinary keys), as the
// window's backend has them, rather than the handheld's; until the reset.
void HostHeadlessUseDesktopKeyboard(bool desktop);
// A power-down (false) or power-up (true) reported to the power thread; the step waits (in real time,
// briefly) until the thread has listened and passed it on, so that runs stay in order.
void HostHeadlessPower(DWORD milliseconds, bool on);
// When the virtual clock passes this time the window is closed (default: ten minutes after the start of
// the run).
void HostHeadlessSetTimeLimit(DWORD milliseconds);

struct HostShownMessageBox {
  QXString text;
  QXString caption;
  UINT flags;
};
// The next message box gets this answer; without one it gets its first button.
void HostHeadlessAnswerMessageBox(int answer);
const std::vector<HostShownMessageBox>& HostHeadlessMessageBoxes();

// How many times the screen was presented; the picture itself is HostGetScreen().
u32 HostHeadlessPresentCount();
// Calls the watch with every rectangle of the screen that changed (none: no watch).
void HostHeadlessWatchPresents(std::function<void(const RECT&)> watch);
// From now on every presented picture is also written to the folder as frame_NNNNNN.rgb565: the raw
// 16-bit pixels, rows top to bottom, in the machine's byte order. An empty folder stops the dumps.
void HostHeadlessDumpFrames(const std::string& folder);
// Whether the desktop window is shown now.
bool HostHeadlessWindowShown();
// The addresses the browser was asked to show, in order.
const std::vector<QXString>& HostHeadlessBrowserAddresses();

void HostResetHeadless();
