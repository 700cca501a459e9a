#include "platform/qx_shell.h"

#include <fstream>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "host/headless/headless_hooks.h"
#include "host/host_instance.h"
#include "host/host_message_box.h"
#include "host/host_window.h"
#include "platform/qx_app_entry.h"
#include "platform/qx_database.h"
#include "qx_shell_fixture.h"

namespace {

HostEvent pen(HostEventKind kind, i32 x, i32 y) {
  HostEvent e{kind};
  e.x = x;
  e.y = y;
  return e;
}

TEST_F(ShellRun, WholeRunStartsRunsFramesAndShutsDownOnce) {
  HostHeadlessInput(1000, pen(HostEventKind::PenDown, 30, 40));
  HostHeadlessInput(1010, pen(HostEventKind::PenUp, 30, 40));
  HostHeadlessInput(3000, HostEvent{HostEventKind::Close});
  EXPECT_EQ(Run(), 0);

  const AppRecord& app = TestApp();
  EXPECT_EQ(app.created, 1);
  EXPECT_EQ(app.inits, 1);
  EXPECT_EQ(app.shutdowns, 1);
  // One frame every 5 hundredths for three seconds.
  EXPECT_GE(app.frames, 58);
  EXPECT_LE(app.frames, 61);
  EXPECT_GE(app.redraws, 1);  // the first paint
  ASSERT_EQ(app.pens.size(), 2u);
  EXPECT_EQ(app.pens[0].action, QX_PEN_DOWN);
  EXPECT_EQ(app.pens[1].action, QX_PEN_UP);
  EXPECT_TRUE(HostHeadlessMessageBoxes().empty());
  EXPECT_EQ(QXGetShellState().shuttingDown, 1);
  EXPECT_EQ(QXGetMainWindow(), nullptr);
  EXPECT_EQ(QXGetApplication(), nullptr);
  // The preferences reached the save folder.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "save" / "Glimmerdrench Maxima-Settings.pdb"));
}

// No message box, but one line on the console: a start that ends at once is not left unexplained.
TEST_F(ShellRun, SecondInstanceRaisesTheFirstAndEndsWithOneLine) {
  HostInstanceLock first;
  ASSERT_TRUE(first.acquire(u"GlimmerdrenchMaxima", u"Glimmerdrench Maxima"));
  ::testing::internal::CaptureStderr();
  EXPECT_NE(Run(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "glimmerdrench: Glimmerdrench Maxima is running already; its window was brought to the front and this "
            "start ends\n");
  EXPECT_EQ(HostRaiseRequests(), 1u);
  EXPECT_TRUE(HostHeadlessMessageBoxes().empty());
  EXPECT_EQ(TestApp().created, 0);
  EXPECT_EQ(TestApp().firstRuns, 0);
  EXPECT_EQ(QXGetMainWindow(), nullptr);
}

TEST_F(ShellRun, FirstStartCallsTheFirstRunStepAndLaterStartsSkipIt) {
  HostHeadlessInput(200, HostEvent{HostEventKind::Close});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(TestApp().firstRuns, 1);
  EXPECT_EQ(QXGetPlatformPrefs().firstRunDone, 1);
  EXPECT_EQ(QXGetLanguage(), 1033);
  EXPECT_EQ(QXGetOrientationSetting(), 2u);

  ResetAll();
  HostHeadlessInput(200, HostEvent{HostEventKind::Close});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(TestApp().firstRuns, 0);
  EXPECT_EQ(QXGetPlatformPrefs().firstRunDone, 1);
  EXPECT_EQ(QXGetLanguage(), 1033);  // kept from the first start
}

TEST_F(ShellRun, FramesKeepTheirPaceOverTheTickWrap) {
  // The millisecond count wraps two seconds into the run; the hundredths then start again from 0.
  HostSetVirtualClock(0xFFFFFFFFu - 2000);
  HostHeadlessInput(4000, HostEvent{HostEventKind::Close});
  ASSERT_EQ(Run(), 0);
  const auto& ticks = TestApp().frameTicks;
  ASSERT_GE(ticks.size(), 70u);
  size_t afterWrap = 0;
  for (size_t i = 1; i < ticks.size(); ++i) {
    if (ticks[i] < ticks[i - 1]) afterWrap = ticks.size() - i;
  }
  EXPECT_GE(afterWrap, 38u);  // two seconds of frames after the wrap
}

TEST_F(ShellRun, FrameStepComparesByUnsignedDifference) {
  QXGetPlatformState().frameInterval = 5;
  struct Case {
    u32 last;
    DWORD nowMs;
    bool runs;
  } cases[] = {
      {100, 1040, false},               // 4 hundredths after the last frame
      {100, 1050, true},                // exactly the interval
      {429496720u, 20, true},           // the count wrapped since the last frame
      {0xFFFFFFFEu, 40, true},          // a last tick near the top of the 32 bits
  };
  for (const Case& c : cases) {
    QXGetShellState().lastFrameTick = c.last;
    HostSetVirtualClock(c.nowMs);
    EXPECT_EQ(QXFrameStep(), 0);
    EXPECT_EQ(QXGetShellState().lastFrameTick != c.last, c.runs) << c.last << " " << c.nowMs;
  }
}

TEST_F(ShellRun, PowerDownPausesAndOnlyTheFirstPowerUpResumes) {
  HostHeadlessPower(1000, false);
  HostHeadlessPower(2000, true);
  HostHeadlessPower(2500, true);
  HostHeadlessInput(3000, HostEvent{HostEventKind::Close});
  ASSERT_EQ(Run(), 0);
  const AppRecord& app = TestApp();
  // Paused by the power-down, resumed once (the window was activated before the application existed).
  EXPECT_EQ(app.activations, (std::vector<i32>{0, 1}));
  u32 paused = 0;
  for (u32 t : app.frameTicks) paused += (t > 101 && t < 200) ? 1 : 0;
  EXPECT_EQ(paused, 0u);
  EXPECT_GE(app.frames, 35);
}

TEST_F(ShellRun, FailedStartUpExitsNonZero) {
  TestApp().factoryFails = true;
  EXPECT_NE(Run(), 0);
  // Out of memory: the executable's text for it has three fields only, so only the box that says what
  // failed is shown.
  ASSERT_EQ(HostHeadlessMessageBoxes().size(), 1u);
  EXPECT_EQ(HostHeadlessMessageBoxes()[0].caption, u"Glimmerdrench Maxima");
  EXPECT_EQ(QXGetShellState().shuttingDown, 1);

  ResetAll();
  TestApp().initStatus = QX_ERR_GENERAL;
  EXPECT_NE(Run(), 0);
  ASSERT_EQ(HostHeadlessMessageBoxes().size(), 2u);
  EXPECT_EQ(HostHeadlessMessageBoxes()[0].caption, u"Application Error");
  EXPECT_EQ(HostHeadlessMessageBoxes()[1].caption, u"Glimmerdrench Maxima");
  EXPECT_EQ(TestApp().shutdowns, 1);  // the object that failed its init is stopped
}

// Every failed start says on stderr, once, what game data is missing or damaged and where it was looked for.
TEST_F(ShellRun, AFailedStartSaysWhatIsMissingAndWhere) {
  const auto failedStartSays = [this](const std::string& expected) {
    ResetAll();
    TestApp().initStatus = QX_ERR_QUIT;  // the mode chooser's answer, which shows nothing itself
    ::testing::internal::CaptureStderr();
    EXPECT_NE(Run(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:")) << said;
  };
  const std::string data = (folder_ / "data").string();
  failedStartSays("glimmerdrench: no game data (a database of type QRES, creator QxGD) in " + (folder_ / "save").string() +
                  " (SaveDir), " + data + " (InstallDir), and the current folder");
  // A header that promises five resources and holds none.
  std::vector<u8> header(QX_DATABASE_HEADER_SIZE, 0);
  QXStoreU32be(header.data() + 60, QX_TYPE_QRES);
  QXStoreU32be(header.data() + 64, QXFourCC("QxGD"));
  QXStoreU16be(header.data() + 76, 5);
  std::ofstream(folder_ / "data" / "Broken.pdb", std::ios::binary).write(reinterpret_cast<const char*>(header.data()), header.size());
  failedStartSays("glimmerdrench: the game data Broken.pdb is damaged");
  std::filesystem::remove_all(folder_ / "data");
  failedStartSays(data + " (InstallDir), which does not exist");
}

TEST_F(ShellRun, StartUpRemovesTheTemporaryFilesOfKilledSaves) {
  const std::filesystem::path save = folder_ / "save";
  // The temporary files of a database's replacement and of the copies kept beside one go; others stay.
  const struct {
    const char* name;
    bool stale;
  } files[] = {{".Glimmerdrench Maxima-Settings.pdb.Ab12Cd", true},
               {".Tess-GMUser.pdb.zzzzzz", true},
               {".Glimmerdrench Maxima-Settings.pdb.damaged.Ab12Cd", true},
               {".Tess-GMUser.pdb.damaged-2.x1Y2z3", true},
               {".Tess-GMUser.pdb.before-afresh.Ab12Cd", true},
               {".Tess-GMUser.pdb.before-afresh-3.Ab12Cd", true},
               {".notes.txt.Ab12Cd", false},
               {"kept.pdb", false},
               {".pdb.Ab12Cd", false},
               {".Tess-GMUser.pdb.My Copy.Ab12Cd", false},
               {"Tess-GMUser.pdb.damaged", false}};
  for (const auto& file : files) std::ofstream(save / file.name) << "x";
  Run();
  for (const auto& file : files) EXPECT_EQ(std::filesystem::exists(save / file.name), !file.stale) << file.name;
}

TEST_F(ShellRun, StartUpErrorsShowTheirAlerts) {
  struct Case {
    i32 status;
    const char16_t* caption;  // null: nothing shown
    u32 answer;
  } cases[] = {
      {QX_ERR_NO_MODE, nullptr, 1},
      {QX_ERR_OTHER_INSTANCE, nullptr, 1},
      {QX_ERR_QUIT, nullptr, 1},
      {QX_ERR_STREAM, u"More memory required", 1},
      {QX_ERR_NO_MEMORY, nullptr, 1},
      {QX_ERR_GRAPHICS_DB, u"Graphics database failed", 1},
      {QX_ERR_FULL, u"More memory required", 1},
      {QX_ERR_GENERAL, u"Application Error", 2},
      {QX_ERR_CHECKSUM, u"Application Error", 2},
  };
  for (const Case& c : cases) {
    HostResetHeadless();
    EXPECT_EQ(QXOnError(c.status), c.answer) << c.status;
    const auto& shown = HostHeadlessMessageBoxes();
    if (!c.caption) {
      EXPECT_TRUE(shown.empty()) << c.status;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.status;
      EXPECT_EQ(shown[0].caption, c.caption);
      EXPECT_EQ(shown[0].flags, MB_SETFOREGROUND | MB_ICONHAND | MB_OK);
    }
  }
  // An application that handles the error itself keeps the platform quiet.
  QXAppHooks hooks = Hooks();
  hooks.onError = [](i32) { return u32{1}; };
  QXInstallAppHooks(hooks);
  HostResetHeadless();
  EXPECT_EQ(QXOnError(QX_ERR_GENERAL), 1u);
  EXPECT_TRUE(HostHeadlessMessageBoxes().empty());
}

TEST_F(ShellRun, QuitIsCheckedAfterEveryMessageAndShutDownRunsOnce) {
  // The close arrives in the same step as a pen event queued behind it: the pen never reaches the
  // application, because the platform shuts down right after the close.
  HostHeadlessAt(500, [] {
    PostMessage(QXGetMainWindow(), WM_CLOSE, 0, 0);
    PostMessage(QXGetMainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  });
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(TestApp().pens.empty());
  EXPECT_EQ(TestApp().shutdowns, 1);
  EXPECT_EQ(QXShutdown(), 0);
  EXPECT_EQ(TestApp().shutdowns, 1);
}

TEST_F(ShellRun, RequestPair) {
  QXGetPlatformState() = QXPlatformState{10, -1, 512, 512};
  QXRequestQuitOrNext(7);
  EXPECT_EQ(QXGetShellState().quit, 0);
  EXPECT_EQ(QXTakePendingRequest(), 7u);
  EXPECT_EQ(QXGetCurrentRequest(), 7u);
  EXPECT_EQ(QXTakePendingRequest(), 0u);
  QXSetCurrentRequest(QX_REQUEST_QUIT);
  EXPECT_EQ(QXGetShellState().quit, 1);
  EXPECT_EQ(QXGetCurrentRequest(), 7u);
}

TEST(RequestPair, TracksAPendingChange) {
  QXRequestPair pair;
  pair.setBoth(4);
  EXPECT_FALSE(pair.differs());
  pair.setPending(6);
  EXPECT_TRUE(pair.differs());
  EXPECT_EQ(pair.getCurrent(), 4u);
  EXPECT_TRUE(pair.take());
  EXPECT_EQ(pair.getCurrent(), 6u);
  EXPECT_FALSE(pair.take());
  EXPECT_TRUE(pair.testCurrent(2));
  EXPECT_FALSE(pair.testCurrent(1));
}

TEST_F(ShellRun, DialogHookLeavesFullScreenWhileDialogsAreOpen) {
  QXSetFullScreen(1);
  QXDialogFullScreenHook(0, 0);
  QXDialogFullScreenHook(0, 0);
  EXPECT_EQ(QXIsFullScreenActive(), 0);
  QXDialogFullScreenHook(0, 2);
  EXPECT_EQ(QXIsFullScreenActive(), 0);
  QXDialogFullScreenHook(0, 2);
  EXPECT_EQ(QXGetFullScreenWanted(), 1);
  EXPECT_EQ(QXIsFullScreenActive(), 1);
}

}  // namespace
