// The in-game screen on the real program: its frame, its saved state and the end of a game.
#include <gtest/gtest.h>

#include "game/screens/app_form_alert.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_guppy.h"
#include "platform/qx_system.h"
#include "tests/game/world/app_game_stand.h"

namespace {

class GameFormTest : public GameStand {};

TEST_F(GameFormTest, StepsTheTankOnlyWhileItIsTheActiveForm) {
  ASSERT_TRUE(OpenGame());
  const i32 elapsed = Tank().elapsedTime;
  RunFrames(10);
  EXPECT_EQ(Tank().elapsedTime, elapsed + 20);
  EXPECT_LE(App()->getIdleFrames(), 1u) << "the game keeps the frames at full speed";
  // Any form above it will do: the records alert's description is in the pack.
  ASSERT_EQ(Forms()->pushForm(APP_ALERT_RECORDS_RESET, new CAppAlertForm(), 0), 0);
  RunFrames(1);
  const i32 covered = Tank().elapsedTime;
  RunFrames(10);
  EXPECT_EQ(Tank().elapsedTime, covered) << "the tank stands still under another form";
}

TEST_F(GameFormTest, ARunningLevelIsWrittenReadWrittenAgainAndPlaysOnTheSame) {
  ASSERT_TRUE(OpenGame(TANK_MODE_ADVENTURE, 0, 1));
  Tank().setCash(777);
  Tank().spawnCoin(2, 1, WorldX(120), WorldY(60), -1);
  Tank().dropFood(1, WorldX(60), WorldY(50));
  RunFrames(40);
  const std::vector<u8> saved = WriteRecord(*Game());
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[1], 0) << "no level-end screen is open";

  QXSeedRandom(99);
  RunFrames(150);
  const std::vector<u8> played = WriteRecord(*Game());

  ASSERT_EQ(ReadRecord(*Game(), saved), 0);
  EXPECT_EQ(WriteRecord(*Game()), saved) << "written, read and written again: the same bytes";
  EXPECT_EQ(Tank().cash().getValue(), 777);
  QXSeedRandom(99);
  RunFrames(150);
  EXPECT_EQ(WriteRecord(*Game()), played) << "the restored level plays the same frames";
}

TEST_F(GameFormTest, ADamagedRecordIsRefused) {
  ASSERT_TRUE(OpenGame(TANK_MODE_ADVENTURE, 0, 1));
  RunFrames(5);
  std::vector<u8> saved = WriteRecord(*Game());
  ASSERT_GT(saved.size(), 8u);
  saved.resize(saved.size() / 2);
  EXPECT_NE(ReadRecord(*Game(), saved), 0);
}

TEST_F(GameFormTest, EndingAChallengeGameUnlocksAStoryAndGoesToTheTitle) {
  ASSERT_TRUE(OpenGame(TANK_MODE_CHALLENGE, 0, 0));
  auto* user = static_cast<CAppUserForm*>(FindForm(APP_FORM_USER));
  ASSERT_FALSE(user->profile().isPetStoryUnlocked(0x1));
  Game()->setModeIndex(0);
  Game()->quitToTitle(true);
  EXPECT_TRUE(user->profile().isPetStoryUnlocked(0x1)) << "the first story of the tank";
  RunFrames(2);
  EXPECT_EQ(FindForm(APP_FORM_GAME_ID), nullptr);
}

TEST_F(GameFormTest, PetsEatenOnTheFinalTankCountAmongTheFirstEighteen) {
  ASSERT_TRUE(OpenGame());
  Game()->markPetEaten(0x1);
  Game()->markPetEaten(0x20000);
  Game()->markPetEaten(0x40000);
  Game()->markPetEaten(0x800000);
  EXPECT_EQ(Game()->countSurvivingPets(), 16);
}

}  // namespace
