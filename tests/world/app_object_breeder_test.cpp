// The breeder on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "game/world/app_object_breeder.h"
#include "game/world/app_object_food.h"
#include "tests/world/app_other_fish_stand.h"
#include "tests/world/app_tank_peer.h"

namespace {

class BreederTest : public OtherFishStand {};

// Sets the breed timer by hand so that births fall due at once, then checks the two cases that
// hold them back: an attack and a breeder still at stage 1.
TEST_F(BreederTest, GivesBirthAtItsIntervalFromStageTwoOn) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 2, 21));
  auto* breeder = static_cast<CBreeder*>(Tank().spawnBreeder(2, 0));
  ASSERT_NE(breeder, nullptr);
  EXPECT_EQ(breeder->getName(), std::string("objbreed"));
  EXPECT_EQ(breeder->getBreedTimer(), 2250);
  breeder->setHunger(3000);
  // At 1 the timer runs out in the next frame; after the birth it starts again at 2250.
  breeder->setBreedTimer(1);
  const i32 guppies = CountGuppies();
  const i16 fish = Tank().fishCount();
  RunFrames(1);
  ASSERT_EQ(CountGuppies(), guppies + 1);
  EXPECT_EQ(Tank().fishCount(), fish + 1);
  // The newborn is the last creature in the list. It appears in place and does not drop in from
  // the top as bought fish do.
  auto* born = static_cast<CGuppy*>(Objects<CFish>(OBJECT_CREATURE).back());
  EXPECT_EQ(born->getStage(), static_cast<u32>(GUPPY_SMALL));
  EXPECT_FALSE(born->isDroppingIn());
  EXPECT_EQ(breeder->getBreedTimer(), 2250);

  // Births pause during an attack; a stage-1 breeder never gives birth.
  TankPeer::alienCount(Tank()) = 1;
  // The alien count is set directly, with no alien in the tank. A timer still at 1 after three
  // frames shows that it stands still, not merely that the birth is put off.
  breeder->setBreedTimer(1);
  RunFrames(3);
  EXPECT_EQ(breeder->getBreedTimer(), 1);
  TankPeer::alienCount(Tank()) = 0;
  // Puts the older breeder's next birth far beyond the frames run below, so that a new guppy could
  // only come from the young one.
  breeder->setBreedTimer(2000);
  auto* young = static_cast<CBreeder*>(Tank().spawnBreeder(1, 0));
  EXPECT_EQ(young->getBreedTimer(), -1);
  young->setHunger(3000);
  // A value other than the -1 given at spawning shows that the timer is left untouched at stage 1,
  // neither counted down nor reset.
  young->setBreedTimer(-50);
  const i32 before = CountGuppies();
  RunFrames(3);
  EXPECT_EQ(CountGuppies(), before);
  EXPECT_EQ(young->getBreedTimer(), -50);
}

TEST_F(BreederTest, GrowsByPelletsToStagesTwoAndFour) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 2, 23));
  auto* breeder = static_cast<CBreeder*>(Tank().spawnBreeder(1, 0));
  // The threshold differs from one breeder to another, between 4 and 6, so it is read here and
  // compared again after each growth.
  const i8 threshold = breeder->getGrowthThreshold();
  EXPECT_GE(threshold, 4);
  EXPECT_LE(threshold, 6);
  breeder->setHunger(100);
  std::vector<i32> stages;
  // Forty meals are a limit that ends the loop if growth stops; the list of stages then shows how
  // far it came.
  for (i32 meal = 0; meal < 40 && breeder->getStage() != 4; ++meal) {
    // The pellet lies at the breeder's own position, which makes it the target that findTarget
    // must pick.
    CBase* pellet = Tank().addFood(breeder->getX(), breeder->getY(), 0);
    ASSERT_NE(pellet, nullptr);
    EXPECT_EQ(breeder->findTarget(breeder->getX(), breeder->getY()), pellet);
    const i32 stage = breeder->getStage();
    breeder->eat(pellet);
    EXPECT_TRUE(pellet->isFlagged());
    EXPECT_EQ(breeder->getState(), static_cast<u32>(FISH_STATE_EAT));
    if (breeder->getStage() != stage) {
      stages.push_back(breeder->getStage());
      EXPECT_EQ(breeder->getGrowth(), 0);
      EXPECT_EQ(breeder->getGrowthThreshold(), threshold) << "the threshold stays";
      if (breeder->getStage() == 2) {
        EXPECT_EQ(breeder->getBreedTimer(), 2250);
      } else {
        // At stage 4 the interval is drawn from 1250 to 1749, shorter than the fixed 2250 of stage
        // 2.
        EXPECT_GE(breeder->getBreedTimer(), 1250);
        EXPECT_LT(breeder->getBreedTimer(), 1750);
      }
    }
    RunFrames(1);
  }
  EXPECT_EQ(stages, (std::vector<i32>{2, 4}));
  EXPECT_LE(breeder->getHunger(), 3500);

  // Never startled: a shout leaves its motion alone.
  const i32 vx = breeder->getVx();
  breeder->startle(1);
  EXPECT_EQ(breeder->getVx(), vx);
  EXPECT_EQ(breeder->getStartleCooldown(), 0);
}

}  // namespace
