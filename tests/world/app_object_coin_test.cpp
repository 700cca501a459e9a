// Coins and food pellets on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "tests/world/app_world_pack_stand.h"
#include "tests/world/app_tank_peer.h"
#include "app_layout_names.h"

namespace {

class CoinTest : public PackWorldStand {
 protected:
  // Takes screen pixels and turns them into world units before spawning. The coin belongs to the
  // tank, and a null result is passed on, so the tests check it before use.
  CCoin* Coin(u32 kind, u32 motion, i16 sx, i16 sy) {
    return static_cast<CCoin*>(Tank().spawnCoin(kind, static_cast<i32>(motion), WorldX(sx), WorldY(sy), -1));
  }
};

TEST_F(CoinTest, KindsHaveTheirValuesAndWhatTheyFeed) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  const struct {
    u32 kind;
    i32 value;
    i16 food;
  } cases[] = {{COIN_SILVER, 15, 2250}, {COIN_GOLD, 35, 2250},   {COIN_STAR, 40, 2250},
               {COIN_DIAMOND, 200, 2250}, {COIN_CHEST, 250, 2250}, {COIN_PET_MAKER, 1, 2250},
               {COIN_KILLER, 150, 2250}, {COIN_BEETLE, 150, 1750}, {COIN_PEARL, 500, 2250},
               {COIN_TREASURE, 2000, 2250}, {3, 0, 2250}};
  for (auto c : cases) {
    SCOPED_TRACE(c.kind);
    CCoin* coin = Coin(c.kind, COIN_HELD, 100, 100);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getValue(), c.value);
    i16 food = 0;
    // Cap and growth start at -1, so the zeros expected below show that getEatValue wrote them and
    // did not just leave them alone.
    i32 cap = -1;
    i16 growth = -1;
    coin->getEatValue(food, cap, growth);
    EXPECT_EQ(food, c.food);
    EXPECT_EQ(cap, 0);
    EXPECT_EQ(growth, 0);
  }
}

TEST_F(CoinTest, TapsTakeACoinInItsDoubledBoxOnceAndItPaysAtTheCounter) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  CCoin* coin = Coin(COIN_GOLD, COIN_SINKING, 100, 80);
  ASSERT_NE(coin, nullptr);
  const i16 x = coin->screenX();
  const i16 y = coin->screenY();
  const i16 w = coin->getWidth();
  const i16 h = coin->getHeight();
  // The extra room of the box lies to the left and above. For a coin at x 100 with a width of 16,
  // this tap starts at 117 and misses, while the one for the upper left covers 82 to 84 and hits.
  const TapRect right{static_cast<i16>(x + w + 1), y, 2, 2};
  const TapRect below{x, static_cast<i16>(y + h + 1), 2, 2};
  const TapRect leftAbove{static_cast<i16>(x - w - 2), static_cast<i16>(y - h - 2), 2, 2};
  // A result of 2 means the tap was not used and 1 that it took the coin. The refused taps have to
  // come first, because the accepted one changes the motion and later taps are then refused for
  // that reason.
  EXPECT_EQ(coin->handleTap(0, right, 0), 2);
  EXPECT_EQ(coin->handleTap(0, below, 0), 2);
  EXPECT_EQ(coin->handleTap(1, leftAbove, 0), 2) << "only in its own layer's pass";
  EXPECT_EQ(coin->handleTap(0, leftAbove, 1), 2) << "a held stylus never takes a coin";
  EXPECT_EQ(coin->handleTap(0, leftAbove, 0), 1);
  EXPECT_EQ(coin->getMotion(), static_cast<i32>(COIN_COLLECTED));
  EXPECT_EQ(coin->handleTap(0, leftAbove, 0), 2) << "a flying coin is not taken again";

  // Read after the tap and before the flight: had the tap itself paid, the difference at the end
  // would be 0 and not 35.
  const i32 money = Tank().cash().getValue();
  for (i32 frame = 0; frame < 60 && !Objects<CCoin>(OBJECT_COIN).empty(); ++frame) RunFrames(1);
  EXPECT_TRUE(Objects<CCoin>(OBJECT_COIN).empty()) << "it crosses to the counter in about half a second";
  EXPECT_EQ(Tank().cash().getValue(), money + 35);
}

