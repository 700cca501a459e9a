/*
 * Exercises the host's windows, message queue, timers and input, mostly on the headless backend
 * with its virtual clock. The fixture opens one visible window; messages sent straight to its
 * procedure land in g_seen, while queued ones are taken with next(), which does not dispatch them.
 * A first paint is already waiting when a test begins, so tests often take it before they look at
 * anything else. The last test uses no fixture: it selects the SDL backend and checks how opening
 * a window fails without a display.
 */
#include "host/host_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/headless/headless_hooks.h"
#include "host/host_backend.h"
#include "host/host_settings.h"
#include "host/host_input.h"
#include "host/host_screen.h"
#include "host/host_time.h"
#include "tests/host/host_test_folder.h"

namespace {

std::vector<UINT> g_seen;

LRESULT recordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(message);
  return DefWindowProc(window, message, wParam, lParam);
}

class HostWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptied before the window is created, because creation already sends messages and the first
    // test checks them.
    g_seen.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = recordProc;
    wc.lpszClassName = u"HostWindowsTest";
    ASSERT_TRUE(RegisterClass(&wc));
    window_ = CreateWindowEx(0, u"HostWindowsTest", u"Test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  // Takes the next message without dispatching it. With nothing else waiting, this call also moves
  // the virtual clock on to the next timer or scripted step, so time can pass inside it.
  MSG next() {
    MSG msg{};
    GetMessage(&msg, nullptr, 0, 0);
    return msg;
  }
  HWND window_ = nullptr;
};

TEST_F(HostWindows, VisibleWindowIsCreatedActiveAndFocused) {
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(GetForegroundWindow(), window_);
  RECT r{};
  GetClientRect(window_, &r);
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 240);
  EXPECT_TRUE(HostHeadlessWindowShown());
  EXPECT_EQ(FindWindow(u"HostWindowsTest", u"Test"), window_);
  EXPECT_EQ(FindWindow(u"HostWindowsTest", u"Other"), nullptr);
}

TEST_F(HostWindows, PostedMessagesComeFirstThenPaintThenTimersThenQuit) {
  SetTimer(window_, 1, 10, nullptr);
  PostMessage(window_, WM_APP, 1, 0);
  PostMessage(window_, WM_APP, 2, 0);
  PostQuitMessage(3);
  EXPECT_EQ(next().wParam, 1u);
  EXPECT_EQ(next().wParam, 2u);
  MSG quit{};
  // The quit comes after the posted messages but ahead of the paint and the timer. It is handed
  // out once; later calls go on with what is left.
  EXPECT_FALSE(GetMessage(&quit, nullptr, 0, 0));
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(quit.wParam, 3u);
  EXPECT_EQ(next().message, WM_PAINT);  // asked for once, when the window appeared
  EXPECT_EQ(GetTickCount(), 0u);
  const MSG timer = next();
  EXPECT_EQ(timer.message, WM_TIMER);
  EXPECT_EQ(GetTickCount(), 10u);  // the virtual clock jumped to the timer
}

TEST_F(HostWindows, LateTimerFiresOnceWithoutCatchingUp) {
  SetTimer(window_, 7, 10, nullptr);
  next();  // the first paint
  HostSetVirtualClock(1000);
  EXPECT_EQ(next().message, WM_TIMER);
  // The first timer message is the late one, at 1000. The next is due one period after that, at
  // 1010, and the clock moves there; the ticks missed between 10 and 1000 are not made up.
  EXPECT_EQ(next().message, WM_TIMER);
  EXPECT_EQ(GetTickCount(), 1010u);
  EXPECT_TRUE(KillTimer(window_, 7));
  EXPECT_FALSE(KillTimer(window_, 7));
}

TEST_F(HostWindows, TimerDueTimesOrderAcrossTheTickWrap) {
  HostSetVirtualClock(0xFFFFFFF0u);
  SetTimer(window_, 1, 40, nullptr);  // due after the wrap
  next();
  EXPECT_EQ(next().message, WM_TIMER);
  // 0xFFFFFFF0 + 40 wraps to 0x18. Compared as plain numbers, that due time would look long past
  // and the timer would fire before the clock had moved.
  EXPECT_EQ(GetTickCount(), 0x18u);
}

