// The in-game screen on the real program: its frame, its saved state and the end of a game.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/screens/app_form_alert.h"
#include "game/world/app_keygrid.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_guppy.h"
#include "host/host_screen.h"
#include "platform/qx_blob.h"
#include "platform/qx_system.h"
#include "tests/game/world/app_game_stand.h"

namespace {

class GameFormTest : public GameStand {};

TEST_F(GameFormTest, StepsTheTankOnlyWhileItIsTheActiveForm) {
  ASSERT_TRUE(OpenGame());
  const i32 elapsed = Tank().elapsedTime();
  RunFrames(10);
  EXPECT_EQ(Tank().elapsedTime(), elapsed + 20);
  EXPECT_LE(App()->getIdleFrames(), 1u) << "the game keeps the frames at full speed";
  // Any form above it will do: the records alert's description is in the pack.
  ASSERT_EQ(Forms()->pushForm(APP_ALERT_RECORDS_RESET, new CAppAlertForm(), 0), 0);
  RunFrames(1);
  const i32 covered = Tank().elapsedTime();
  RunFrames(10);
  EXPECT_EQ(Tank().elapsedTime(), covered) << "the tank stands still under another form";
}

TEST_F(GameFormTest, ARunningLevelIsWrittenReadWrittenAgainAndPlaysOnTheSame) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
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
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  RunFrames(5);
  std::vector<u8> saved = WriteRecord(*Game());
  ASSERT_GT(saved.size(), 8u);
  saved.resize(saved.size() / 2);
  EXPECT_NE(ReadRecord(*Game(), saved), 0);
}

TEST_F(GameFormTest, EndingAChallengeGameUnlocksAStoryAndGoesToTheTitle) {
  ASSERT_TRUE(OpenGame(GAME_MODE_CHALLENGE, 0, 0));
  auto* user = static_cast<CAppUserForm*>(FindForm(APP_FORM_USER));
  ASSERT_FALSE(user->profile().isPetStoryUnlocked(0x1));
  Game()->setModeIndex(0);
  Game()->quitToTitle(true);
  EXPECT_TRUE(user->profile().isPetStoryUnlocked(0x1)) << "the first story of the tank";
  RunFrames(2);
  EXPECT_EQ(FindForm(APP_FORM_GAME), nullptr);
}

TEST_F(GameFormTest, PetsEatenOnTheFinalTankCountAmongTheFirstEighteen) {
  ASSERT_TRUE(OpenGame());
  Game()->markPetEaten(0x1);
  Game()->markPetEaten(0x20000);
  Game()->markPetEaten(0x40000);
  Game()->markPetEaten(0x800000);
  EXPECT_EQ(Game()->countSurvivingPets(), 16);
}

// The keypad cursor starts on the top left cell of the key grid, where the first level's tooltips
// stand under the shop's first buttons, and is drawn over them: its brackets cover no pixel of the
// text of a tooltip that a keypad player gets, in any language on either screen ("Press 1 to buy
// another guppy" keeps its 1).
class CursorOverTooltips : public GameStand, public ::testing::WithParamInterface<std::tuple<u16, bool>> {};

TEST_P(CursorOverTooltips, LeavesTheTooltipsTextInSight) {
  const auto& [language, square] = GetParam();
  Settings().screenWidth = square ? 240 : 320;
  Settings().language = language;
  ASSERT_TRUE(OpenGame());
  const HostScreen& screen = Screen();
  // The cursor's pixels, from its blob drawn on black.
  constexpr u16 kCursorBlob = 2930;
  const QXBlob* blob = QXGetBlobById(kCursorBlob);
  ASSERT_NE(blob, nullptr);
  std::vector<u16> cursor(static_cast<size_t>(blob->width) * blob->height, 0);
  QXBlitBlob(QXBlobTarget{cursor.data(), nullptr, blob->width, blob->width, blob->height}, blob, 0, 0, nullptr, 0, 255);
  const CKeyGrid& grid = Tank().keyGrid();
  // The text is seen without the grid, which would cover it.
  AppFindUserForm(*Forms())->profile().setKeypadCursor(false);
  struct Tooltip {
    i32 kind;
    i16 text;
  };
  for (const Tooltip& tooltip : {Tooltip{1, 3265}, Tooltip{2, 3267}, Tooltip{6, 3266}}) {
    Tank().showHudButtonKind(tooltip.kind);
    Tank().showTooltip(tooltip.kind, tooltip.text);
    RunFrames(2);
    const std::vector<bool> text = TextPixels();
    i32 covered = 0;
    for (i32 y = 0; y < blob->height; ++y) {
      for (i32 x = 0; x < blob->width; ++x) {
        if (cursor[static_cast<size_t>(y * blob->width + x)] == 0) continue;
        covered += text[static_cast<size_t>((grid.cellY(0) + y) * screen.width + grid.cellX(0) + x)] ? 1 : 0;
      }
    }
    EXPECT_EQ(covered, 0) << "tooltip " << tooltip.text;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, CursorOverTooltips,
                         ::testing::Combine(::testing::Values(u16{1031}, u16{1033}, u16{1034}, u16{1036}, u16{1040}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_square" : "_wide");
                         });

}  // namespace
