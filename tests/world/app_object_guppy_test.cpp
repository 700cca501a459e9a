// The creature base through the guppy, the guppy itself, on a running level of the world on the asset pack.
#include <vector>

#include <gtest/gtest.h>

#include "framework/qxf_graphics.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "tests/world/app_world_pack_stand.h"
#include "tests/world/app_tank_peer.h"
#include "app_layout_names.h"

namespace {

class GuppyTest : public PackWorldStand {
 protected:
  // The guppy belongs to the tank, so the pointer must be fetched again after a new level is
  // opened. With no guppy in the tank, at() throws and the test fails there.
  CGuppy* FirstGuppy() { return Objects<CGuppy>(OBJECT_CREATURE).at(0); }
};

TEST_F(GuppyTest, SwimmingMovesFollowTheSpeedClass) {
  ASSERT_TRUE(OpenGame());
  CGuppy* guppy = FirstGuppy();
  struct Case {
    i32 mode;
    i8 speedClass;
    i32 vx;
    i32 targetVx, targetVy, ax, ay;
  };
  // Mode 1 takes its direction from the current speed: 5 gives a target of 1, while 0 counts as
  // left and gives -1. The signs of the targets show the others, with y growing downwards: mode 2
  // goes right and up, 3 left and up, 4 left and down, 5 right and down.
  const Case cases[] = {
      {1, 0, 0, -1, 500, 12, 0},      {1, 2, 5, 1, 500, 12, 0},       {2, 0, 0, 32, -32, 2, 2},
      {3, 3, 0, -800, -800, 32, 32},  {4, 6, 0, -1536, 1536, 120, 120}, {5, 1, 0, 300, 300, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Speed class and velocity have to be set before the mode, because setMoveMode works out the
    // targets and accelerations from them when it is called.
    guppy->setSpeedClass(c.speedClass);
    guppy->setVelocity(c.vx, 0);
    guppy->setMoveMode(c.mode);
    EXPECT_EQ(guppy->getMoveMode(), c.mode);
    EXPECT_EQ(guppy->getTargetVx(), c.targetVx);
    EXPECT_EQ(guppy->getTargetVy(), c.targetVy);
    EXPECT_EQ(guppy->getAx(), c.ax);
    EXPECT_EQ(guppy->getAy(), c.ay);
    if (c.mode == 1) {
      EXPECT_EQ(guppy->getVy(), 500) << "drifting down starts at once";
    }
  }

  // Rising turns at the edges: left while moving left at the left edge, right when standing still.
  guppy->setSpeedClass(2);
  guppy->setPosition(WorldX(LayoutTable[LAYOUT_SWIM_LEFT]), WorldY(100));
  guppy->setVelocity(-10, 0);
  guppy->setMoveMode(6);
  EXPECT_EQ(guppy->getTargetVx(), 500);
  EXPECT_EQ(guppy->getVy(), -300);
  guppy->setVelocity(0, 0);
  guppy->setMoveMode(6);
  EXPECT_EQ(guppy->getTargetVx(), 500);
  // The velocity is still 0 from the step before, so it is the position alone that turns the
  // target from 500 to -500.
  guppy->setPosition(WorldX(LayoutTable[LAYOUT_SWIM_RIGHT]), WorldY(100));
  guppy->setMoveMode(6);
  EXPECT_EQ(guppy->getTargetVx(), -500);
}

TEST_F(GuppyTest, HungerLevelsAndTheFirstLevelsLongerStarving) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  CGuppy* guppy = FirstGuppy();
  // Most pairs stand on both sides of a limit, which belongs to the hungrier level: 1251 is still
  // level 2 and 1250 is level 3.
  const std::pair<i16, i32> levels[] = {{3500, 0}, {2501, 0}, {2500, 1}, {2000, 2}, {1251, 2}, {1250, 3},
                                        {751, 3},  {750, 4},  {1, 4},    {0, 5},    {-100, 5}};
  for (auto [hunger, level] : levels) {
    guppy->setHunger(hunger);
    EXPECT_EQ(guppy->getHungerState(), level) << hunger;
  }
  EXPECT_TRUE(guppy->isStarving());

  Stop();
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  guppy = FirstGuppy();
  guppy->setHunger(-2000);
  EXPECT_EQ(guppy->getHungerState(), 4) << "the first level keeps a starving guppy very hungry";
  EXPECT_FALSE(guppy->isStarving());
  // In the first level the change to starving lies between -2000 and -2126, far below the 0 that
  // holds in the level tested above.
  guppy->setHunger(-2126);
  EXPECT_EQ(guppy->getHungerState(), 5);
  EXPECT_TRUE(guppy->isStarving());
}

TEST_F(GuppyTest, FirstLevelHintsFireAsHungerRunsDown) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  // Hunger is lowered in jumps to save waiting; the 20 frames after each jump, 40 hundredths,
  // carry it past the point where the next hint fires. The zero checked for HINT_GUPPY_HUNGRY
  // shows that the hints come one by one.
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(30);
  RunFrames(20);
  EXPECT_EQ(Tank().events().getCounter(HINT_GUPPY_STARVING), 1);
  EXPECT_EQ(Tank().events().getCounter(HINT_GUPPY_HUNGRY), 0);
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(-740);
  RunFrames(20);
  EXPECT_EQ(Tank().events().getCounter(HINT_GUPPY_HUNGRY), 1);
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(-1990);
  RunFrames(20);
  EXPECT_EQ(Tank().events().getCounter(HINT_GUPPY_FAMISHED), 2) << "counted: once for each guppy, up to three";
}

