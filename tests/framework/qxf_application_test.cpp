/*
 * Checks the life of a framework application as the platform drives it: start, frames, messages,
 * restart and stop. The fixture installs a hook that creates a TestApplication, whose overrides
 * write their names to a shared log and can be told to fail; the tests call the QXApp entry points
 * and compare the log with the expected order of steps. The last two tests cover the reporting of
 * errors, which climbs from an object to its application, and the short source name that a report
 * carries.
 */
#include "framework/qxf_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/qxf_entry.h"
#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "platform/qx_app_entry.h"
#include "host/host_window.h"
#include "platform/qx_app_entry.h"
#include "platform/qx_fullscreen.h"
#include "platform/qx_shell.h"
#include "base/qx_status.h"
#include "platform/qx_window.h"
#include "tests/framework/qxf_graphics_modes.h"

namespace {

// What reportError was given, without its middle argument, which the tests do not compare.
struct Report {
  std::string file;
  i32 status;
};

// Records the order of the operations the framework calls and fails where a test asks it to.
class TestApplication : public CQXFApplication {
 public:
  // The log is held by reference and written to once more in the destructor, so it must outlive
  // the application.
  explicit TestApplication(std::vector<std::string>& log) : m_log(log) {}
  ~TestApplication() override { m_log.push_back("deleted"); }

  i32 init() override {
    m_log.push_back("init");
    // A failing init returns before the base class runs, so the application stays uninitialised.
    // The step is logged first, which lets the log show failed attempts too.
    if (initStatus < 0) return QXFReport(*this, initStatus);
    return CQXFApplication::init();
  }
  i32 shutdown() override {
    m_log.push_back("shutdown");
    return CQXFApplication::shutdown();
  }
  void beginFrame() override { m_log.push_back("beginFrame"); }
  i32 runFrameLogic() override {
    m_log.push_back("logic");
    return logicStatus;
  }
  void draw() override {
    m_log.push_back("draw");
    CQXFApplication::draw();
  }
  void reportError(const char* file, i32, i32 status) override { reports.push_back({file, status}); }
  // The framework's init starts the graphics in a screen mode and selects its layout.
  i32 getScreenModes(const QXFScreenMode** table) override {
    // Static because the caller gets a pointer to it and reads it after this function has
    // returned; the result 1 is the number of modes in the table.
    static const QXFScreenMode mode{67, 16, 240, 240, 0};
    *table = &mode;
    return 1;
  }
  std::span<const i16> selectLayout(u16) override {
    // The returned span refers to this array without owning it, so the array has to be static.
    static const i16 layout[1] = {};
    return layout;
  }

  i32 initStatus = 0;
  i32 logicStatus = 0;
  std::vector<Report> reports;

 private:
  std::vector<std::string>& m_log;
};

std::vector<std::string> g_log;
// MakeTestApplication takes no arguments, so the tests reach it through these globals. g_made does
// not own the object: QXAppStop deletes it, and the pointer must not be used after that.
TestApplication* g_made = nullptr;
i32 g_initStatus = 0;

CQXFApplication* MakeTestApplication() {
  g_made = new TestApplication(g_log);
  // Set before the object is handed over, because QXAppStart calls init on it straight away.
  g_made->initStatus = g_initStatus;
  return g_made;
}

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_made = nullptr;
    g_initStatus = 0;
    QXAppHooks hooks;
    hooks.createApplication = MakeTestApplication;
    QXInstallAppHooks(hooks);
    QXFTestAddScreenModes();
  }
  void TearDown() override {
    // Stopping without an application returns 0, so this also suits tests that have already
    // stopped theirs. Hooks and resource manager outlast a test and are put back for the next one.
    QXAppStop();
    QXInstallAppHooks(QXAppHooks{});
    QXGetResourceManager().reset();
  }
  // The log since the last call.
  std::vector<std::string> taken() {
    std::vector<std::string> log;
    // Swapping empties the global log, so each call returns what happened since the one before.
    // Some tests call this just to discard the steps of the start.
    log.swap(g_log);
    return log;
  }
  using Log = std::vector<std::string>;
};

// The answers expected while no application exists. It is used before a start, after a failed one
// and after a stop, so these three states must look the same from outside. Stopping and asking for
// a restart return 0 here: having nothing to act on is no error.
void ExpectNoApplicationAnswers() {
  EXPECT_EQ(QXGetApplication(), nullptr);
  EXPECT_EQ(QXAppFrame(), 1);
  const QXSystemMessage message{nullptr, WM_SETFOCUS, 0, 0};
  EXPECT_EQ(QXAppHandleMessage(&message), 2u);
  EXPECT_EQ(QXAppPenEvent(QX_PEN_DOWN, 10, 10), 2u);
  EXPECT_EQ(QXAppSetRunning(1), 2u);
  EXPECT_EQ(QXAppRedraw(), 1u);
  EXPECT_EQ(QXAppRequestRestart(), 0u);
  EXPECT_EQ(QXSetAppReinitPending(), 0u);
  EXPECT_EQ(QXAppStop(), 0);
}

