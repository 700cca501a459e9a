// The starcatcher on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "game/world/app_object_starcatcher.h"
#include "tests/world/app_other_fish_stand.h"

namespace {

class StarcatcherTest : public OtherFishStand {};

TEST_F(StarcatcherTest, LandsWalksTheFloorAndTurnsStarsIntoDiamonds) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 2, 31));
  // Counted before the spawn, so the difference is this one starcatcher whatever the level began
  // with.
  const i16 count = Tank().starcatcherCount();
  auto* star = static_cast<CStarcatcher*>(Tank().spawnStarcatcher(1));
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->getName(), std::string("objstar"));
  EXPECT_EQ(Tank().starcatcherCount(), count + 1);
  EXPECT_NE(star->getVx(), 0);
  // Hunger counts down towards starving, so a high value means well fed; 3200 keeps it going
  // through the drop.
  star->setHunger(3200);
  // RunUntil gives -1 when the limit passes, so a result above 0 means that it landed.
  ASSERT_GT(RunUntil([&] { return !star->isDroppingIn(); }, 1000), 0);
  EXPECT_EQ(star->screenY(), FloorY(*star));
  for (i32 frame = 0; frame < 20; ++frame) {
    RunFrames(1);
    ASSERT_EQ(star->getVy(), 0);
    ASSERT_EQ(star->getAy(), 0);
    ASSERT_EQ(star->screenY(), FloorY(*star));
  }

  // Hungry, it eats the star coin that lies at its mouth and throws up a diamond.
  star->setHunger(2000);
  const i32 diamonds = CountCoins(COIN_DIAMOND, COIN_THROWN_UP);
  // The coin starts at the starcatcher's own position, so it does not have to cross the tank for
  // it.
  CBase* coin = Tank().spawnCoin(COIN_STAR, COIN_SINKING, star->getX(), star->getY(), -1);
  // The id is read now because the coin is gone from the tank once it is eaten.
  const i32 id = coin->getId();
  EXPECT_EQ(star->findTarget(star->getX(), star->getY()), coin);
  ASSERT_GT(RunUntil([&] { return CountCoins(COIN_STAR) == 0; }, 400), 0) << id;
  EXPECT_EQ(CountCoins(COIN_DIAMOND, COIN_THROWN_UP), diamonds + 1);
  EXPECT_GT(star->getHunger(), 3000);
  EXPECT_LE(star->getHunger(), 3250);
  EXPECT_NE(star->getState(), static_cast<u32>(FISH_STATE_EAT)) << "eating shows the walk";
}

TEST_F(StarcatcherTest, StarvesWhereItLiesAndLowersTheCount) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 2, 33));
  auto* star = static_cast<CStarcatcher*>(Tank().spawnStarcatcher(0));
  // Taken after the spawn, so it already includes this starcatcher.
  const i16 count = Tank().starcatcherCount();
  // The removed object must not be read through its pointer, so the wait below looks it up by id.
  const i32 id = star->getId();
  star->setHunger(1);
  RunFrames(1);
  EXPECT_EQ(star->getState(), static_cast<u32>(FISH_STATE_DEAD));
  EXPECT_EQ(Tank().starcatcherCount(), count - 1);
  EXPECT_LT(star->getAlpha(), 255) << "it fades from the moment it dies";
  ASSERT_GT(RunUntil([&] { return !Alive(id); }, 1000), 0);
  // The count fell at death; the later removal must not lower it a second time.
  EXPECT_EQ(Tank().starcatcherCount(), count - 1);
}

}  // namespace
