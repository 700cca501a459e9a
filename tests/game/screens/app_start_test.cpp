// The real program on the real asset pack: start-up to the first frame, the throttle and shut-down.
#include <gtest/gtest.h>

#include "framework/qxf_form_handler.h"
#include "framework/qxf_highscores.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_preferences.h"
#include "host/headless/headless_hooks.h"
#include "platform/qx_window.h"
#include "tests/game/app_stand.h"

namespace {

class AppStart : public AppStand {};

TEST_F(AppStart, StartsOnTheRealPackAndDrawsTheFirstFrame) {
  ASSERT_EQ(Start(), 0);
  CAppApplication* app = App();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->isInitialised());
  EXPECT_EQ(app->getLoadScreen(), nullptr) << "the load screen exists only during start-up";
  ASSERT_NE(app->preferences(), nullptr);
  EXPECT_EQ(app->preferences()->getUserCount(), 0);
  ASSERT_NE(app->highscores(), nullptr);
  EXPECT_EQ(app->highscores()->tableCount(), 8);
  EXPECT_NE(app->getFonts(), nullptr);
  EXPECT_NE(app->getMinimise(), nullptr);
  EXPECT_NE(FindForm(APP_FORM_USER), nullptr) << "the user form lies at the bottom";
  EXPECT_EQ(Forms()->formAt(0)->formId, APP_FORM_USER);
  EXPECT_GT(HostHeadlessPresentCount(), 0u);
  EXPECT_EQ(Stop(), 0);
}

TEST_F(AppStart, IdleScreensSlowDownAfterTwentyFiveFrames) {
  ASSERT_EQ(Start(), 0);
  App()->setIdleFrames(0);
  RunFrames(24);
  EXPECT_EQ(App()->getIdleFrames(), 24u);
  EXPECT_EQ(QXGetFrameInterval(), 2);
  RunFrames(1);
  EXPECT_EQ(App()->getIdleFrames(), 25u);
  EXPECT_EQ(QXGetFrameInterval(), 10);
  RunFrames(3);
  EXPECT_EQ(App()->getIdleFrames(), 25u);
  App()->setIdleFrames(0);
  RunFrames(1);
  EXPECT_EQ(QXGetFrameInterval(), 2);
}

}  // namespace
