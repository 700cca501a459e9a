// The settings reached during a game: the in-game Pause soft key opens the pause screen with its menu,
// whose settings items open their screens above it; closing one comes back to the pause screen, and a
// language changed there asks before the program starts again.
#include <gtest/gtest.h>

#include "framework/qxf_controls.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/screens/app_form_paused.h"
#include "tests/game/world/app_game_stand.h"

namespace {

class PauseSettings : public GameStand {
 protected:
  // The in-game left soft key, as the player presses it: the pause screen opens with its menu shown.
  CQXFMenuList* PauseWithMenu() {
    CQXFMenu* keys = Game()->menuHandler ? Game()->menuHandler->root() : nullptr;
    if (!keys || keys->getKind() != 0) return nullptr;
    static_cast<CQXFMenuQuick*>(keys)->activateButton(0);
    RunFrames(2);
    CQXFForm* paused = FindForm(APP_FORM_PAUSED);
    if (TopFormId() != APP_FORM_PAUSED || !paused->menuHandler || paused->menuHandler->menuCount() < 2) return nullptr;
    return static_cast<CQXFMenuList*>(paused->menuHandler->top());
  }
  void Choose(u16 item) {
    MenuEvent event;
    event.code = QXF_MENU_CHOSEN;
    event.itemId = item;
    FindForm(APP_FORM_PAUSED)->onMenu(event);
    RunFrames(2);
  }
  void Command(u16 formId, u16 gadgetId) {
    ControlEvent event;
    event.gadgetId = gadgetId;
    event.code = QXF_CONTROL_BUTTON;
    FindForm(formId)->onCommand(event);
    RunFrames(2);
  }
};

TEST_F(PauseSettings, ThePauseMenuOpensEverySettingAndComesBack) {
  ASSERT_TRUE(OpenGame());
  CQXFMenuList* menu = PauseWithMenu();
  ASSERT_NE(menu, nullptr) << "the Pause soft key opens the pause menu";
  std::map<u16, bool> shown;
  for (const QXFMenuItem& item : menu->items()) shown[item.id] = (item.flags & QXF_ITEM_HIDDEN) == 0;
  for (u16 item : {905, 906, 907, 917, 902}) EXPECT_TRUE(shown[item]) << item;
  EXPECT_FALSE(shown[918]) << "the game settings wait for the title";

  // Each screen opens above the pause screen and closes back to it; the game stays paused.
  struct Setting {
    u16 item, form, close;
  };
  for (const Setting& s : {Setting{905, APP_FORM_SOUND_SETTINGS, 1}, Setting{906, APP_FORM_CONTROL_SETTINGS, 1},
                           Setting{907, APP_FORM_LANGUAGE_SETTINGS, 1}, Setting{917, APP_FORM_HELP, 1283}}) {
    Choose(s.item);
    ASSERT_EQ(TopFormId(), s.form) << s.item;
    Command(s.form, s.close);
    EXPECT_EQ(TopFormId(), APP_FORM_PAUSED) << s.item;
  }
  EXPECT_FALSE(Game()->isActive());
}

TEST_F(PauseSettings, ALanguageChangedInThePauseMenuAsksBeforeTheRestart) {
  ASSERT_TRUE(OpenGame());
  ASSERT_NE(PauseWithMenu(), nullptr);
  Choose(907);
  ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1084);  // French
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  ASSERT_EQ(TopFormId(), APP_ALERT_LANGUAGE_RESTART);
  EXPECT_FALSE(App()->isRestartPending()) << "the game is not left without asking";
  EXPECT_EQ(FindForm(APP_ALERT_LANGUAGE_RESTART)->parameter, 1033u);
  EXPECT_NE(FindForm(APP_FORM_GAME_ID), nullptr);
}

}  // namespace