TEST_F(EntryTest, EveryEntryPointAnswersWithoutAnApplication) {
  ExpectNoApplicationAnswers();
  // Empty hooks replace the fixture's, so there is nothing to create an application with and the
  // start reports a lack of memory.
  QXInstallAppHooks(QXAppHooks{});
  EXPECT_EQ(QXAppStart(), QX_ERR_NO_MEMORY);
  ExpectNoApplicationAnswers();
  EXPECT_EQ(AppOnFirstRun(), 2);
  EXPECT_EQ(QXAppOnError(-9), 2u);
  EXPECT_EQ(QXAppOnCommand(40001), 2u);
  EXPECT_EQ(AppOnKeyEvent(u'a', 0, 0), 2u);
  EXPECT_EQ(QXAppAfterMessage(nullptr), 2u);
  EXPECT_EQ(QXDefaultAppParameters(nullptr), 2);
}

TEST_F(EntryTest, InstalledHooksAnswerInsteadOfTheDefaults) {
  // Hooks that are not set keep their default, as the key event at the end shows with its 2.
  QXAppHooks hooks;
  hooks.onFirstRun = [] { return -7; };
  hooks.onError = [](i32 status) { return status == -9 ? 1u : 2u; };
  hooks.onCommand = [](u16 command) { return command == 5 ? 1u : 0u; };
  QXInstallAppHooks(hooks);
  EXPECT_EQ(AppOnFirstRun(), -7);
  EXPECT_EQ(QXAppOnError(-9), 1u);
  EXPECT_EQ(QXAppOnError(-2), 2u);
  EXPECT_EQ(QXAppOnCommand(5), 1u);
  EXPECT_EQ(AppOnKeyEvent(u'a', 0, 0), 2u);
}

TEST_F(EntryTest, StartRunsInitAndStopShutsDownThenDeletes) {
  EXPECT_EQ(QXAppStart(), 0);
  ASSERT_EQ(QXGetApplication(), g_made);
  EXPECT_TRUE(g_made->isInitialised());
  EXPECT_EQ(QXGetApplication()->getType(), QXF_TYPE_APPLICATION);
  EXPECT_EQ(taken(), (Log{"init"}));
  // Stop calls shutdown while the object is still whole and then deletes it. From here on g_made
  // points to a deleted object, so the test reads only the log.
  EXPECT_EQ(QXAppStop(), 0);
  EXPECT_EQ(taken(), (Log{"shutdown", "deleted"}));
  ExpectNoApplicationAnswers();
}

TEST_F(EntryTest, AFailedInitIsReportedAndLeavesTheApplicationForStop) {
  g_initStatus = QX_ERR_NO_MEMORY;
  EXPECT_EQ(QXAppStart(), QX_ERR_NO_MEMORY);
  ASSERT_EQ(QXGetApplication(), g_made);
  ASSERT_EQ(g_made->reports.size(), 1u);
  // The name comes from this source file, where QXFReport is called, so renaming the file changes
  // the expected text.
  EXPECT_EQ(g_made->reports[0].file, ".\\qxf_application_test");
  EXPECT_EQ(g_made->reports[0].status, QX_ERR_NO_MEMORY);
  // Not initialised: the frame does nothing but still reaches draw.
  taken();
  EXPECT_EQ(QXAppFrame(), 1);
  EXPECT_EQ(taken(), (Log{"draw"}));
  EXPECT_EQ(QXAppStop(), 0);
  EXPECT_EQ(QXGetApplication(), nullptr);
}

TEST_F(EntryTest, AFrameRunsItsStepsInOrderAndTheLogicStatusDecidesTheDraw) {
  ASSERT_EQ(QXAppStart(), 0);
  taken();
  // For each status of the frame logic, the expected result of the frame and its steps. Zero and
  // positive values go on to draw and the frame returns 1; a negative one skips the draw and
  // becomes the frame's own result.
  struct Case {
    i32 logic;
    i32 frame;
    Log log;
  };
  const Case cases[] = {
      {0, 1, {"beginFrame", "logic", "draw"}},
      {1, 1, {"beginFrame", "logic", "draw"}},
      {QX_ERR_GENERAL, QX_ERR_GENERAL, {"beginFrame", "logic"}},
  };
  for (const Case& c : cases) {
    g_made->logicStatus = c.logic;
    EXPECT_EQ(QXAppFrame(), c.frame);
    EXPECT_EQ(taken(), c.log);
  }
}