TEST_F(CoinTest, SinkingCoinsLieOnTheFloorFadeAndGo) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  CCoin* coin = Coin(COIN_SILVER, COIN_SINKING, 100, 60);
  ASSERT_NE(coin, nullptr);
  // Kept before the first frame so that the step can be measured: 800 * 2 / 32 gives 50 world
  // units downwards.
  const i32 y0 = coin->getY();
  RunFrames(1);
  EXPECT_EQ(coin->getVy(), 800);
  EXPECT_EQ(coin->getY() - y0, 800 * 2 / 32) << "a frame of 2 hundredths at 800";
  i32 frames = 0;
  // Runs until the coin has gone by itself; 1000 frames of 2 hundredths put the bound at 20
  // seconds, so a coin that stays fails the test instead of hanging it.
  while (!Objects<CCoin>(OBJECT_COIN).empty() && frames < 1000) {
    if (coin->screenY() + coin->getHeight() < LayoutTable[LAYOUT_SWIM_FLOOR]) {
      EXPECT_EQ(coin->animation().getAlpha(), 255) << "no fading before it lies on the floor";
    }
    RunFrames(1);
    ++frames;
  }
  EXPECT_LT(frames, 1000);
  EXPECT_TRUE(Objects<CCoin>(OBJECT_COIN).empty());

  // y grows downwards, so the throw starts with a negative speed. The coin has 100 frames, 2
  // seconds, to lose it and change over to sinking at the usual 800.
  CCoin* thrown = Coin(COIN_DIAMOND, COIN_THROWN_UP, 100, 150);
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->getVy(), -4608);
  for (i32 i = 0; i < 100 && thrown->getMotion() == static_cast<i32>(COIN_THROWN_UP); ++i) RunFrames(1);
  EXPECT_EQ(thrown->getMotion(), static_cast<i32>(COIN_SINKING));
  EXPECT_EQ(thrown->getVy(), 800);
}

