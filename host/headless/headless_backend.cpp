// The backend of every test run: no display, a virtual clock that moves only while the program waits,
// input from a script and message boxes answered by script.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

#include "host/headless/headless_hooks.h"
#include "host/host_backend.h"
#include "host/host_message_box.h"
#include "host/host_power.h"
#include "host/host_screen.h"
#include "host/host_settings.h"
#include "host/host_time.h"
#include "host/host_window.h"

namespace {

constexpr DWORD kDefaultTimeLimit = 10 * 60 * 1000;
constexpr DWORD kPowerWaitMs = 2000;

// Everything a run is told or gathers sits in this one struct, so that a reset is a single
// assignment and a new field is reset without further code.
struct HeadlessState {
  std::multimap<DWORD, std::function<void()>> script;  // by time; equal times keep their order
  std::deque<int> answers;
  std::vector<HostShownMessageBox> shown;
  // The tick count when the display opened; script times and the limit count from here.
  DWORD start = 0;
  bool open = false;
  DWORD limit = kDefaultTimeLimit;
  bool limitReached = false;
  u32 presents = 0;
  std::function<void(const RECT&)> watch;
  std::string dumpFolder;
  bool shownNow = false;
  std::vector<QXString> browserAddresses;
  bool desktopKeyboard = false;
};

HeadlessState g_headless;

// Time from the start of the run, so that a clock set near the wrap still orders steps correctly.
DWORD since(DWORD t) { return t - g_headless.start; }

bool runDueSteps() {
  bool ran = false;
  // The clock is read again on each pass, so when a step itself moves the clock, the steps that
  // became due meanwhile run in the same call.
  while (!g_headless.script.empty() && g_headless.script.begin()->first <= since(GetTickCount())) {
    // Taken out of the script before it runs, because the action may add steps or reset the whole
    // state, and begin() could then be another step.
    auto action = std::move(g_headless.script.begin()->second);
    g_headless.script.erase(g_headless.script.begin());
    action();
    ran = true;
  }
  return ran;
}

void closeForLimit() {
  // Set first so that wait stops enforcing the limit: the program can still wait, and the clock
  // still move, while it shuts down.
  g_headless.limitReached = true;
  std::fprintf(stderr, "headless: closing the window at the end of the run\n");
  HostPostEvent(HostEvent{HostEventKind::Close});
}

void dumpFrame() {
  char name[32];
  // Six digits at least, so names sort in order of presentation: the 42nd picture is
  // frame_000042.rgb565. The count is raised before the dump, so the first is 000001.
  std::snprintf(name, sizeof name, "/frame_%06u.rgb565", g_headless.presents);
  const std::string path = g_headless.dumpFolder + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "headless: cannot write %s\n", path.c_str());
    return;
  }
  const HostScreen& screen = HostGetScreen();
  std::fwrite(screen.pixels.data(), sizeof(u16), screen.pixels.size(), file);
  std::fclose(file);
}

bool open() {
  g_headless.start = GetTickCount();
  g_headless.open = true;
  return true;
}

void close() { g_headless.open = false; }

// A test's watch sees every change of the screen, the display open or not.
void present(const RECT& changed) {
  if (g_headless.watch) g_headless.watch(changed);
  if (!g_headless.open) return;
  ++g_headless.presents;
  if (!g_headless.dumpFolder.empty()) dumpFrame();
}

void show(const QXChar*, bool visible) { g_headless.shownNow = visible; }

// No desktop: nothing to bring to the front.
void raise() {}

void pump() { runDueSteps(); }

void wait(DWORD milliseconds) {
  // Steps that ran may have posted input, so the caller gets to look at it before the clock moves
  // on.
  if (runDueSteps()) return;
  const DWORD now = since(GetTickCount());
  // INFINITE is the largest DWORD, so the min below lets any scripted step win over an endless
  // wait.
  DWORD target = milliseconds == INFINITE ? INFINITE : now + milliseconds;
  if (!g_headless.script.empty()) target = std::min(target, g_headless.script.begin()->first);
  // With the limit at 600000, a wait of 500 begun at 599900 has its target at 600400: the clock
  // stops at 600000 and a Close event is posted instead. An endless wait with an empty script also
  // jumps straight to the limit.
  if (!g_headless.limitReached && (target == INFINITE || target >= g_headless.limit)) {
    // The max keeps the clock from running backwards when a pause has already carried it past the
    // limit.
    HostSetVirtualClock(g_headless.start + std::max(now, g_headless.limit));
    closeForLimit();
    return;
  }
  if (target == INFINITE) {
    // Nothing can happen any more: end the run rather than hang the test.
    std::fprintf(stderr, "headless: nothing left to wait for, ending the run\n");
    PostQuitMessage(1);
    return;
  }
  HostSetVirtualClock(g_headless.start + target);
  runDueSteps();
}

