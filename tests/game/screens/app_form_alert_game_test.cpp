// The alerts that end, keep or put aside the running game.
#include <gtest/gtest.h>

#include "game/screens/app_fonts.h"
#include "game/screens/app_form_alert.h"
#include "platform/qx_system.h"
#include "tests/game/world/app_game_stand.h"
#include "app_text_names.h"

namespace {

class AppAlertInGame : public GameStand {
 protected:
  i32 Press(CAppAlertForm* alert, u16 id) {
    ControlEvent event;
    event.gadgetId = id;
    event.code = QXF_CONTROL_BUTTON;
    return alert->onCommand(event);
  }
  CAppUserForm* User() { return AppFindUserForm(*Forms()); }
};

TEST_F(AppAlertInGame, MessageBoxRightSoftKeyLeavesTheGameRunning) {
  ASSERT_TRUE(OpenGame());
  CAppAlertForm* hint = App()->showAlert(TEXT_MESSAGE_TITLE, TEXT_SAVED_GAME_LOST, TEXT_OK);
  ASSERT_NE(hint, nullptr);
  RunFor(2000);
  EXPECT_EQ(Press(hint, APP_COMMAND_RIGHT_SOFT_KEY), 1);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME);
  EXPECT_NE(Game(), nullptr);
}

TEST_F(AppAlertInGame, GameOverEndsTheGameOnTheTitle) {
  ASSERT_TRUE(OpenGame(GAME_MODE_TIME_TRIAL));
  User()->storeSavedGame(1, *Game());
  ASSERT_TRUE(User()->hasSavedGame(1));
  CAppAlertForm* over = App()->openAlert(APP_ALERT_GAME_OVER);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(Press(over, APP_COMMAND_LEFT_SOFT_KEY), 2) << "inside the guard second";
  RunFor(1100);
  EXPECT_EQ(Press(over, APP_COMMAND_LEFT_SOFT_KEY), 1);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
  EXPECT_TRUE(Game() == nullptr || Game()->closing) << "the in-game screen is gone or going";
  EXPECT_FALSE(User()->hasSavedGame(1)) << "the mode's saved game is freed";
}

TEST_F(AppAlertInGame, PuttingAsideKeepsTheGameOfItsModeOnly) {
  struct Case {
    u32 mode;
    bool kept;
  } cases[] = {{GAME_MODE_ADVENTURE, true}, {GAME_MODE_CHALLENGE, true}, {GAME_MODE_SANDBOX, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenGame(c.mode));
    const u16 slot = static_cast<u16>(AppModeIndex(c.mode));
    CAppAlertForm* leave = App()->openAlert(APP_ALERT_QUIT_GAME);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(Press(leave, APP_COMMAND_LEFT_SOFT_KEY), 1);
    RunFrames(1);
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE) << c.mode;
    EXPECT_EQ(User()->hasSavedGame(slot), c.kept) << c.mode;
    Stop();
    ResetAll();
  }
}

}  // namespace