TEST_F(CoinTest, PelletsSinkFadeOnTheFloorAndAPotionBursts) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(3500);  // full: nobody eats
  // With the limit at 2 the pellet and the potion fill it together, so the third drop gives null.
  // A potion therefore takes up a place like any other food.
  TankPeer::foodCount(Tank()) = 2;
  auto* pellet = static_cast<CFood*>(Tank().dropFood(FOOD_QUALITY_2, WorldX(100), WorldY(60)));
  ASSERT_NE(pellet, nullptr);
  EXPECT_EQ(Tank().pelletCount(), 1);
  auto* potion = static_cast<CFood*>(Tank().dropFood(FOOD_POTION, WorldX(150), WorldY(60)));
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(Tank().dropFood(FOOD_QUALITY_1, WorldX(150), WorldY(60)), nullptr) << "the pellet limit";
  EXPECT_EQ(Tank().events().getCounter(HINT_FOOD_REFUSED), 0) << "the refusal hint belongs to the first level";

  i16 food = 0;
  i32 cap = 0;
  i16 growth = 0;
  pellet->getEatValue(food, cap, growth);
  EXPECT_EQ(food, 1750);
  EXPECT_EQ(cap, 1);
  EXPECT_EQ(growth, 2);

  bool potionGoneFirst = false;
  i32 fadedFrames = 0;
  for (i32 frame = 0; frame < 2000 && !Objects<CFood>(OBJECT_FOOD).empty(); ++frame) {
    // Taken before the frame and compared after it, so that a frame in which the pellet faded can
    // be told from one in which it merely lay there.
    const i16 alpha = pellet->animation().getAlpha();
    // Empties the grid first; the cells found dirty below were then marked by this one frame.
    app->getGraphics()->clearDirty();
    RunFrames(1);
    const std::vector<CFood*> left = Objects<CFood>(OBJECT_FOOD);
    if (left.size() == 1 && left[0] == pellet) potionGoneFirst = true;
    for (CFood* f : left) EXPECT_EQ(f->getVy(), 800);
    if (left.size() == 1 && left[0] == pellet && pellet->animation().getAlpha() != alpha) {
      // A frame that redraws only the dirty cells would leave the pellet as it was.
      ++fadedFrames;
      const CQXFDirtyGrid& grid = app->getGraphics()->grid();
      u32 dirty = 0;
      const i16 bottom = static_cast<i16>(pellet->screenY() + pellet->getHeight() - 1);
      // Joins the masks of the rows the pellet covers, from its top to its last pixel row: at y
      // 200 with a height of 16 these are the rows of 200 and 215 and those between. The check
      // after it looks at the column of the left edge.
      for (int row = grid.row(pellet->screenY()); row <= grid.row(bottom); ++row) dirty |= grid.rowMask(row);
      EXPECT_NE(dirty & (1u << grid.column(pellet->screenX())), 0u)
          << "faded to " << pellet->animation().getAlpha() << " and not redrawn";
    }
  }
  // Without this the redraw check above could pass by not having run at all.
  EXPECT_GT(fadedFrames, 0);
  EXPECT_TRUE(potionGoneFirst) << "the potion bursts on landing, the pellet fades first";
  EXPECT_EQ(Tank().pelletCount(), 0);

  // Food added this way flies sideways at 1000 and leaves the pellet count at 0, unlike food from
  // dropFood.
  auto* thrown = static_cast<CFood*>(Tank().addFood(WorldX(100), WorldY(100), 1));
  ASSERT_NE(thrown, nullptr);
  EXPECT_TRUE(thrown->isThrown());
  EXPECT_EQ(thrown->getVx(), 1000);
  EXPECT_EQ(Tank().pelletCount(), 0) << "a thrown pellet is outside the limit";
}

TEST_F(CoinTest, RecordsReadBackAndWriteTheSameBytes) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  CCoin* coin = Coin(COIN_KILLER, COIN_SINKING, 100, 60);
  auto* pellet = static_cast<CFood*>(Tank().dropFood(FOOD_QUALITY_3, WorldX(50), WorldY(50)));
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(pellet, nullptr);
  // 9 frames are 18 hundredths, enough for positions and timers to move away from their starting
  // values before they are recorded.
  RunFrames(9);
  CCoin coinCopy;
  // The copy is made outside the tank, so it gets its parent by hand before the record is read.
  coinCopy.setParent(&Tank());
  const std::vector<u8> coinBytes = WriteRecord(*coin);
  // Pinned byte for byte: the kind, motion and timers differ, so that two of them changing places in
  // the record shows. After a deliberate change of the record, the hex this failure prints is the one
  // to keep.
  EXPECT_EQ(app_world::RecordHex(coinBytes),
            "000000020000000000030000ffffffff00001900000015ea00000000000003200000000000000000000000000000000000010001"
            "fff4000600010100ff0008d9000000400000000100640020");
  ASSERT_EQ(ReadRecord(coinCopy, coinBytes), 0);
  // Writing the copy again compares the whole record, including fields that have no getter checked
  // here.
  EXPECT_EQ(WriteRecord(coinCopy), coinBytes);
  EXPECT_EQ(coinCopy.getCoinKind(), static_cast<u32>(COIN_KILLER));
  CFood foodCopy;
  foodCopy.setParent(&Tank());
  // The pellet's bytes are compared only with those of its copy; there is no pinned text for them
  // as there is for the coin.
  const std::vector<u8> foodBytes = WriteRecord(*pellet);
  ASSERT_EQ(ReadRecord(foodCopy, foodBytes), 0);
  EXPECT_EQ(WriteRecord(foodCopy), foodBytes);
  EXPECT_EQ(foodCopy.getFoodKind(), static_cast<u32>(FOOD_QUALITY_3));
}

}  // namespace
