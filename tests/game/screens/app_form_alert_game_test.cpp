// The alerts that end, keep or put aside the running game, and the game-over alert under the player's
// keys and stylus.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_alert.h"
#include "game/screens/app_form_title.h"
#include "host/headless/headless_hooks.h"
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

  // A game of the second tank, where the last fish gone opens the game-over alert; the Pocket PC plays
  // a desktop keyboard, whose Escape is Back.
  void OpenGameOn(HostDevice device) {
    Settings().device = device;
    ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
    if (device == HostDevice::PocketPC) HostHeadlessUseDesktopKeyboard(true);
    RunFor(600);  // the soft keys' hot keys count from start-up
  }
  // The alert as the game world opens it, with a key pressed in the same moment for the game.
  void GameOverUnder(u16 key) {
    HostEvent down{HostEventKind::KeyDown}, up{HostEventKind::KeyUp};
    down.key = up.key = key;
    HostHeadlessInput(Now() + 5, down);
    HostHeadlessInput(Now() + 60, up);
    ASSERT_NE(App()->openAlert(APP_ALERT_GAME_OVER), nullptr);
    RunFor(300);
    ASSERT_EQ(TopFormId(), APP_ALERT_GAME_OVER) << "a press made as the alert opened";
  }
  // The centre of the top form's soft key (0 left, 1 right), when it has one.
  std::optional<std::pair<i16, i16>> SoftKey(int index) const {
    CQXFMenuHandler* menus = Forms()->topForm()->menuHandler.get();
    auto* keys = menus ? static_cast<CQXFMenuQuick*>(menus->root()) : nullptr;
    if (keys == nullptr || keys->button(index).width <= 0) return std::nullopt;
    const SoftKeyButton& key = keys->button(index);
    return std::make_pair(static_cast<i16>(key.x + key.width / 2), static_cast<i16>(key.y + key.height / 2));
  }
};

// Back, Back as the alert opens under a Back meant for the game: the first is the game's and does
// nothing, the second (a press after the alert's guard second) leads to the title, and Back there
// at once does not end the program; a later Back on the title does, as ever.
TEST_F(AppAlertInGame, BackBackAsTheGameOverAlertOpensLeavesTheProgramRunning) {
  for (HostDevice device : {HostDevice::Smartphone, HostDevice::PocketPC}) {
    SCOPED_TRACE(device == HostDevice::Smartphone ? "Smartphone" : "desktop keyboard");
    ASSERT_NO_FATAL_FAILURE(OpenGameOn(device));
    ASSERT_NO_FATAL_FAILURE(GameOverUnder(VK_ESCAPE));
    RunFor(1000);
    Key(VK_ESCAPE);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    RunFor(300);
    Key(VK_ESCAPE);
    RunFrames(2);
    ASSERT_TRUE(Running()) << "Back right after the game-over alert ended the program";
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
    RunFor(1500);
    Key(VK_ESCAPE);
    RunFrames(2);
    EXPECT_FALSE(Running());
    Stop();
    ResetAll();
  }
}

// With the stylus: the alert opens while the player reaches for Pause; where Pause stood it has no
// soft key, and its own soft key leads to the title.
TEST_F(AppAlertInGame, ATapWherePauseStoodLeavesTheGameOverAlertOpen) {
  ASSERT_NO_FATAL_FAILURE(OpenGameOn(HostDevice::PocketPC));
  const auto pause = SoftKey(1);
  ASSERT_TRUE(pause.has_value());
  ASSERT_NE(App()->openAlert(APP_ALERT_GAME_OVER), nullptr);
  RunFor(1500);
  Tap(pause->first, pause->second);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_GAME_OVER);
  const auto title = SoftKey(0);
  ASSERT_TRUE(title.has_value());
  Tap(title->first, title->second);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
}

// The guard second counts from the alert's opening only: a press inside it does nothing and does not
// start it again, so a second press 1.5 s later ends the game.
TEST_F(AppAlertInGame, TheSecondOfTwoPressesOneAndAHalfSecondsApartEndsTheGame) {
  const struct {
    HostDevice device;
    u16 key;
  } cases[] = {{HostDevice::Smartphone, VK_F1}, {HostDevice::Smartphone, VK_RETURN}, {HostDevice::PocketPC, VK_F1},
               {HostDevice::PocketPC, VK_RETURN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.device == HostDevice::Smartphone ? "Smartphone" : "desktop keyboard")
                                      << ", key " << c.key);
    ASSERT_NO_FATAL_FAILURE(OpenGameOn(c.device));
    ASSERT_NO_FATAL_FAILURE(GameOverUnder(c.key));
    RunFor(1500);
    Key(c.key);
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
    Stop();
    ResetAll();
  }
}

// The window losing and regaining focus while the alert stands does not start its guard second again:
// a press 1.5 s after the alert opened ends the game.
TEST_F(AppAlertInGame, FocusRegainedDoesNotRestartTheGameOverAlertsGuard) {
  ASSERT_NO_FATAL_FAILURE(OpenGameOn(HostDevice::Smartphone));
  ASSERT_NE(App()->openAlert(APP_ALERT_GAME_OVER), nullptr);
  RunFor(700);
  HostHeadlessInput(Now(), HostEvent{HostEventKind::Deactivate});
  RunFor(100);
  HostHeadlessInput(Now(), HostEvent{HostEventKind::Activate});
  RunFor(700);
  ASSERT_EQ(TopFormId(), APP_ALERT_GAME_OVER);
  Key(VK_F1);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
}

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
