#include <gtest/gtest.h>

#include "framework/qxf_form.h"
#include "framework/qxf_gadget.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_list.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_forms_user_setup.h"
#include "framework/qxf_menu_quick.h"
#include "game/world/app_object_guppy.h"
#include "host/headless/headless_hooks.h"
#include "tests/game/tank_stand_program.h"
#include "tests/game/world/app_game_stand.h"
#include "app_menu_names.h"

namespace {

class PauseSoftKey : public GameStand {
 protected:
  void TapCentre(const QXRect& r) { Tap(static_cast<i16>(r.x + r.width / 2), static_cast<i16>(r.y + r.height / 2)); }
  // The top form's soft key (0 left, 1 right).
  QXRect SoftKey(int index) const {
    auto* keys = static_cast<CQXFMenuQuick*>(Forms()->topForm()->menuHandler->root());
    const SoftKeyButton& key = keys->button(index);
    return QXRect{key.x, key.y, key.width, key.height};
  }
  bool PauseMenuOpen() const {
    CQXFForm* paused = FindForm(APP_FORM_PAUSED);
    return paused != nullptr && paused->menuHandler != nullptr && paused->menuHandler->isActive();
  }

  // The tank resumed a moment ago stands still for the hold, its guppies (hungry at 300) starving no
  // further; then play goes on.
  void ExpectHeldForASecond(const std::vector<CGuppy*>& guppies) {
    const u64 resumed = TankDigest();
    RunFor(APP_RESUME_HOLD_TICKS * 10 - 150);
    EXPECT_EQ(TankDigest(), resumed) << "the tank moved at once";
    for (CGuppy* guppy : guppies) EXPECT_EQ(guppy->getHunger(), 300);
    RunFor(500);
    EXPECT_NE(TankDigest(), resumed);
    for (CGuppy* guppy : guppies) EXPECT_LT(guppy->getHunger(), 300);
  }

  // Pauses with the soft key, tapped or pressed, and resumes with the pause screen's button.
  void PauseAndResume(bool byKey) {
    ASSERT_TRUE(OpenGame());
    RunFor(600);  // the soft keys' hot keys count from start-up
    ASSERT_EQ(TopFormId(), APP_FORM_GAME);
    // The one key stands at the right: the left corner holds the caption.
    EXPECT_FALSE(static_cast<CQXFMenuQuick*>(Game()->menuHandler->root())->button(0).set);
    if (byKey) Key(VK_F2);
    else TapCentre(SoftKey(1));
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_FORM_PAUSED);
    EXPECT_EQ(FindForm(APP_ALERT_QUIT_GAME), nullptr) << "the quit question opened";
    EXPECT_TRUE(PauseMenuOpen());
    // A tap beside the menu closes it; then the resume button plays on.
    Tap(4, 4);
    RunFrames(2);
    EXPECT_FALSE(PauseMenuOpen());
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
    TapCentre(FindForm(APP_FORM_PAUSED)->getGadget(1)->screenRect());
    RunFrames(2);
    EXPECT_EQ(TopFormId(), APP_FORM_GAME);
    EXPECT_TRUE(Game()->isActive());
  }
};

TEST_F(PauseSoftKey, TappedPauseOpensThePauseScreenWithItsMenu) { PauseAndResume(false); }

TEST_F(PauseSoftKey, TheSoftKeyPausesToo) { PauseAndResume(true); }

// Resumed, by the pause screen's button or by Back, the tank stands still for a second before the
// hungry guppies go on starving; then play goes on.
TEST_F(PauseSoftKey, AResumedTankStandsStillForASecond) {
  for (const bool byBack : {false, true}) {
    SCOPED_TRACE(byBack ? "Back" : "the Resume button");
    ASSERT_TRUE(OpenGame());
    HostHeadlessUseDesktopKeyboard(true);
    RunFor(600);
    Key(VK_F2);
    RunFrames(2);
    Tap(4, 4);
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
    const std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
    ASSERT_FALSE(guppies.empty());
    for (CGuppy* guppy : guppies) guppy->setHunger(300);
    if (byBack) Key(VK_ESCAPE);
    else TapCentre(FindForm(APP_FORM_PAUSED)->getGadget(1)->screenRect());
    RunFrames(2);
    ASSERT_EQ(TopFormId(), APP_FORM_GAME);
    ExpectHeldForASecond(guppies);
    Stop();
    ResetAll();
  }
}

// A game put aside and continued from the title's offer stands still for that second too: the hungry
// guppies it was saved with do not starve while the player finds the tank again.
TEST_F(PauseSoftKey, AGameContinuedFromTheTitleStandsStillForASecond) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
  Key('7');
  Key(VK_RETURN);
  RunFrames(3);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  ASSERT_NE(AppStartTankGame(*App(), GAME_MODE_ADVENTURE, 0, 0), nullptr);
  RunFrames(2);
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(300);
  App()->saveGameAndQuitToTitle();
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
  RunFor(1000);
  TapCentre(FindForm(APP_FORM_TITLE)->getGadget(APP_GADGET_ADVENTURE)->screenRect());
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_ALERT_CONTINUE_OR_NEW);
  TapCentre(FindForm(APP_ALERT_CONTINUE_OR_NEW)->getGadget(1054)->screenRect());
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_GAME);
  const std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
  ASSERT_FALSE(guppies.empty());
  ExpectHeldForASecond(guppies);
}

// A background choice sets the tank index, so outside the sandbox it would move an adventure, a time
// trial or a challenge into another tank.
TEST_F(PauseSoftKey, OnlyTheSandboxOffersTheTankBackgrounds) {
  for (const u32 mode : {GAME_MODE_ADVENTURE, GAME_MODE_TIME_TRIAL, GAME_MODE_CHALLENGE, GAME_MODE_SANDBOX}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(OpenGame(mode));
    RunFor(600);
    Key(VK_F2);
    RunFrames(2);
    ASSERT_TRUE(PauseMenuOpen());
    const auto* menu = static_cast<const CQXFMenuList*>(FindForm(APP_FORM_PAUSED)->menuHandler->top());
    i32 shown = 0;
    for (const QXFMenuItem& item : menu->items()) {
      if (item.id >= MENU_BACKGROUND_1 && item.id <= MENU_BACKGROUND_5 && (item.flags & QXF_ITEM_HIDDEN) == 0) ++shown;
    }
    EXPECT_EQ(shown, mode == GAME_MODE_SANDBOX ? 5 : 0);
  }
}

}  // namespace