TEST_F(GuppyTest, StartlesDartAndDeadBodiesKeepSinking) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
  CGuppy* alive = guppies.at(0);
  alive->startle(-1);
  EXPECT_EQ(alive->getVx(), -3072);
  EXPECT_EQ(alive->getStartleCooldown(), 100);
  // The speed is cleared so that the result can be told: an accepted startle would set it again, a
  // refused one leaves 0.
  alive->setVelocity(0, 0);
  alive->startle(1);
  EXPECT_EQ(alive->getVx(), 0) << "refused during the cool-down";

  CGuppy* dead = guppies.at(1);
  const i16 fish = Tank().fishCount();
  // A dead guppy leaves the fish count at once, while its body stays in the tank as an object and
  // goes on sinking.
  dead->die(false);
  EXPECT_EQ(Tank().fishCount(), fish - 1);
  EXPECT_EQ(dead->getState(), static_cast<u32>(FISH_STATE_DEAD));
  dead->startle(1);
  EXPECT_EQ(dead->getVx(), 0);
  EXPECT_EQ(dead->getTargetVy(), 800) << "a startle no longer holds a body in the water";
  EXPECT_EQ(dead->getStartleCooldown(), 0);
}

TEST_F(GuppyTest, GrowsOnPelletsAndAPotionKillsTheSmallOnes) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
  CGuppy* guppy = FirstGuppy();
  ASSERT_EQ(guppy->getStage(), static_cast<u32>(GUPPY_SMALL));
  EXPECT_EQ(guppy->getGrowth(), 2) << "the level start gives every guppy two points";
  for (i32 i = 0; i < 6 && guppy->getStage() == GUPPY_SMALL; ++i) {
    CBase* pellet = Tank().dropFood(FOOD_QUALITY_1, guppy->getX(), guppy->getY());
    ASSERT_NE(pellet, nullptr);
    // Hunger is set before each pellet so that the sums are known: 1000 + 1250 is 2250 and is cut
    // to 2000, while 100 + 1250 is 1350 and stays under the cap.
    guppy->setHunger(i == 0 ? 1000 : 100);
    guppy->eat(pellet);
    const i16 fed[] = {2000, 1350};  // fed 1250, capped at the level-2 threshold
    if (i < 2) {
      EXPECT_EQ(guppy->getHunger(), fed[i]);
    }
    // Eating only marks the pellet; the object is still there to be asked, and the frame that
    // follows lets the tank deal with it.
    EXPECT_TRUE(pellet->isFlagged());
    RunFrames(1);
  }
  EXPECT_EQ(guppy->getStage(), static_cast<u32>(GUPPY_MEDIUM));
  EXPECT_EQ(Tank().events().getCounter(HINT_GUPPY_MEDIUM), 1);

  CBase* potion = Tank().dropFood(FOOD_POTION, guppy->getX(), guppy->getY());
  ASSERT_NE(potion, nullptr);
  const i16 fish = Tank().fishCount();
  // The guppy is medium by now and the potion still kills it. It is used up like a pellet, and the
  // fish count falls within the same call.
  guppy->eat(potion);
  EXPECT_EQ(guppy->getState(), static_cast<u32>(FISH_STATE_DEAD));
  EXPECT_EQ(Tank().fishCount(), fish - 1);
  EXPECT_TRUE(potion->isFlagged());
  EXPECT_EQ(Tank().events().getCounter(HINT_POTION_KILLED_GUPPY), 1);
}

