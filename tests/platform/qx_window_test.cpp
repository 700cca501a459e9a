/*
 * Sends window messages and shell calls to the platform layer and checks what the test application
 * records of them: pen actions, frames, redraws and activations. The WindowProc tests have a main
 * window but no running loop, so they call WndProc themselves and look at the result when it
 * returns. The timer test pulls messages on its own, and the Smartphone test runs the whole loop
 * on scripted headless input. Shell, platform and host state is global, so a test sets what it
 * depends on before it sends a message.
 */
#include "platform/qx_window.h"

#include "host/headless/headless_hooks.h"
#include "host/host_input.h"
#include "host/host_menubar.h"
#include "host/host_window.h"
#include "platform/qx_app_entry.h"
#include "qx_shell_fixture.h"

namespace {

// A started platform with the test application, its window made but no message loop running.
class WindowProc : public ShellRun {
 protected:
  void SetUp() override {
    ShellRun::SetUp();
    QXGetAppInfo().creator = QXFourCC("QxGD");
    QXDefaultAppParameters(&QXGetAppInfo());
    ASSERT_EQ(QXInitInstance(nullptr, 1), 0);
    main_ = QXGetMainWindow();
    ASSERT_NE(main_, nullptr);
  }
  // gtest calls this even when an assertion in SetUp has failed, so the window is asked for again
  // instead of relying on main_. A test that shuts the platform down itself makes this QXShutdown
  // the second one.
  void TearDown() override {
    QXShutdown();
    if (QXGetMainWindow()) DestroyWindow(QXGetMainWindow());
    ShellRun::TearDown();
  }
  HWND main_ = nullptr;
};

// The offset is added first, then a scaled point is multiplied by 2048 / scale, so 2048 leaves it
// as it is. In the fourth case 100 - 40 = 60 and 50 - 14 = 36, and the scale of 1024 doubles them
// to 120 and 72. Without scaled the scale has no effect, as the second case shows.
TEST(PenTranslation, ScalesAndCentres) {
  struct Case {
    i32 x, y, offsetX, offsetY;
    bool scaled;
    i32 scale;
    i16 ex, ey;
  } cases[] = {
      {120, 134, 0, 0, true, 4096, 60, 67},   // the picture shown at twice its size
      {120, 134, 0, 0, false, 4096, 120, 134},
      {100, 50, -40, -14, false, 2048, 60, 36},  // centred: the offsets are zero or negative
      {100, 50, -40, -14, true, 1024, 120, 72},
      {10, 10, -40, 0, true, 4096, -15, 5},   // left of the picture: negative, truncated toward zero
  };
  for (const Case& c : cases) {
    const QXPenPoint p = QXTranslatePen(c.x, c.y, c.offsetX, c.offsetY, c.scaled, c.scale);
    EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y;
  }
}

// The left button decides a move even when the right one is held too. A move with no button
// reports nothing, yet WndProc still returns 0.
TEST_F(WindowProc, MouseMessagesBecomePenActions) {
  struct Case {
    UINT message;
    WPARAM buttons;
    bool sent;
    u32 action;
  } cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, true, QX_PEN_DOWN},
      {WM_MOUSEMOVE, MK_LBUTTON, true, QX_PEN_MOVE},
      {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, true, QX_PEN_MOVE},
      {WM_MOUSEMOVE, MK_RBUTTON, true, QX_PEN_MOVE_RIGHT},
      {WM_MOUSEMOVE, 0, false, 0},
      {WM_LBUTTONUP, 0, true, QX_PEN_UP},
  };
  for (const Case& c : cases) {
    TestApp().pens.clear();
    EXPECT_EQ(WndProc(main_, c.message, c.buttons, MAKELPARAM(12, 34)), 0);
    ASSERT_EQ(TestApp().pens.size(), c.sent ? 1u : 0u) << c.message << " " << c.buttons;
    if (c.sent) {
      EXPECT_EQ(TestApp().pens[0].action, c.action);
    }
  }
}

// On the handheld Escape, Home and the Windows key close; on a desktop keyboard Escape is the Back key
// that the game answers, and the other two are ordinary keys.
TEST_F(WindowProc, SystemKeysCloseOnTheHandheldAndEscapeIsBackOnTheDesktop) {
  struct Case {
    HostBackend backend;
    WPARAM key;
    bool closes;
  } cases[] = {
      {HostBackend::Headless, VK_ESCAPE, true}, {HostBackend::Headless, VK_HOME, true},
      {HostBackend::Headless, VK_LWIN, true},   {HostBackend::Headless, 'A', false},
      {HostBackend::Sdl, VK_ESCAPE, false},     {HostBackend::Sdl, VK_HOME, false},
      {HostBackend::Sdl, VK_LWIN, false},
  };
  for (const Case& c : cases) {
    QXGetShellState().quit = 0;
    HostSettings s = settings_;
    s.backend = c.backend;
    HostSetSettings(s);
    WndProc(main_, WM_KEYDOWN, c.key, 1);
    // The backend is changed around the one message only, so the next case and the tear-down run
    // with the fixture's settings.
    HostSetSettings(settings_);
    EXPECT_EQ(QXGetShellState().quit != 0, c.closes) << c.key;
  }
}

