// What the game world asks of the screens' door, and what it does with the answers: the level's end
// told once in the order its mode gives, the earnings read back, the game over and the refilled purse of
// the hints, and a world that plays on without a door at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/app_game_mode.h"
#include "game/world/app_object_fish.h"
#include "framework/qxf_events.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_hud_button.h"
#include "tests/world/app_world_stand.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_text_names.h"

namespace {

using Calls = std::vector<std::string>;

// Adds nothing to the stand; the tests read screens.calls, which At() empties after starting a
// level, so that only later calls are compared.
class WorldDoor : public WorldStand {};

TEST_F(WorldDoor, ALevelEndsByTellingTheDoorOnceInTheOrderOfItsMode) {
  struct Case {
    const char* name;
    u32 mode;
    i8 tank, level;
    i16 completions;
    // The stand still notes the call for this form before answering with an error, so a refused
    // screen appears in the calls; 0 refuses none of the forms used here.
    u16 refusedForm;
    // Each entry is a call's name and its arguments; recordResult has mode, tank, level and value.
    // Time trial on tank 2 uses highscore table 2, while challenge on tank 1 uses table 1 + 4 = 5.
    Calls calls;
  } cases[] = {
      {"an adventure level", GAME_MODE_ADVENTURE, 0, 0, 0, 0, {"recordResult 1 0 0 4321", "openLevelEndScreen 1232"}},
      {"a tank's last level: the bonus round, then the egg", GAME_MODE_ADVENTURE, 1, 4, 0, 0,
       {"recordResult 1 1 4 4321", "openLevelEndScreen 1410", "openLevelEndScreen 1232"}},
      {"a bonus round that does not open takes the egg with it", GAME_MODE_ADVENTURE, 1, 4, 0, APP_FORM_BONUS,
       {"recordResult 1 1 4 4321", "openLevelEndScreen 1410"}},
      {"the last tank before the final one has no bonus round", GAME_MODE_ADVENTURE, 3, 4, 0, 0,
       {"recordResult 1 3 4 4321", "openLevelEndScreen 1232"}},
      {"a completed adventure plays the bonus round alone", GAME_MODE_ADVENTURE, 2, 1, 1, 0,
       {"recordResult 1 2 1 4321", "openLevelEndScreen 1410"}},
      {"the final tank records no result", GAME_MODE_ADVENTURE, 4, 0, 0, 0, {"openLevelEndScreen 1232"}},
      {"a time trial scores its money", GAME_MODE_TIME_TRIAL, 2, 0, 0, 0,
       {"insertHighscore 2 350", "recordResult 2 2 0 350", "openLevelEndScreen 1350"}},
      {"a challenge scores its time in the tables after the time trial's", GAME_MODE_CHALLENGE, 1, 0, 0, 0,
       {"insertHighscore 5 4321", "recordResult 3 1 0 4321", "openLevelEndScreen 1350"}},
      {"the sandbox has nothing to tell", GAME_MODE_SANDBOX, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Tank().attach();
    screens.mode = c.mode;
    screens.refusedForm = c.refusedForm;
    UserProfilePeer::completions(player) = c.completions;
    // The mode and completions are set first because the level starts in whatever mode the door
    // answers.
    At(c.tank, c.level);
    // The time and the money differ so that a call shows which one it was given: 4321 for
    // adventure and challenge, 350 for time trial.
    TankPeer::elapsedTime(Tank()) = 4321;
    Tank().setCash(350);
    Tank().endLevel();
    // The second call must add nothing to the recorded calls.
    Tank().endLevel();
    EXPECT_EQ(screens.calls, c.calls) << c.name;
    EXPECT_EQ(Tank().levelEnded(), 1) << c.name;
  }
}

// The door stays and only the profile is taken away; the level must then not be marked as ended
// either.
TEST_F(WorldDoor, NoLevelEndsWithoutAPlayer) {
  Tank().setGameForm(&screens, nullptr);
  Tank().endLevel();
  EXPECT_EQ(screens.calls, Calls{});
  EXPECT_EQ(Tank().levelEnded(), 0);
}

TEST_F(WorldDoor, AnAdventureLevelEarnsTheBonusRoundsTotalAndTheFinalTankItsCompletions) {
  screens.bonusTotal = 777;
  At(1, 2);
  EXPECT_EQ(Tank().getEarnings(), 777);
  At(TANK_FINAL, 0);
  UserProfilePeer::completions(player) = 2;
  // Each completion is worth 5000: two give 10000, and seven are held at five, 25000.
  EXPECT_EQ(Tank().getEarnings(), 10000);
  UserProfilePeer::completions(player) = 7;
  EXPECT_EQ(Tank().getEarnings(), 25000) << "held at five completions' worth";
}

TEST_F(WorldDoor, AnEmptyTankAsksForTheGameOverWithTheFinalTanksOwnText) {
  // Tank 1 stands for the ordinary tanks, since the first level gives an emptied tank a guppy.
  for (const auto& [tankIndex, call] : {std::pair<i8, const char*>{1, "showGameOver 0"}, {TANK_FINAL, "showGameOver 1"}}) {
    Tank().attach();
    At(tankIndex, 0);
    // The fish die and the pets go.
    for (CBase* object : Objects()) {
      // Objects() returned a copy of the list, so killing and flagging inside the loop cannot
      // disturb the walk.
      if (object->getCategory() != OBJECT_CREATURE) continue;
      if (static_cast<CFish*>(object)->getCreatureKind() != CREATURE_PET) object->die(false);
      object->setRemove(1);
    }
    // The emptied tank is noticed in this update, which must ask for the game over exactly once.
    Tank().update(5);
    EXPECT_EQ(screens.calls, Calls{call}) << int(tankIndex);
  }
}

TEST_F(WorldDoor, TheFirstLevelsEmptiedPurseIsRefilledWithAnAlertUntilTheThirdEggPiece) {
  At(0, 0);
  // Emptying the purse is itself the trigger: the alert and the refill to 100 are there with no
  // update run.
  Tank().setCash(0);
  EXPECT_EQ(screens.calls, (Calls{"showAlert " + std::to_string(TEXT_NO_MONEY_TITLE) + " " +
                                  std::to_string(TEXT_NO_MONEY)}));
  EXPECT_EQ(Tank().cash().getValue(), 100);

  screens.calls.clear();
  // buyUpgrade answers true only for the piece that completes the egg, so the loop ends after the
  // third purchase.
  while (!Tank().buyUpgrade(HUD_EGG)) {
  }
  Tank().setCash(0);
  EXPECT_EQ(screens.calls, Calls{}) << "the level is over: nothing more to buy";
  EXPECT_EQ(Tank().cash().getValue(), 0);
}

TEST_F(WorldDoor, TheSandboxLeavesThroughTheDoorAndOpensItsPetPanelThere) {
  screens.mode = GAME_MODE_SANDBOX;
  At(TANK_FINAL, 0);
  KeyEvent q;
  // In the sandbox this key opens the pet panel, the first of the two calls expected below.
  q.key = u'Q';
  EXPECT_EQ(Tank().onKey(&q), QX_HANDLED);
  bool left = false;
  for (i32 slot = 0; slot < HUD_SLOTS; ++slot) {
    CHudButton& button = Tank().hud().button(slot);
    // The egg's button is looked up by kind, so the test does not depend on its slot.
    if (button.getKind() != HUD_EGG) continue;
    button.press();
    left = true;
  }
  EXPECT_TRUE(left) << "the final tank's shop holds the egg in every mode";
  EXPECT_EQ(screens.calls, (Calls{"openSandboxPetPanel", "saveGameAndQuitToTitle"}));
  EXPECT_EQ(Tank().eggPieces(), 0) << "leaving buys nothing";

  screens.calls.clear();
  // Only the door's answer changes and the level is not started again, so the tank must ask for
  // the mode when the key arrives.
  screens.mode = GAME_MODE_ADVENTURE;
  EXPECT_EQ(Tank().onKey(&q), QX_NOT_HANDLED) << "outside the sandbox the keys are the screens'";
  EXPECT_EQ(screens.calls, Calls{});
}

TEST_F(WorldDoor, WithoutTheDoorTheWorldPlaysInNoModeForNoPlayer) {
  Tank().setGameForm(nullptr, nullptr);
  // 0 differs from the modes seen in the calls above, where adventure is 1, time trial 2 and
  // challenge 3.
  EXPECT_EQ(Tank().gameMode(), 0);
  EXPECT_EQ(Tank().profile(), nullptr);
  EXPECT_FALSE(Tank().keypadCursorOn());
  EXPECT_EQ(Tank().gamesCompleted(), 0);
  // Must return without reaching for the door or the profile, as both are null here.
  Tank().endLevel();
  EXPECT_EQ(Tank().levelEnded(), 0);
  EXPECT_EQ(Tank().getEarnings(), 0);
}

}  // namespace