TEST_F(EntryTest, AQuitRequestClosesAtTheNextFrameUnlessFocusReturnsFirst) {
  ASSERT_EQ(QXAppStart(), 0);
  g_made->requestQuit();
  EXPECT_TRUE(g_made->isSuspendedOrQuitting());
  const QXSystemMessage focus{nullptr, WM_SETFOCUS, 0, 0};
  // Regaining the focus withdraws the quit request, so the next frame runs in full.
  QXAppHandleMessage(&focus);
  EXPECT_FALSE(g_made->isQuitRequested());
  taken();
  EXPECT_EQ(QXAppFrame(), 1);
  EXPECT_EQ(taken(), (Log{"beginFrame", "logic", "draw"}));

  g_made->requestQuit();
  // Without the focus message the request stands: the frame returns the quit status before
  // beginFrame, so the log stays empty.
  EXPECT_EQ(QXAppFrame(), QX_ERR_QUIT);
  EXPECT_EQ(taken(), Log{});
}

TEST_F(EntryTest, FocusMessagesSetTheActiveFlag) {
  ASSERT_EQ(QXAppStart(), 0);
  EXPECT_TRUE(g_made->isActive());
  const QXSystemMessage lost{nullptr, WM_KILLFOCUS, 0, 0};
  // The answer is 2, as it is without an application, although the message was acted on; the flag
  // has to be read to see the effect.
  EXPECT_EQ(QXAppHandleMessage(&lost), 2u);
  EXPECT_FALSE(g_made->isActive());
  const QXSystemMessage back{nullptr, WM_SETFOCUS, 0, 0};
  QXAppHandleMessage(&back);
  EXPECT_TRUE(g_made->isActive());
}

TEST_F(EntryTest, ARestartRunsTheOverridesAtTheNextFrame) {
  ASSERT_EQ(QXAppStart(), 0);
  taken();
  // The request merely sets a flag. The next frame shuts down, runs init again and then carries on
  // with its normal steps, which is why one frame logs all five entries.
  EXPECT_EQ(QXAppRequestRestart(), 0u);
  EXPECT_TRUE(g_made->isRestartPending());
  EXPECT_EQ(QXAppFrame(), 1);
  EXPECT_EQ(taken(), (Log{"shutdown", "init", "beginFrame", "logic", "draw"}));
  EXPECT_FALSE(g_made->isRestartPending());
  // The platform asks through its own name for the same entry point.
  EXPECT_EQ(QXSetAppReinitPending(), 0u);
  EXPECT_TRUE(g_made->isRestartPending());
}

TEST_F(EntryTest, AFailedRestartIsReportedOnceAndQuitsInsteadOfRetrying) {
  ASSERT_EQ(QXAppStart(), 0);
  // Changed after the first start has succeeded, so it is the init of the restart that fails.
  g_made->initStatus = QX_ERR_NO_MEMORY;
  QXAppRequestRestart();
  taken();
  EXPECT_EQ(QXAppFrame(), QX_ERR_QUIT);
  EXPECT_EQ(taken(), (Log{"shutdown", "init"}));
  EXPECT_TRUE(g_made->isQuitRequested());
  ASSERT_FALSE(g_made->reports.empty());
  EXPECT_EQ(g_made->reports.back().status, QX_ERR_NO_MEMORY);
  const size_t reported = g_made->reports.size();
  // The quit request made by the failed restart stays set, so later frames stop at once: they
  // neither try init again nor add a report.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(QXAppFrame(), QX_ERR_QUIT);
  EXPECT_EQ(taken(), Log{});
  EXPECT_EQ(g_made->reports.size(), reported);
}

TEST_F(EntryTest, ShutdownBeforeTheDestructorFreesTheManagersOnce) {
  ASSERT_EQ(QXAppStart(), 0);
  ASSERT_NE(g_made->getGraphics(), nullptr);
  ASSERT_NE(g_made->getInput(), nullptr);
  // Called directly, so QXAppStop runs shutdown a second time. The first call leaves the manager
  // pointers null, and the second must cope with that; the log shows both calls.
  EXPECT_EQ(g_made->shutdown(), 0);
  EXPECT_EQ(g_made->getGraphics(), nullptr);
  EXPECT_EQ(g_made->getAudio(), nullptr);
  EXPECT_EQ(g_made->getResources(), nullptr);
  EXPECT_EQ(g_made->getClock(), nullptr);
  EXPECT_EQ(g_made->getInput(), nullptr);
  EXPECT_EQ(QXAppStop(), 0);
  EXPECT_EQ(taken(), (Log{"init", "shutdown", "shutdown", "deleted"}));
}

