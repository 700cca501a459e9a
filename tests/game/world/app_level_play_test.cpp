// Levels played through the real program with the stylus: a scripted player feeds, collects, buys and
// finishes the first level; a short scenario whose figures are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "tests/game/world/app_game_stand.h"
#include "app_layout_names.h"

namespace {

class LevelPlay : public GameStand {
 protected:
  void TapObject(CBase& object) {
    Tap(static_cast<i16>(object.screenX() + object.getWidth() / 2), static_cast<i16>(object.screenY() + object.getHeight() / 2));
  }
  void TapButton(const CHudButton& button) {
    Tap(static_cast<i16>(App()->toScreenX(button.getX()) + 5), static_cast<i16>(App()->toScreenY(button.getY()) + 5));
  }

  // One move of the scripted player: answer a message, collect a coin, else buy, else feed the
  // hungriest guppy, else wait. A tap takes two frames (pen down, pen up), waiting one.
  void PlayOneMove() {
    if (TopFormId() != APP_FORM_GAME) {
      ++messages_;
      Forms()->closeForm(TopFormId());  // read and dismissed
      RunFrames(1);
      return;
    }
    for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) {
      if (coin->getMotion() == static_cast<i32>(COIN_COLLECTED)) continue;
      ++taps_;
      TapObject(*coin);
      return;
    }
    const i32 money = Tank().cash().getValue();
    const CHudButton& egg = HudButton(HUD_EGG);
    if (egg.isVisible() != 0 && money >= egg.getPrice()) {
      TapButton(egg);
      return;
    }
    std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
    const CHudButton& buy = HudButton(HUD_GUPPY);
    if (buy.isVisible() != 0 && guppies.size() < 4 && money >= buy.getPrice() + 50) {
      TapButton(buy);
      return;
    }
    CGuppy* hungriest = nullptr;
    for (CGuppy* guppy : guppies) {
      if (guppy->getState() == FISH_STATE_DEAD) continue;
      if (hungriest == nullptr || guppy->getHunger() < hungriest->getHunger()) hungriest = guppy;
    }
    if (hungriest != nullptr && Tank().pelletCount() == 0 && hungriest->getHungerState() >= 2) {
      const i16 x = static_cast<i16>(hungriest->screenX() + hungriest->getWidth() / 2);
      const i16 y = static_cast<i16>(std::max<i32>(LayoutTable[LAYOUT_TAP_TOP] + 1, hungriest->screenY() - 20));
      Tap(x, y);
      return;
    }
    RunFrames(1);
  }

  i32 taps_ = 0;
  i32 messages_ = 0;
};

TEST_F(LevelPlay, ANewcomerFinishesTheFirstLevel) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  EXPECT_EQ(Tank().cash().getValue(), 200);
  EXPECT_EQ(Tank().fishCount(), 2);
  // The figures after fixed numbers of moves: money, fish, their stages in list order, coins taken,
  // egg pieces.
  struct Checkpoint {
    i32 move;
    i32 money;
    i16 fish;
    std::vector<u32> stages;
    i32 taps;
    i16 eggPieces;
  };
  const Checkpoint checkpoints[] = {
      {1000, 150, 2, {1, 1}, 0, 0},
      {2000, 70, 3, {2, 2, 1}, 5, 0},
      {3000, 125, 3, {2, 2, 1}, 12, 0},
      {4000, 145, 4, {2, 4, 1, 1}, 22, 0},
  };
  i32 move = 0;
  size_t next = 0;
  while (Tank().levelEnded() == 0 && move < 20000) {
    PlayOneMove();
    ++move;
    if (next < std::size(checkpoints) && move == checkpoints[next].move) {
      const Checkpoint& c = checkpoints[next++];
      SCOPED_TRACE(c.move);
      EXPECT_EQ(Tank().cash().getValue(), c.money);
      EXPECT_EQ(Tank().fishCount(), c.fish);
      std::vector<u32> stages;
      for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) stages.push_back(guppy->getStage());
      EXPECT_EQ(stages, c.stages);
      EXPECT_EQ(taps_, c.taps);
      EXPECT_EQ(Tank().eggPieces(), c.eggPieces);
    }
  }
  EXPECT_EQ(move, 4690);
  EXPECT_EQ(taps_, 30);
  EXPECT_EQ(Tank().cash().getValue(), 25);
  EXPECT_EQ(messages_, 1) << "the first level's out-of-money alert, once";
  ASSERT_EQ(Tank().levelEnded(), 1) << "the third egg piece ends the level";
  EXPECT_EQ(Tank().eggPieces(), 3);
  EXPECT_EQ(Tank().getEarnings(), 0);

  // The egg screen moves the game on: progress saved, the next level started.
  Tank().saveProgress();
  Tank().advanceLevel();
  Tank().init(Tank().tankIndex(), Tank().level());
  RunFrames(1);
  EXPECT_EQ(Tank().tankIndex(), 0);
  EXPECT_EQ(Tank().level(), 1);
  EXPECT_EQ(Tank().levelEnded(), 0);
  EXPECT_EQ(Tank().cash().getValue(), 200);
  EXPECT_EQ(Tank().fishCount(), 2);
  EXPECT_EQ(HudButton(HUD_EGG).getPrice(), 500);
}

TEST_F(LevelPlay, ThreeGuppiesDropCoinsAndTapsCollectThem) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  // Three medium guppies at rest at the left, the middle and the right, fed, about to drop a coin.
  const i16 places[3] = {40, 110, 180};
  for (i16 x : places) {
    auto* guppy = static_cast<CGuppy*>(Tank().spawnGuppy(GUPPY_MEDIUM, 0, WorldX(x), WorldY(120)));
    ASSERT_NE(guppy, nullptr);
    guppy->setHunger(3500);
    guppy->setVelocity(0, 0);
    guppy->setTargetVelocity(0, 0);
    guppy->startle(1);
  }
  const i32 before = Tank().cash().getValue();
  ASSERT_EQ(before, 200);
  RunFrames(1);
  std::vector<CCoin*> coins = Objects<CCoin>(OBJECT_COIN);
  ASSERT_EQ(coins.size(), 3u);
  for (CCoin* coin : coins) EXPECT_EQ(coin->getCoinKind(), static_cast<u32>(COIN_SILVER));
  for (CCoin* coin : coins) TapObject(*coin);
  for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) EXPECT_EQ(coin->getMotion(), static_cast<i32>(COIN_COLLECTED));
  RunFrames(40);
  EXPECT_TRUE(Objects<CCoin>(OBJECT_COIN).empty());
  EXPECT_EQ(Tank().cash().getValue(), before + 3 * 15) << "three silver coins of 15";
}

}  // namespace
