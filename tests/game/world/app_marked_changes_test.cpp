// A change that a pet's coming, a meal, a tap or a dialog makes to what a creature or the keypad grid
// shows is drawn at once, as a whole redraw draws it: the game holding for a second after a resume runs
// no update that would mark it later.
#include <gtest/gtest.h>

#include <functional>

#include "framework/qxf_events.h"
#include "game/screens/app_form_game.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_pet.h"
#include "game/world/app_pets.h"
#include "game/world/app_game_mode.h"
#include "tests/game/world/app_game_stand.h"
#include "app_menu_names.h"

namespace {

class MarkedChanges : public GameStand {
 protected:
  // The sandbox set up, then the game held after a resume while the change is made, and the second
  // it holds, in both runs.
  void ExpectShownAtOnce(const std::function<void()>& setUp, const std::function<void()>& change) {
    ExpectSameFramesDrawnWhole([&] {
      ASSERT_TRUE(OpenGame(GAME_MODE_SANDBOX));
      setUp();
      if (HasFatalFailure()) return;
      Game()->holdAfterResume();
      change();
      RunFrames(30);
    });
  }
  CGuppy* HungryGuppy() {
    auto* guppy = static_cast<CGuppy*>(Tank().spawnGuppy(1, 0, -1, -1));
    RunFrames(5);
    guppy->setHungerLevel(3);
    RunFrames(5);
    return guppy;
  }
};

TEST_F(MarkedChanges, TheHungerSignsComeWithThePetThatShowsThem) {
  ExpectShownAtOnce([&] { HungryGuppy(); }, [&] { Tank().spawnPet(PET_SEER, -1, -1, 0); });
}

TEST_F(MarkedChanges, AHungerSignGoesWithAHungerSetOutsideTheCreaturesStep) {
  CGuppy* guppy = nullptr;
  ExpectShownAtOnce(
      [&] {
        Tank().spawnPet(PET_SEER, -1, -1, 0);
        guppy = HungryGuppy();
      },
      [&] { guppy->setHungerLevel(0); });
}

TEST_F(MarkedChanges, TheArmPetTappedShowsItsArm) {
  CPet* arm = nullptr;
  ExpectShownAtOnce(
      [&] {
        arm = static_cast<CPet*>(Tank().spawnPet(PET_ARM, -1, -1, 0));
        ASSERT_NE(arm, nullptr);
        RunFrames(100);
      },
      [&] { arm->onTapped(); });
}

TEST_F(MarkedChanges, TheKeypadGridGoesAtOnceUnderTheGameSettings) {
  ExpectSameFramesDrawnWhole([&] {
    ASSERT_TRUE(OpenGame(GAME_MODE_SANDBOX));
    SetKeypadCursor(true);
    RunFrames(5);
    ChooseMenuItem(MENU_GAME_SETTINGS);
    RunFrames(5);
    CQXFForm* settings = FindForm(APP_FORM_GAME_SETTINGS);
    ASSERT_NE(settings, nullptr);
    settings->setGadgetValue(1391, 0);
    ControlEvent event;
    event.gadgetId = 1391;
    event.code = QXF_CONTROL_CHECKBOX;
    settings->onCommand(event);
    RunFrames(20);
  });
}

}  // namespace
