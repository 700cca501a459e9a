/*
 * Drives the frame clock, the loading progress and the corner area that quits the program, first
 * each on its own and then inside a running application. A virtual clock supplies the time, so
 * every delta is exact. Small subclasses replace drawing and opening with counters, and the
 * application subclass lends its own members to the base class through plain pointers.
 */
#include <gtest/gtest.h>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_ui_load_screen.h"
#include "framework/qxf_ui_metrics.h"
#include "framework/qxf_ui_minimise.h"
#include "host/host_time.h"
#include "qxf_graphics_stand.h"

namespace {

// Ticks are hundredths of a second: the headless virtual clock counts milliseconds.
void SetTicks(u32 hundredths) { HostSetVirtualClock(hundredths * 10); }

class Corner : public CQXFMinimise {
 public:
  // The rectangle spans x 220 to 240 and y 0 to 20; the edge case below counts both ends as
  // inside.
  explicit Corner(CQXFObject* parent) : CQXFMinimise(parent) { m_rect = QXRect{220, 0, 20, 20}; }
  void draw() override {}
};

class Progress : public CQXFLoadScreen {
 public:
  explicit Progress(CQXFObject* parent) : CQXFLoadScreen(parent) {}
  void drawProgress() override { drawn.push_back(getCurrentStep()); }
  i32 open() override { return 0; }
  i32 close() override { return 0; }
  std::vector<u16> drawn;
};

}  // namespace

TEST(FrameClock, DeltasAreClamped) {
  SetTicks(1000);
  CQXFApplication app;
  CQXFMetrics clock(&app);
  // No time has passed since construction, so the lower bound of 1 is the answer.
  EXPECT_EQ(clock.frameDelta(1, 20), 1u) << "right after reset";
  SetTicks(1500);  // a 5-second pause
  clock.update();
  // The pause lasted 500 ticks: the upper bound cuts it to 20 here, while a bound of 1000 lets it
  // through.
  EXPECT_EQ(clock.frameDelta(1, 20), 20u);
  EXPECT_EQ(clock.frameDelta(0, 1000), 500u);
  EXPECT_EQ(clock.secondsDelta(0, 100), 5u);
  SetTicks(1503);
  clock.update();
  EXPECT_EQ(clock.frameDelta(0, 100), 3u);
  // Three ticks are less than a whole second, and fractions are dropped.
  EXPECT_EQ(clock.secondsDelta(0, 100), 0u);
  EXPECT_EQ(clock.now(), 1503u);
  EXPECT_EQ(clock.nowSeconds(), 15u);
}

TEST(LoadScreen, StepsStopAtTheTotal) {
  CQXFApplication app;
  Progress progress(&app);
  progress.addSteps(2);
  progress.step();
  progress.step();
  progress.step();
  EXPECT_EQ(progress.getCurrentStep(), 2);
  // The third step draws again but the count stays at the total of 2.
  EXPECT_EQ(progress.drawn, (std::vector<u16>{1, 2, 2}));
}

TEST(Minimise, QuitsOnlyForAPressThatStartedInside) {
  struct Step {
    // Action 1 is the press, 2 a move and 0 the release.
    u32 action;
    i16 x, y;
    // An answer of 1 means the corner took the event and 2 that it did not. After a press inside,
    // moves and releases outside still answer 1; after a press outside, a release inside answers 2
    // and does not quit.
    u32 answer;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool quits;
  } cases[] = {
      {"tap inside", {{1, 230, 5, 1}, {0, 230, 5, 1}}, true},
      {"on the edges", {{1, 220, 0, 1}, {0, 240, 20, 1}}, true},
      {"press inside, release outside", {{1, 230, 5, 1}, {2, 100, 100, 1}, {0, 100, 100, 1}}, false},
      {"drag from the tank into the corner", {{1, 100, 100, 2}, {2, 230, 5, 1}, {0, 230, 5, 2}}, false},
      {"outside only", {{1, 10, 10, 2}, {0, 10, 10, 2}}, false},
  };
  for (const Case& c : cases) {
    CQXFApplication app;
    Corner corner(&app);
    for (const Step& s : c.steps) EXPECT_EQ(corner.handlePen(s.action, s.x, s.y), s.answer) << c.name;
    EXPECT_EQ(app.isQuitRequested(), c.quits) << c.name;
    // Every sequence ends with a release, which must leave no highlight behind, whether or not it
    // quit.
    EXPECT_FALSE(corner.isHighlighted()) << c.name;
  }
}

namespace {

// The game's load screen draws only while it is open.
class OpeningProgress : public CQXFLoadScreen {
 public:
  explicit OpeningProgress(CQXFObject* parent) : CQXFLoadScreen(parent) {}
  void drawProgress() override {
    if (opened) ++drawnWhileOpen;
  }
  i32 open() override {
    ++opens;
    opened = true;
    return 0;
  }
  i32 close() override {
    opened = false;
    ++closes;
    return 0;
  }
  bool opened = false;
  int opens = 0, closes = 0, drawnWhileOpen = 0;
};

class LoadingApp : public qxf_stand::StandApp {
 public:
  LoadingApp() : StandApp(240, 240), progress(this) { m_loadScreen = &progress; }
  // Members are destroyed before the base destructor runs, so shutdown has to close the load
  // screen here while it still exists. Clearing the pointers keeps the base from reaching the dead
  // members.
  ~LoadingApp() override {
    shutdown();
    m_loadScreen = nullptr;
    m_minimise = nullptr;
  }
  // The game creates its minimise area after init, when the graphics exist.
  void placeCorner() {
    corner = std::make_unique<Corner>(this);
    m_minimise = corner.get();
  }
  OpeningProgress progress;
  std::unique_ptr<Corner> corner;
};

}  // namespace

TEST(LoadScreen, OpenedOnceTheLayoutIsKnownAndClosedAtShutdown) {
  qxf_stand::Stand stand;
  LoadingApp app;
  ASSERT_EQ(app.init(), 0);
  EXPECT_EQ(app.progress.getTotalSteps(), 9);
  EXPECT_EQ(app.progress.opens, 1);
  EXPECT_GT(app.progress.drawnWhileOpen, 0);
  EXPECT_LE(app.progress.getCurrentStep(), app.progress.getTotalSteps());
  // The destructor calls shutdown again, so a second call must find nothing left to do.
  app.shutdown();
  EXPECT_EQ(app.progress.closes, 1);
  EXPECT_EQ(app.getGraphics(), nullptr);
  EXPECT_EQ(app.getResources(), nullptr);
  EXPECT_EQ(app.getClock(), nullptr);
}

TEST(Minimise, TheApplicationAsksItFirstAndItsRectangleBecomesDirty) {
  qxf_stand::Stand stand;
  LoadingApp app;
  ASSERT_EQ(app.init(), 0);
  app.placeCorner();
  app.getGraphics()->buildPresentList();
  // Empties the dirty grid first, so the bits seen in row 0 after the press come from the corner's
  // rectangle.
  app.getGraphics()->clearDirty();
  EXPECT_EQ(app.handlePen(1, 230, 5), QX_HANDLED);
  EXPECT_NE(app.getGraphics()->grid().rowMask(0), 0u);
  EXPECT_EQ(app.handlePen(0, 230, 5), QX_HANDLED);
  EXPECT_TRUE(app.isQuitRequested());
  // A press outside the corner is passed over and stays unhandled.
  EXPECT_EQ(app.handlePen(1, 10, 10), QX_NOT_HANDLED);
}
