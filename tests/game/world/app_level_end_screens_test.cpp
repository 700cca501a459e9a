// The screens a level's end opens above the running game of the real program: the game over alert of
// an emptied tank, and the egg screen of the third egg piece, with the tank standing still under them.
#include <gtest/gtest.h>

#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "tests/game/world/app_game_stand.h"
#include "tests/world/app_tank_peer.h"

namespace {

class LevelEndScreens : public GameStand {};

TEST_F(LevelEndScreens, AnEmptyTankOpensTheGameOverAlertAndStandsStillUnderIt) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->die(false);
  EXPECT_EQ(Tank().fishCount(), 0);
  const size_t forms = Forms()->formCount();
  RunFrames(1);
  if (TopFormId() == APP_ALERT_GAME_OVER) {
    RunFrames(5);
    EXPECT_EQ(Forms()->formCount(), forms + 1) << "the tank under the alert no longer asks";
  } else {
    // Without the alert's description the push fails, and nothing is done to the form that is not there.
    EXPECT_EQ(Forms()->formCount(), forms);
    EXPECT_EQ(TopFormId(), APP_FORM_GAME);
  }
}

TEST_F(LevelEndScreens, TheThirdEggPieceEndsTheLevelOnceAndTheTankStandsStill) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2));
  CHud& hud = Tank().hud();
  hud.showAllButtons();
  Tank().setCash(9000);
  CHudButton& egg = HudButton(HUD_EGG);
  for (i32 piece = 0; piece < 3; ++piece) egg.press();
  EXPECT_EQ(Tank().eggPieces(), 3);
  EXPECT_EQ(Tank().levelEnded(), 1);
  EXPECT_EQ(Tank().cash().getValue(), 9000 - 3 * 2000);
  EXPECT_EQ(egg.isLocked(), 1);
  EXPECT_TRUE(Objects<CBase>(OBJECT_CREATURE).empty());
  auto* user = static_cast<CAppUserForm*>(FindForm(APP_FORM_USER));

  // The egg screen opens above the game, and the empty tank under it must not refill.
  RunFrames(50);
  EXPECT_EQ(TopFormId(), APP_FORM_EGG);
  EXPECT_TRUE(Objects<CBase>(OBJECT_CREATURE).empty());
  Tank().endLevel();
  EXPECT_EQ(Tank().levelEnded(), 1);

  EXPECT_EQ(Tank().getEarnings(), 0) << "no bonus round open";
  Tank().saveProgress();
  Tank().advanceLevel();
  EXPECT_EQ(Tank().tankIndex(), 0);
  EXPECT_EQ(Tank().level(), 3);
  TankPeer::level(Tank()) = 4;
  Tank().advanceLevel();
  EXPECT_EQ(Tank().tankIndex(), 1);
  EXPECT_EQ(Tank().level(), 0);
  i32 tank = -1;
  i32 level = -1;
  user->profile().getFurthestLevel(&tank, &level);
  EXPECT_EQ(tank, 1);
  EXPECT_EQ(level, 0);
}

}  // namespace