void wake() {}

int messageBox(const QXChar* text, const QXChar* caption, UINT flags) {
  g_headless.shown.push_back({text, caption, flags});
  // Scripted answers are used up in order and returned as they are, without a check against the
  // buttons in the flags.
  if (!g_headless.answers.empty()) {
    const int answer = g_headless.answers.front();
    g_headless.answers.pop_front();
    return answer;
  }
  return (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

bool startBrowser(const QXChar* address) {
  g_headless.browserAddresses.emplace_back(address);
  return true;
}

WORD userLanguage() {
  const u16 language = HostGetSettings().language;
  return language != 0 ? language : 0x0409;
}

// A fixed day that the virtual clock runs on from midnight, so that tests never see the wall clock.
void localTime(std::tm& out) {
  // Whole seconds are added, so a tick count of 90000 gives 00:01:30. The use of gmtime_r keeps
  // the machine's time zone out of the result.
  const std::time_t when = 1217376000 + static_cast<std::time_t>(GetTickCount() / 1000);
  gmtime_r(&when, &out);
}

}  // namespace

const HostBackendOps kHostHeadlessBackend = {
    .name = "headless",
    .open = open,
    .close = close,
    .show = show,
    .raise = raise,
    .present = present,
    .pump = pump,
    .wait = wait,
    .wake = wake,
    .messageBox = messageBox,
    .startBrowser = startBrowser,
    .tickCount = HostVirtualClock,
    .pause = HostAdvanceVirtualClock,
    .userLanguage = userLanguage,
    .localTime = localTime,
    .waveOut = HostHeadlessWaveOutBackend,
    .handheldKeys = [] { return !g_headless.desktopKeyboard; },
};

void HostHeadlessAt(DWORD milliseconds, std::function<void()> action) {
  g_headless.script.emplace(milliseconds, std::move(action));
}

void HostHeadlessInput(DWORD milliseconds, const HostEvent& event) {
  HostHeadlessAt(milliseconds, [event] { HostPostEvent(event); });
}

void HostHeadlessHoldKey(DWORD milliseconds, WORD key, DWORD duration, QXChar ch) {
  HostEvent down{HostEventKind::KeyDown};
  down.key = key;
  HostEvent typed{HostEventKind::Char};
  typed.ch = ch;
  // A hold of 560 sends presses at 0, 500 and 530 and the release at 560. A duration of 0 sends
  // the release alone.
  for (DWORD t = 0; t < duration; t = t == 0 ? kHostKeyRepeatDelayMs : t + kHostKeyRepeatIntervalMs) {
    HostHeadlessInput(milliseconds + t, down);
    if (ch != 0) HostHeadlessInput(milliseconds + t, typed);
  }
  HostEvent up{HostEventKind::KeyUp};
  up.key = key;
  HostHeadlessInput(milliseconds + duration, up);
}

void HostHeadlessPower(DWORD milliseconds, bool on) {
  HostHeadlessAt(milliseconds, [on] {
    // Gives the power thread up to 200 short sleeps to start listening, then posts the transition
    // either way.
    for (int i = 0; i < 200 && !HostPowerListening(); ++i) Sleep(10);
    HostPostPowerTransition(on);
    HostWaitForPostedMessage(kPowerWaitMs);
  });
}

void HostHeadlessUseDesktopKeyboard(bool desktop) { g_headless.desktopKeyboard = desktop; }

void HostHeadlessDumpFrames(const std::string& folder) { g_headless.dumpFolder = folder; }

void HostHeadlessSetTimeLimit(DWORD milliseconds) { g_headless.limit = milliseconds; }

void HostHeadlessAnswerMessageBox(int answer) { g_headless.answers.push_back(answer); }

// A reference to the live list: later boxes are added to it and a reset empties it.
const std::vector<HostShownMessageBox>& HostHeadlessMessageBoxes() { return g_headless.shown; }

u32 HostHeadlessPresentCount() { return g_headless.presents; }

void HostHeadlessWatchPresents(std::function<void(const RECT&)> watch) { g_headless.watch = std::move(watch); }

bool HostHeadlessWindowShown() { return g_headless.shownNow; }

const std::vector<QXString>& HostHeadlessBrowserAddresses() { return g_headless.browserAddresses; }

// Also drops pending steps, unused answers and the watch. The virtual clock is left as it is, and
// the start is 0 until the next open.
void HostResetHeadless() { g_headless = HeadlessState{}; }