TEST_F(WindowProc, NoFrameWhileSuspendedOrShuttingDown) {
  QXGetPlatformState().frameInterval = 5;
  // A frame is already due at this time: the timer message after the paint draws one without the
  // clock moving, so the first timer message was held back by the suspension.
  HostSetVirtualClock(10000);
  QXSuspendScreen(1);
  WndProc(main_, WM_TIMER, 1, 0);
  EXPECT_EQ(TestApp().frames, 0);
  WndProc(main_, WM_PAINT, 0, 0);  // a paint ends the suspension
  EXPECT_EQ(QXIsScreenSuspended(), 0);
  WndProc(main_, WM_TIMER, 1, 0);
  EXPECT_EQ(TestApp().frames, 1);
  WndProc(main_, WM_INITMENUPOPUP, 0, 0);
  // Time moves on so that a frame would be due again; the count then stays at 1 because of the
  // WM_INITMENUPOPUP before it.
  HostAdvanceVirtualClock(1000);
  WndProc(main_, WM_TIMER, 1, 0);
  EXPECT_EQ(TestApp().frames, 1);
}

TEST_F(WindowProc, LateMessagesAfterShutDownDrawNothing) {
  const int before = TestApp().redraws;
  WndProc(main_, WM_PAINT, 0, 0);
  EXPECT_EQ(TestApp().redraws, before + 1);
  QXShutdown();
  const u32 presents = HostHeadlessPresentCount();
  EXPECT_EQ(QXRedraw(), 0u);
  EXPECT_EQ(QXOnPaint(main_), 1u);
  WndProc(main_, WM_SIZE, 0, MAKELPARAM(100, 100));
  WndProc(main_, WM_ACTIVATE, WA_ACTIVE, 0);
  // 0xE0 is the code that does redraw while the application runs, as the next test shows, so here
  // the shutdown alone keeps the screen still.
  WndProc(main_, WM_SETTINGCHANGE, 0xE0, 0);
  EXPECT_EQ(HostHeadlessPresentCount(), presents);
  EXPECT_EQ(TestApp().redraws, before + 1);
}

TEST_F(WindowProc, OnlyDisplayAndInputPanelChangesRedraw) {
  struct Case {
    WPARAM code;
    int redraws;
  } cases[] = {{0x1234, 0}, {0x3002, 0}, {0xE0, 1}};
  for (const Case& c : cases) {
    const int before = TestApp().redraws;
    WndProc(main_, WM_SETTINGCHANGE, c.code, 0);
    EXPECT_EQ(TestApp().redraws - before, c.redraws) << c.code;
  }
}

TEST_F(WindowProc, PauseKillsTheTimerAndResumeStartsIt) {
  QXGetPlatformState().frameInterval = 5;
  // Takes messages off the queue without dispatching them. A WM_CLOSE found here therefore never
  // reaches WndProc, and the window is still there when the application is made active again.
  // WM_QUIT ends the loop and is returned too.
  const auto nextTimerOrClose = [] {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_TIMER || msg.message == WM_CLOSE) return msg.message;
    }
    return msg.message;
  };
  QXSetAppActive(0);
  // Without the timer nothing happens until the headless run reaches its end and closes the window.
  EXPECT_EQ(nextTimerOrClose(), WM_CLOSE);
  QXSetAppActive(1);
  EXPECT_EQ(nextTimerOrClose(), WM_TIMER);
  EXPECT_EQ(TestApp().activations, (std::vector<i32>{0, 1}));
}

// A resume counts only after a suspend and uses it up: the suspend records 0, the first resume 1
// and the second resume nothing.
TEST_F(WindowProc, PowerUpWithoutPowerDownDoesNothing) {
  QXPowerResume();
  EXPECT_TRUE(TestApp().activations.empty());
  QXPowerSuspend();
  QXPowerResume();
  QXPowerResume();
  EXPECT_EQ(TestApp().activations, (std::vector<i32>{0, 1}));
}

}  // namespace

namespace {

// Stands outside the test because the key hook is a lambda without captures. It keeps its contents
// between runs, so the test clears it first.
std::vector<u32> g_keys;

TEST_F(ShellRun, SmartphoneSoftKeysAndBackReachTheApplication) {
  settings_.device = HostDevice::Smartphone;
  ResetAll();
  g_keys.clear();
  QXAppHooks hooks = Hooks();
  hooks.onKeyEvent = [](u32 code, u32, u32) {
    g_keys.push_back(code);
    return u32{2};
  };
  QXInstallAppHooks(hooks);
  for (WORD key : {VK_F1, VK_F2, VK_ESCAPE}) {
    HostEvent e{HostEventKind::KeyDown};
    e.key = key;
    HostHeadlessInput(300, e);
  }
  // The keys are scripted for 300 and the close for 600, so the run ends by itself once the keys
  // have come through.
  HostHeadlessInput(600, HostEvent{HostEventKind::Close});
  ASSERT_EQ(Run(), 0);
  // On a Smartphone Back does not close: the menu bar turns the three keys into hot keys.
  EXPECT_EQ(g_keys, (std::vector<u32>{VK_F1, VK_F2, VK_ESCAPE}));
  EXPECT_GE(TestApp().frames, 5);
}

}  // namespace

namespace {

TEST_F(WindowProc, MenuBarsComeFromTheResourceTable) {
  EXPECT_NE(QXGetShellState().menuBar, nullptr);  // made at WM_CREATE from the record's bar 7800
  EXPECT_EQ(QXGetShellState().menuBarHeight, HOST_MENU_BAR_HEIGHT);
  EXPECT_EQ(QXCreateMenuBars(1), 0);
  HWND bar = QXGetAppInfo().menuBarHandles[0];
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(QXGetShellState().menuBar, bar);
  QXShowMenuBar(120);
  EXPECT_TRUE(IsWindowVisible(bar));
  QXShowMenuBar(121);
  EXPECT_FALSE(IsWindowVisible(bar));
  // Two bars need 7800 and 7801, and one bar that cannot be made fails the call although the other
  // exists.
  EXPECT_EQ(QXCreateMenuBars(2), -1);  // the executable has no bar 7801
  EXPECT_EQ(QXCreateMenuBar(main_, 7801), -1);
}

}  // namespace