TEST_F(HostWindows, DestroyedWindowGetsNoMoreMessages) {
  PostMessage(window_, WM_APP, 0, 0);
  g_seen.clear();
  DestroyWindow(window_);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_DESTROY}));
  EXPECT_FALSE(IsWindow(window_));
  // Whatever comes back here, dispatching it must not reach the procedure: g_seen keeps WM_DESTROY
  // as its one entry, and the message posted earlier is lost with the window.
  const MSG msg = next();
  EXPECT_EQ(DispatchMessage(&msg), 0);
  EXPECT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(HostWindows, InputEventsBecomeMessagesOfTheDesktopWindow) {
  next();  // the first paint
  HostEvent down{HostEventKind::PenDown};
  down.x = 7;
  down.y = 9;
  HostPostEvent(down);
  HostEvent key{HostEventKind::KeyDown};
  key.key = VK_F1;
  HostPostEvent(key);
  HostPostEvent(HostEvent{HostEventKind::Close});
  const MSG pen = next();
  EXPECT_EQ(pen.message, WM_LBUTTONDOWN);
  EXPECT_EQ(pen.lParam, MAKELPARAM(7, 9));
  const MSG k = next();
  EXPECT_EQ(k.message, WM_KEYDOWN);
  EXPECT_EQ(k.wParam, VK_F1);
  EXPECT_EQ(next().message, WM_CLOSE);

  // The top bit says the key is down, the lowest that it was pressed since the last call. The
  // state follows HostPostEvent itself: the release below counts though its message is never
  // taken.
  EXPECT_EQ(GetAsyncKeyState(VK_F1), static_cast<i16>(0x8001));
  EXPECT_EQ(GetAsyncKeyState(VK_F1), static_cast<i16>(0x8000));  // pressed is reported once
  key.kind = HostEventKind::KeyUp;
  HostPostEvent(key);
  EXPECT_EQ(GetAsyncKeyState(VK_F1), 0);

  g_seen.clear();
  HostPostEvent(HostEvent{HostEventKind::Deactivate});
  HostPostEvent(HostEvent{HostEventKind::Activate});
  // Unlike pen and key events, these reach the procedure during HostPostEvent, with no message
  // taken in between.
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS, WM_ACTIVATE, WM_SETFOCUS}));
}

// A key's repeats, and the characters they type, carry the previous-state bit; a new press does not.
TEST_F(HostWindows, AHeldKeysRepeatsAndTheirCharactersAreMarked) {
  next();  // the first paint
  HostEvent down{HostEventKind::KeyDown}, up{HostEventKind::KeyUp}, typed{HostEventKind::Char};
  down.key = up.key = '4';
  typed.ch = u'4';
  // No event is marked as a repeat: a second down without an up in between makes it one.
  for (const HostEvent& e : {down, typed, down, typed, up, down, typed}) HostPostEvent(e);
  std::vector<std::pair<UINT, LPARAM>> got;
  for (int i = 0; i < 7; ++i) {
    const MSG m = next();
    got.emplace_back(m.message, m.lParam);
  }
  // The low word is the repeat count, bit 30 the previous state and bit 31 a release, hence
  // 0xC0000001 for the key up.
  const std::vector<std::pair<UINT, LPARAM>> expected = {
      {WM_KEYDOWN, 1}, {WM_CHAR, 1}, {WM_KEYDOWN, 0x40000001}, {WM_CHAR, 0x40000001},
      {WM_KEYUP, static_cast<LPARAM>(0xC0000001)}, {WM_KEYDOWN, 1}, {WM_CHAR, 1}};
  EXPECT_EQ(got, expected);
}

// Repeats that pile up while the window takes nothing (a long frame) are one repeat message with their
// count, so that the step they make does not run on many times after the key is let go; a repeat after
// the window took the last one, or after another key, is a message of its own.
TEST_F(HostWindows, RepeatsTheWindowHasNotTakenAreCountedIntoOne) {
  next();  // the first paint
  const auto key = [](HostEventKind kind, WORD vk) {
    HostEvent e{kind};
    e.key = vk;
    return e;
  };
  HostEvent typed{HostEventKind::Char};
  typed.ch = 8;
  const HostEvent right = key(HostEventKind::KeyDown, VK_RIGHT), up = key(HostEventKind::KeyDown, VK_UP);
  const HostEvent back = key(HostEventKind::KeyDown, VK_BACK);
  std::vector<HostEvent> events = {right};
  // With the press before them these make 13 downs: one message of count 1 and one repeat of count
  // 12, 0x4000000C.
  for (int i = 0; i < 12; ++i) events.push_back(right);
  // After the release, right is pressed anew and repeats once. Up then comes between, so the
  // following right, still held, is a repeat in a message of its own; the two ups after it merge
  // into count 2.
  for (const HostEvent& e : {key(HostEventKind::KeyUp, VK_RIGHT), right, right, up, right, up, up, back, typed}) {
    events.push_back(e);
  }
  // Key and character alternate here, yet each kind merges with its own waiting repeat, giving one
  // WM_KEYDOWN and one WM_CHAR of count 3.
  for (int i = 0; i < 3; ++i) events.insert(events.end(), {back, typed});
  for (const HostEvent& e : events) HostPostEvent(e);

  using Message = std::tuple<UINT, WPARAM, LPARAM>;
  const std::vector<Message> expected = {
      {WM_KEYDOWN, VK_RIGHT, 1}, {WM_KEYDOWN, VK_RIGHT, 0x4000000C}, {WM_KEYUP, VK_RIGHT, static_cast<LPARAM>(0xC0000001)},
      {WM_KEYDOWN, VK_RIGHT, 1}, {WM_KEYDOWN, VK_RIGHT, 0x40000001}, {WM_KEYDOWN, VK_UP, 1},
      {WM_KEYDOWN, VK_RIGHT, 0x40000001}, {WM_KEYDOWN, VK_UP, 0x40000002},
      {WM_KEYDOWN, VK_BACK, 1}, {WM_CHAR, 8, 1}, {WM_KEYDOWN, VK_BACK, 0x40000003}, {WM_CHAR, 8, 0x40000003}};
  std::vector<Message> got;
  for (size_t i = 0; i < expected.size(); ++i) {
    const MSG m = next();
    got.emplace_back(m.message, m.wParam, m.lParam);
  }
  EXPECT_EQ(got, expected);
}

