// The settings reached during a game: the in-game Pause soft key opens the pause screen with its menu,
// whose settings items open their screens above it; closing one comes back to the pause screen, and a
// language changed there asks before the program starts again.
#include <gtest/gtest.h>

#include "framework/qxf_controls.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_gadget_handler.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_menu_quick.h"
#include "framework/qxf_utils_system.h"
#include "game/screens/app_form_controlsettings.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_paused.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_form_user.h"
#include "game/screens/app_forms_user_setup.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand_program.h"
#include "tests/game/world/app_game_stand.h"
#include "app_menu_names.h"

namespace {

class PauseSettings : public GameStand {
 protected:
  // The in-game Pause soft key, as the player presses it: the pause screen opens with its menu shown.
  CQXFMenuList* PauseWithMenu() {
    CQXFMenu* keys = Game()->menuHandler ? Game()->menuHandler->root() : nullptr;
    if (!keys || keys->getKind() != QXF_MENU_QUICK) return nullptr;
    static_cast<CQXFMenuQuick*>(keys)->activateButton(1);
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
  for (u16 item : {MENU_SOUND_SETTINGS, MENU_KEY_SETTINGS, MENU_LANGUAGE, MENU_HELP, MENU_STORE_AND_QUIT}) EXPECT_TRUE(shown[item]) << item;
  EXPECT_FALSE(shown[MENU_GAME_SETTINGS]) << "the game settings wait for the title";

  // Each screen opens above the pause screen and closes back to it; the game stays paused.
  struct Setting {
    u16 item, form, close;
  };
  for (const Setting& s : {Setting{MENU_SOUND_SETTINGS, APP_FORM_SOUND_SETTINGS, 1}, Setting{MENU_KEY_SETTINGS, APP_FORM_CONTROL_SETTINGS, 1},
                           Setting{MENU_LANGUAGE, APP_FORM_LANGUAGE_SETTINGS, 1}, Setting{MENU_HELP, APP_FORM_HELP, 1283}}) {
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
  Choose(MENU_LANGUAGE);
  ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1084);  // French
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  ASSERT_EQ(TopFormId(), APP_ALERT_LANGUAGE_RESTART);
  EXPECT_FALSE(App()->isRestartPending()) << "the game is not left without asking";
  EXPECT_EQ(FindForm(APP_ALERT_LANGUAGE_RESTART)->parameter, 1033u);
  EXPECT_NE(FindForm(APP_FORM_GAME), nullptr);
}

// Restarting now for the new language puts the running game aside first: after the restart the
// title offers it, and continuing finds the level as it was left.
TEST_F(PauseSettings, RestartingForANewLanguageKeepsTheGameToContinue) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"Ann");
  Command(APP_FORM_CREATE_USER, APP_GADGET_CREATE);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 2), nullptr);
  RunFrames(2);
  Tank().setCash(570);
  const i16 fish = Tank().fishCount();
  ASSERT_NE(PauseWithMenu(), nullptr);
  Choose(MENU_LANGUAGE);
  Command(APP_FORM_LANGUAGE_SETTINGS, 1084);  // French
  Command(APP_FORM_LANGUAGE_SETTINGS, 1);
  ASSERT_EQ(TopFormId(), APP_ALERT_LANGUAGE_RESTART);
  Command(APP_ALERT_LANGUAGE_RESTART, 1091);
  RunFor(1000);
  ASSERT_TRUE(Running());
  EXPECT_EQ(QXFGetLanguage(), 1036);
  ASSERT_EQ(FindForm(APP_FORM_GAME), nullptr);
  CAppUserForm* user = AppFindUserForm(*Forms());
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->hasSavedGame(static_cast<u16>(AppModeIndex(GAME_MODE_ADVENTURE)))) << "the game was dropped";

  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  RunFor(600);
  static_cast<CAppTitleForm*>(FindForm(APP_FORM_TITLE))->startMode(GAME_MODE_ADVENTURE);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_ALERT_CONTINUE_OR_NEW);
  Command(APP_ALERT_CONTINUE_OR_NEW, 1054);
  RunFrames(2);
  ASSERT_NE(Game(), nullptr);
  EXPECT_EQ(Tank().level(), 2);
  EXPECT_EQ(Tank().cash().getValue(), 570);
  EXPECT_EQ(Tank().fishCount(), fish);
}

}  // namespace

// With the keys alone: after the restart question's Later the new language is the one the choice
// keeps, so that OK or Back then only closes it; after its cancel the old language is back and OK
// closes too. Neither asks the question again.
TEST_F(PauseSettings, LaterOrCancelOnTheRestartQuestionLetsTheLanguageChoiceClose) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_TRUE(OpenGame());
  ASSERT_NE(PauseWithMenu(), nullptr);
  for (const bool later : {true, false}) {
    for (const u16 close : {u16{VK_F1}, u16{VK_ESCAPE}}) {
      SCOPED_TRACE(::testing::Message() << (later ? "Later" : "Cancel") << ", then " << (close == VK_F1 ? "OK" : "Back"));
      QXSetLanguage(1033);
      Choose(MENU_LANGUAGE);
      ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
      CQXFForm* choice = FindForm(APP_FORM_LANGUAGE_SETTINGS);
      for (int i = 0; i < 6 && choice->gadgetHandler->focusedId() != 1084; ++i) Key(VK_DOWN);
      ASSERT_EQ(choice->gadgetHandler->focusedId(), 1084);
      Key(VK_RETURN);  // French
      ASSERT_EQ(QXFGetLanguage(), 1036);
      RunFor(600);  // a soft key waits half a second after the last one
      Key(VK_F1);
      RunFrames(2);
      ASSERT_EQ(TopFormId(), APP_ALERT_LANGUAGE_RESTART);
      if (later) {
        RunFor(600);
        Key(VK_F2);
      } else {
        CQXFForm* question = FindForm(APP_ALERT_LANGUAGE_RESTART);
        for (int i = 0; i < 3 && question->gadgetHandler->focusedId() != 1092; ++i) Key(VK_DOWN);
        ASSERT_EQ(question->gadgetHandler->focusedId(), 1092);
        Key(VK_RETURN);
      }
      RunFrames(2);
      ASSERT_EQ(TopFormId(), APP_FORM_LANGUAGE_SETTINGS);
      EXPECT_EQ(QXFGetLanguage(), later ? 1036 : 1033);
      EXPECT_EQ(choice->getGadgetValue(later ? 1084 : 1082), 1u);
      RunFor(600);
      Key(close);
      RunFrames(2);
      EXPECT_EQ(TopFormId(), APP_FORM_PAUSED) << "the question came again";
      EXPECT_FALSE(App()->isRestartPending());
    }
  }
}