TEST_F(EntryTest, OnlyATurnToAnUnsuitableOrientationWithBothSidesChangedRestarts) {
  ASSERT_EQ(QXAppStart(), 0);
  ASSERT_NE(g_made->getGraphics(), nullptr);
  // The shell state is shared by the whole process, so the two fields changed here are restored at
  // the end.
  QXShellState& shell = QXGetShellState();
  const QXShellState saved = shell;
  const u32 current = QXGetScreenOrientation();
  const bool landscape = current == 2 || current == 4;
  // Wants the kind of orientation the screen does not have, which makes the current one unsuitable
  // in every case below.
  shell.wantedOrientation = landscape ? 1 : 2;
  struct Case {
    u32 starting;
    i16 width;
    i16 height;
    bool restarts;
  };
  const u32 other = current == 1 ? 2 : 1;
  // The present screen size: passing w or h unchanged means that this side did not change.
  const i16 w = g_made->getGraphics()->screenWidth();
  const i16 h = g_made->getGraphics()->screenHeight();
  // The one case that restarts comes last: nothing clears the flag until the next frame.
  const Case cases[] = {
      {other, w, static_cast<i16>(h - 40), false},
      {other, static_cast<i16>(w + 80), h, false},
      {other, 0, static_cast<i16>(h - 40), false},
      {current, static_cast<i16>(w + 80), static_cast<i16>(h - 40), false},
      {other, static_cast<i16>(w + 80), static_cast<i16>(h - 40), true},
  };
  // A restart needs a starting orientation that differs from the current one and a change of both
  // sides. The first two cases change one side, the third has a width of 0, which does not count
  // as a change, and the fourth started in the current orientation.
  for (const Case& c : cases) {
    shell.startingOrientation = c.starting;
    // WM_SIZE carries the width in the low word of its last parameter and the height in the high
    // word.
    const QXSystemMessage size{nullptr, WM_SIZE, 0,
                               MAKELPARAM(static_cast<WORD>(c.width), static_cast<WORD>(c.height))};
    QXAppHandleMessage(&size);
    EXPECT_EQ(g_made->isRestartPending(), c.restarts) << c.width << " x " << c.height << " from " << c.starting;
  }
  shell.startingOrientation = saved.startingOrientation;
  shell.wantedOrientation = saved.wantedOrientation;
}

TEST(QXFReport, FindsTheApplicationAboveAndPassesTheStatusBack) {
  std::vector<std::string> log;
  {
    TestApplication application(log);
    // Each object is given its parent, so a report from the gadget passes through the form to
    // reach the application.
    CQXFObject form(&application);
    CQXFObject gadget(&form);
    EXPECT_EQ(QXFReport(gadget, QX_ERR_NOT_FOUND), QX_ERR_NOT_FOUND);
    EXPECT_EQ(QXFReport(application, QX_ERR_STREAM), QX_ERR_STREAM);
    // A positive status is handed back but not reported, so the count below stays at 2.
    EXPECT_EQ(QXFReport(gadget, 1), 1);
    ASSERT_EQ(application.reports.size(), 2u);
    EXPECT_EQ(application.reports[0].file, ".\\qxf_application_test");
    EXPECT_EQ(application.reports[1].status, QX_ERR_STREAM);
  }
  // Without a parent there is no application to tell, and the status still comes back unchanged.
  CQXFObject orphan;
  EXPECT_EQ(QXFReport(orphan, QX_ERR_GENERAL), QX_ERR_GENERAL);
}

TEST(QXFSourceName, KeepsTheFileNameWithoutFolderOrExtension) {
  struct Case {
    const char* path;
    size_t capacity;
    const char* name;
  };
  // Both kinds of slash end a folder, and a null path leaves just the prefix. The capacity
  // includes the closing zero: with 6, the five characters of .\qxf fit and the rest of the name
  // is dropped.
  const Case cases[] = {{"/src/framework/qxf_application.cpp", 64, ".\\qxf_application"},
                        {"C:\\game\\app_form_title.cpp", 64, ".\\app_form_title"},
                        {"plain", 64, ".\\plain"},
                        {"/a/qxf_form.cpp", 6, ".\\qxf"},
                        {nullptr, 64, ".\\"}};
  for (const Case& c : cases) {
    // Must be at least as large as the biggest capacity in the table, since that is the limit the
    // function is given.
    char buffer[64];
    QXFSourceName(buffer, c.capacity, c.path);
    EXPECT_STREQ(buffer, c.name);
  }
}

}  // namespace