TEST_F(HostWindows, ScriptedStepsRunOnTheVirtualClockAndTheRunEnds) {
  std::vector<DWORD> at;
  HostHeadlessAt(500, [&] { at.push_back(GetTickCount()); });
  HostHeadlessAt(200, [&] { at.push_back(GetTickCount()); });
  HostHeadlessSetTimeLimit(1000);
  next();  // the first paint
  // This one call runs both steps, in order of time and not of registration, then reaches the
  // limit at 1000.
  MSG msg = next();
  EXPECT_EQ(msg.message, WM_CLOSE);  // the end of the run closes the window
  EXPECT_EQ(at, (std::vector<DWORD>{200, 500}));
  EXPECT_EQ(GetTickCount(), 1000u);
  // After the end nothing can happen any more: the run stops instead of hanging.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

TEST_F(HostWindows, PresentedFramesAreCountedAndDumpedOnRequest) {
  const std::filesystem::path folder = HostTestFolder("frames");
  HostHeadlessDumpFrames(folder.string());
  HostScreen& screen = HostGetScreen();
  screen.pixels[0] = 0xF800;
  HostScreenUpdated(RECT{0, 0, 1, 1});
  EXPECT_EQ(HostHeadlessPresentCount(), 1u);
  const auto frame = folder / "frame_000001.rgb565";
  ASSERT_TRUE(std::filesystem::exists(frame));
  // A dump holds the whole screen at two bytes a pixel, 153600 bytes, though the update named a
  // single pixel.
  EXPECT_EQ(std::filesystem::file_size(frame), 320u * 240u * 2u);
}

}  // namespace

// Where SDL would fall back to a driver that shows nothing, the desktop window is refused, saying that
// the display is missing, so that no message box is tried either.
TEST(HostSdlWindow, WithoutADisplayNoWindowOpens) {
  struct Case {
    const char* display;      // DISPLAY; null: unset
    const char* videoDriver;  // SDL_VIDEODRIVER; null: unset
    const char* said;
  } cases[] = {
      {nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY names an X11 or Wayland display"},
      {nullptr, "offscreen", "SDL reached no X11 or Wayland display, only its offscreen driver"},
      {nullptr, "dummy", "SDL reached no X11 or Wayland display, only its dummy driver"},
      {":9997", nullptr, "the X11 display :9997 (DISPLAY) cannot be reached"},
  };
  // Copied as strings, since a pointer from getenv may not outlast the changes to the environment
  // below.
  std::vector<std::pair<std::string, std::string>> kept;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* value = std::getenv(name)) kept.emplace_back(name, value);
    unsetenv(name);
  }
  HostSettings settings = HostGetSettings();
  settings.backend = HostBackend::Sdl;
  HostSetSettings(settings);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"HostSdlWindowTest";
  ASSERT_TRUE(RegisterClass(&wc));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // Both variables are set or unset for each row, so nothing carries over from the row before.
    for (const auto& [name, value] : {std::pair{"DISPLAY", c.display}, std::pair{"SDL_VIDEODRIVER", c.videoDriver}}) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    HostSetBackendProblem("");
    EXPECT_EQ(CreateWindowEx(0, u"HostSdlWindowTest", u"Test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_NE(HostBackendProblem().find(c.said), std::string::npos) << HostBackendProblem();
    EXPECT_TRUE(HostBackendDisplayMissing());
  }
  // The last row leaves DISPLAY set, and kept holds only variables that existed before, so both
  // are removed first.
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
}
