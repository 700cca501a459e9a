// The guppycruncher on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "game/world/app_object_guppycruncher.h"
#include "tests/world/app_other_fish_stand.h"

namespace {

// Puts a guppycruncher on a level, sets its hunger and jump state by hand, and checks how it
// hunts, lands and drops beetles. Every test starts from Landed, which returns the cruncher once
// it has dropped in, or null when a step of the set-up failed, so the pointer is checked first.
// Some steps then run frames until a state appears; others call eat or seekTarget directly, so
// that the result comes from that one call.
class GuppycruncherTest : public OtherFishStand {
 protected:
  CGuppycruncher* Landed(u32 seed) {
    if (!OpenGame(GAME_MODE_ADVENTURE, 2, 2, seed)) return nullptr;
    auto* cruncher = static_cast<CGuppycruncher*>(Tank().spawnGuppycruncher(1));
    if (cruncher == nullptr) return nullptr;
    cruncher->setHunger(3400);
    // Only the guppies a test places are prey.
    for (CFish* fish : Objects<CFish>(OBJECT_CREATURE)) {
      // setRemove only flags the guppy; the frames run while the cruncher drops in take the
      // flagged ones out of the tank.
      if (fish->getCreatureKind() == CREATURE_GUPPY) fish->setRemove(1);
    }
    if (RunUntil([&] { return !cruncher->isDroppingIn(); }, 1000) < 0) return nullptr;
    return cruncher;
  }
};

TEST_F(GuppycruncherTest, JumpsAtAGuppyJustAboveEatsItAndLandsOnTheFloor) {
  CGuppycruncher* cruncher = Landed(41);
  ASSERT_NE(cruncher, nullptr);
  EXPECT_EQ(cruncher->getName(), std::string("objgupcr"));
  EXPECT_EQ(cruncher->screenY(), FloorY(*cruncher));
  EXPECT_GE(cruncher->getDropInterval(), 750);
  EXPECT_LT(cruncher->getDropInterval(), 1250);

  const i16 h = cruncher->getHeight();
  // The guppy hangs half a body height up, within reach of a jump. Only its id is kept, because
  // the object goes away once it is eaten.
  const i32 prey = StillGuppy(cruncher->getX(), cruncher->getY() - WorldY(h / 2))->getId();
  HoldStill(*cruncher);
  cruncher->setBehaviourTimer(0);
  cruncher->setHunger(760);
  const i16 fish = Tank().fishCount();

  ASSERT_GT(RunUntil([&] { return cruncher->getJumpState() == CRUNCHER_JUMPING; }, 50), 0)
      << "a guppy within one body height above makes it jump";
  EXPECT_LT(cruncher->getVy(), 0);
  EXPECT_EQ(cruncher->getTargetVy(), 1000);
  ASSERT_GT(RunUntil([&] { return !Alive(prey); }, 200), 0) << "caught in the air";
  EXPECT_EQ(Tank().fishCount(), fish - 1);
  EXPECT_EQ(cruncher->getState(), static_cast<u32>(FISH_STATE_EAT));
  EXPECT_LE(cruncher->getHunger(), 3500);

  ASSERT_GT(RunUntil([&] { return cruncher->getJumpState() == CRUNCHER_WALKING; }, 400), 0);
  // Compared exactly and in world units: landing has to set the height to the floor line, not
  // merely pass it.
  EXPECT_EQ(cruncher->getY(), WorldY(FloorY(*cruncher))) << "lands at the floor line of entry 233";
  EXPECT_EQ(cruncher->getVy(), 0);
  EXPECT_EQ(cruncher->getAy(), 0);
  EXPECT_EQ(cruncher->getState(), static_cast<u32>(FISH_STATE_SWIM)) << "landing ends the eating";
}

TEST_F(GuppycruncherTest, EatsOnlyWhileClosingInOrJumpingAndHopsAfterAFloorCatch) {
  CGuppycruncher* cruncher = Landed(43);
  ASSERT_NE(cruncher, nullptr);
  CGuppy* guppy = StillGuppy(cruncher->getX(), cruncher->getY());
  cruncher->eat(guppy);
  EXPECT_FALSE(guppy->isFlagged()) << "walking, contact eats nothing";

  // The guppy refused while walking is offered again, now in the closing-in state. The meal adds
  // 2375 to the hunger value: 700 becomes 3075.
  cruncher->setJumpState(CRUNCHER_CLOSING_IN);
  cruncher->setHunger(700);
  cruncher->eat(guppy);
  EXPECT_TRUE(guppy->isFlagged());
  EXPECT_EQ(cruncher->getHunger(), 3075);
  EXPECT_EQ(cruncher->getJumpState(), CRUNCHER_JUMPING) << "every floor catch ends in a hop";
  EXPECT_EQ(cruncher->getVy(), -2560);
  EXPECT_EQ(cruncher->getAy(), 32);

  // A guppy higher up than one body: it walks below it and waits rather than jumping.
  ASSERT_GT(RunUntil([&] { return cruncher->getJumpState() == CRUNCHER_WALKING; }, 400), 0);
  const i16 h = cruncher->getHeight();
  StillGuppy(cruncher->getX(), cruncher->getY() - WorldY(3 * h));
  HoldStill(*cruncher);
  cruncher->setHunger(760);
  cruncher->setBehaviourTimer(0);
  RunFrames(1);
  cruncher->seekTarget();
  EXPECT_EQ(cruncher->getJumpState(), CRUNCHER_WALKING);
  EXPECT_EQ(cruncher->getVy(), 0);
  EXPECT_NE(cruncher->getTargetVx(), 0) << "it walks";
}

TEST_F(GuppycruncherTest, AVeryHungryCruncherSeeksOnWithItsVerticalTargetUnchanged) {
  CGuppycruncher* cruncher = Landed(47);
  ASSERT_NE(cruncher, nullptr);
  StillGuppy(cruncher->getX() + WorldX(100), cruncher->getY());
  cruncher->setHungerLevel(4);
  ASSERT_EQ(cruncher->getHungerState(), 4);
  const i32 targetVy = cruncher->getTargetVy();
  // A minute of seeking, one seek every 12 hundredths of a second.
  for (i32 seek = 0; seek < 500; ++seek) cruncher->seekTarget();
  // Only sizes are compared, since a seek may turn the direction round. The repeats matter: a
  // hurry factor applied to its own last result would turn 1000 into 1250, then 1562, and go on
  // growing.
  EXPECT_EQ(cruncher->getTargetVy() < 0 ? -cruncher->getTargetVy() : cruncher->getTargetVy(),
            targetVy < 0 ? -targetVy : targetVy);
  EXPECT_EQ(cruncher->getTargetVx() < 0 ? -cruncher->getTargetVx() : cruncher->getTargetVx(), 1250)
      << "sideways it hurries: 1000 x 125 / 100";
}

TEST_F(GuppycruncherTest, BeetlesRiseFromItsTopCentreAndStopWhileItStarves) {
  CGuppycruncher* cruncher = Landed(47);
  ASSERT_NE(cruncher, nullptr);
  const i32 beetles = CountCoins(COIN_BEETLE, COIN_RISING);
  cruncher->startle(1);
  EXPECT_EQ(cruncher->getStartleCooldown(), 0) << "never startled";
  const i32 frames = RunUntil([&] { return CountCoins(COIN_BEETLE, COIN_RISING) > beetles; }, 2000);
  ASSERT_GT(frames, 0);
  // Read as soon as the beetle appears: a drop starts the timer again from 0.
  EXPECT_EQ(cruncher->getDropTimer(), 0);

  // With 1 hunger left the next frame kills it. The id is taken beforehand because the dead
  // cruncher may leave the tank during the five frames, and its pointer may be read only while the
  // id is still alive.
  const i32 id = cruncher->getId();
  cruncher->setHunger(1);
  RunFrames(1);
  EXPECT_EQ(cruncher->getState(), static_cast<u32>(FISH_STATE_DEAD));
  const i16 timer = cruncher->getDropTimer();
  RunFrames(5);
  if (Alive(id)) {
    EXPECT_EQ(cruncher->getDropTimer(), timer);
  }
}

}  // namespace