TEST_F(GuppyTest, DropsCoinsByStageButNotDuringAnAttack) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  const struct {
    i32 stage;
    u32 coin;
  } cases[] = {{GUPPY_MEDIUM, COIN_SILVER}, {GUPPY_LARGE, COIN_GOLD}, {GUPPY_POTION, COIN_STAR}, {GUPPY_LAST, COIN_DIAMOND}};
  for (auto c : cases) {
    CBase* made = Tank().spawnGuppy(c.stage, 0, -1, -1);
    ASSERT_NE(made, nullptr);
    static_cast<CGuppy*>(made)->setHunger(3000);
    static_cast<CGuppy*>(made)->startle(1);  // the next frame drops a coin
  }
  RunFrames(1);
  std::vector<u32> kinds;
  for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) kinds.push_back(coin->getCoinKind());
  // The exact list also shows that the guppies the level started with dropped nothing in this
  // frame.
  EXPECT_EQ(kinds, (std::vector<u32>{COIN_SILVER, COIN_GOLD, COIN_STAR, COIN_DIAMOND}));

  // Sets the count alone, without an alien in the tank, so nothing attacks the guppies during the
  // 500 frames. It is put back to 0 at the end.
  TankPeer::alienCount(Tank()) = 1;
  size_t coins = Objects<CCoin>(OBJECT_COIN).size();
  for (i32 frame = 0; frame < 500; ++frame) {
    RunFrames(1);
    const size_t now = Objects<CCoin>(OBJECT_COIN).size();
    ASSERT_LE(now, coins) << "no coin drops while an alien is in the tank";
    // Compares with the frame before and not with the start: once one of four coins has gone, a
    // new one raises 3 to 4 and is caught.
    coins = now;
  }
  TankPeer::alienCount(Tank()) = 0;
}

TEST_F(GuppyTest, DroppingInBubblesStayOnANarrowBody) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  auto* guppy = static_cast<CGuppy*>(Tank().spawnGuppy(GUPPY_SMALL, 1, -1, -1));
  ASSERT_NE(guppy, nullptr);
  guppy->body().reset();  // a body with no picture is narrower than any bubble
  const u32 before = Decorations().count();
  // Even with no width to spread over, the call has to add exactly one bubble.
  guppy->emitDropInBubbles();
  ASSERT_EQ(Decorations().count(), before + 1);
  EXPECT_TRUE(guppy->isDroppingIn());
}

TEST_F(GuppyTest, RecordReadsBackAndWritesTheSameBytes) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  // 37 frames are 74 hundredths of swimming, so the record holds values that have moved on from
  // those of a new guppy.
  RunFrames(37);
  CGuppy* guppy = FirstGuppy();
  const std::vector<u8> bytes = WriteRecord(*guppy);
  ASSERT_FALSE(bytes.empty());
  CGuppy copy;
  copy.setParent(&Tank());
  ASSERT_EQ(ReadRecord(copy, bytes), 0);
  EXPECT_EQ(WriteRecord(copy), bytes);
  EXPECT_EQ(copy.getStage(), guppy->getStage());
  EXPECT_EQ(copy.getHunger(), guppy->getHunger());
  EXPECT_EQ(copy.getX(), guppy->getX());

  // One missing byte at the end must be reported as an error. The check above that the record is
  // not empty is what makes end() - 1 valid.
  const std::vector<u8> cut(bytes.begin(), bytes.end() - 1);
  CGuppy broken;
  broken.setParent(&Tank());
  EXPECT_NE(ReadRecord(broken, cut), 0);
}

}  // namespace
