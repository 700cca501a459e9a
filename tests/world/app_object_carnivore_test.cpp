// The carnivore, the ultravore and the beetlemuncher on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "game/world/app_object_beetlemuncher.h"
#include "game/world/app_object_carnivore.h"
#include "game/world/app_object_ultravore.h"
#include "tests/world/app_other_fish_stand.h"
#include "tests/world/app_tank_peer.h"
#include "app_layout_names.h"

namespace {

class CarnivoreTest : public OtherFishStand {};

// Follows one hunt from hunger to the catch, then uses a startle to bring the treasure forward
// without waiting out the drop interval.
TEST_F(CarnivoreTest, HuntsASmallGuppyAndDropsTreasure) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2, 7));
  auto* carnivore = static_cast<CCarnivore*>(Tank().spawnCarnivore(0));
  ASSERT_NE(carnivore, nullptr);
  EXPECT_EQ(carnivore->getName(), std::string("objcarn"));
  EXPECT_GE(carnivore->getDropInterval(), 375);
  EXPECT_LT(carnivore->getDropInterval(), 875);
  // The guppy is placed on the carnivore itself. Only its id is kept, since the object is gone
  // once it is eaten.
  const i32 prey = StillGuppy(carnivore->getX(), carnivore->getY())->getId();
  // 760 lies near the bottom of the hungry band from 751 to 1250, so the carnivore goes looking
  // for food.
  carnivore->setHunger(760);
  const i16 fish = Tank().fishCount();

  const i32 frame = RunUntil([&] { return !Alive(prey); }, 400);
  ASSERT_GT(frame, 0) << "the hungry carnivore catches the guppy at its mouth";
  EXPECT_EQ(Tank().fishCount(), fish - 1);
  EXPECT_EQ(carnivore->getState(), static_cast<u32>(FISH_STATE_EAT));
  // The meal lifts hunger from at most 760 to the cap of 3250. The lower bound leaves room for the
  // frames that passed since the bite.
  EXPECT_GT(carnivore->getHunger(), 3000);
  EXPECT_LE(carnivore->getHunger(), 3250) << "prey is capped at the threshold of level 0";

  // A startle with the cool-down at 0 makes the coin due in the next frame.
  const i32 treasure = CountCoins(COIN_DIAMOND);
  // The startle sets the drop timer to its full interval, so the next frame drops the diamond and
  // starts the timer again at 0.
  carnivore->startle(1);
  EXPECT_EQ(carnivore->getDropTimer(), carnivore->getDropInterval());
  RunFrames(1);
  EXPECT_EQ(CountCoins(COIN_DIAMOND), treasure + 1);
  EXPECT_EQ(carnivore->getDropTimer(), 0);
}

TEST_F(CarnivoreTest, TakesOnlySmallGuppiesAndNothingWhileAliensAttack) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2, 3));
  auto* carnivore = static_cast<CCarnivore*>(Tank().spawnCarnivore(0));
  const i32 x = carnivore->getX();
  const i32 y = carnivore->getY();
  // Flags the level's own fish for removal so that they cannot be chosen. No frame runs before the
  // search, so the flag alone has to rule them out.
  for (CFish* fish : Objects<CFish>(OBJECT_CREATURE)) {
    if (fish != carnivore) fish->setRemove(1);
  }
  auto* medium = static_cast<CGuppy*>(Tank().spawnGuppy(GUPPY_MEDIUM, 0, x, y));
  EXPECT_EQ(carnivore->findTarget(x, y), nullptr) << "a stage-2 guppy is not prey";
  // The small guppy is further away than the medium one, which sits on the carnivore. Choosing it
  // shows that size decides before distance.
  CGuppy* small = StillGuppy(x + WorldX(60), y + WorldY(40));
  EXPECT_EQ(carnivore->findTarget(x, y), small);
  EXPECT_NE(medium, nullptr);

  // Raises the count without putting an alien in the tank, so the pause comes from the count
  // alone. The small guppy is still there, yet findTarget must now answer null.
  TankPeer::alienCount(Tank()) = 1;
  const i16 hunger = carnivore->getHunger();
  const i16 timer = carnivore->getDropTimer();
  RunFrames(10);
  EXPECT_EQ(carnivore->findTarget(x, y), nullptr);
  EXPECT_EQ(carnivore->getHunger(), hunger) << "hunger and the coin timer stand still during an attack";
  EXPECT_EQ(carnivore->getDropTimer(), timer);
  TankPeer::alienCount(Tank()) = 0;
}

TEST_F(CarnivoreTest, StarvingDiesOnceSinksAndFadesFromTheFloorLine) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2, 5));
  auto* carnivore = static_cast<CCarnivore*>(Tank().spawnCarnivore(0));
  // The id outlives the object, which is removed from the tank once it has faded.
  const i32 id = carnivore->getId();
  // Hunger counts down, so 1 reaches 0 in the next frame and the carnivore starves.
  carnivore->setHunger(1);
  const i16 fish = Tank().fishCount();
  RunFrames(1);
  EXPECT_EQ(carnivore->getState(), static_cast<u32>(FISH_STATE_DEAD));
  EXPECT_EQ(Tank().fishCount(), fish - 1);
  // A positive vertical speed is downwards: the dead fish sinks.
  EXPECT_EQ(carnivore->getTargetVy(), 800);
  i16 alpha = 255;
  bool fadedAboveTheLine = false;
  bool rose = false;
  const i32 frames = RunUntil(
      [&] {
        // This has to come first: after the removal the carnivore pointer is no longer valid, and
        // the lines below use it.
        if (!Alive(id)) return true;
        // The line is compared with the lower edge of the picture in screen pixels, not with the
        // object's position in the world.
        const bool atLine = carnivore->screenY() + carnivore->getHeight() >= LayoutTable[LAYOUT_FADE_LINE];
        if (!atLine && carnivore->getAlpha() != 255) fadedAboveTheLine = true;
        // Each frame's alpha is compared with that of the frame before, so a single step back
        // towards opaque is caught.
        if (carnivore->getAlpha() > alpha) rose = true;
        alpha = carnivore->getAlpha();
        return false;
      },
      3000);
  EXPECT_GT(frames, 0) << "faded out and removed";
  EXPECT_FALSE(fadedAboveTheLine);
  EXPECT_FALSE(rose);
  // The count fell by one at death and must not fall again when the faded body is removed.
  EXPECT_EQ(Tank().fishCount(), fish - 1) << "it dies once";
}

TEST_F(CarnivoreTest, UltravoreEatsCarnivoresButNotUltravores) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 2, 11));
  auto* ultravore = static_cast<CUltravore*>(Tank().spawnUltravore(0));
  ASSERT_NE(ultravore, nullptr);
  EXPECT_EQ(ultravore->getName(), std::string("objultra"));
  EXPECT_EQ(ultravore->getCreatureKind(), CREATURE_ULTRAVORE);
  EXPECT_GE(ultravore->getDropInterval(), 625);
  EXPECT_LT(ultravore->getDropInterval(), 1125);
  const i32 x = ultravore->getX();
  const i32 y = ultravore->getY();
  // A second ultravore on the same spot is the nearest possible prey, so a null answer shows that
  // its kind is refused, not that it is too far away.
  Tank().spawnUltravore(0)->setPosition(x, y);
  EXPECT_EQ(ultravore->findTarget(x, y), nullptr) << "neither guppies nor ultravores";

  auto* carnivore = static_cast<CCarnivore*>(Tank().spawnCarnivore(0));
  // Held still and moved onto the ultravore, the carnivore cannot swim off before it is eaten.
  HoldStill(*carnivore);
  carnivore->setPosition(x, y);
  EXPECT_EQ(ultravore->findTarget(x, y), carnivore);
  const i32 prey = carnivore->getId();
  ultravore->setHunger(760);
  const i16 fish = Tank().fishCount();
  ASSERT_GT(RunUntil([&] { return !Alive(prey); }, 400), 0);
  EXPECT_EQ(Tank().fishCount(), fish - 1);
  EXPECT_LE(ultravore->getHunger(), 3250);

  const i32 chests = CountCoins(COIN_TREASURE);
  // A startle from the other direction makes the treasure due as well.
  ultravore->startle(-1);
  RunFrames(1);
  EXPECT_EQ(CountCoins(COIN_TREASURE), chests + 1);
}

TEST_F(CarnivoreTest, BeetlemuncherEatsBeetlesAlsoDuringAnAttackAndDropsPearls) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 2, 2, 13));
  auto* muncher = static_cast<CBeetlemuncher*>(Tank().spawnBeetlemuncher(0));
  ASSERT_NE(muncher, nullptr);
  EXPECT_EQ(muncher->getName(), std::string("objbmnch"));
  EXPECT_GE(muncher->getDropInterval(), 500);
  EXPECT_LT(muncher->getDropInterval(), 1125);
  const i32 x = muncher->getX();
  const i32 y = muncher->getY();
  // A coin that is no beetle lies at the muncher's position, and must not be taken for lack of
  // anything better.
  Tank().spawnCoin(COIN_SILVER, COIN_SINKING, x, y, -1);
  EXPECT_EQ(muncher->findTarget(x, y), nullptr) << "only beetles";
  CBase* beetle = Tank().spawnCoin(COIN_BEETLE, COIN_RISING, x, y, -1);
  // Unlike the carnivore, the beetlemuncher still finds a target while the alien count is above 0.
  TankPeer::alienCount(Tank()) = 1;
  EXPECT_EQ(muncher->findTarget(x, y), beetle);
  TankPeer::alienCount(Tank()) = 0;

  // The first meal gives 700 + 1750 = 2450, below the cap. The second would give 4200 and is held
  // at 2500.
  muncher->setHunger(700);
  muncher->eat(beetle);
  EXPECT_TRUE(beetle->isFlagged());
  EXPECT_EQ(muncher->getHunger(), 2450) << "a beetle is worth 1750";
  muncher->eat(Tank().spawnCoin(COIN_BEETLE, COIN_RISING, x, y, -1));
  EXPECT_EQ(muncher->getHunger(), 2500) << "capped at the threshold of level 0";
  EXPECT_EQ(muncher->getState(), static_cast<u32>(FISH_STATE_EAT));

  const i32 pearls = CountCoins(COIN_PEARL);
  muncher->startle(1);
  RunFrames(1);
  EXPECT_EQ(CountCoins(COIN_PEARL), pearls + 1);
}

// Sets hunger directly and asks for the state without running a frame, so the values stay exactly
// on the limits being checked.
TEST_F(CarnivoreTest, HungerStatesOfTheThreeKinds) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 2, 17));
  CFish* kinds[] = {static_cast<CFish*>(Tank().spawnCarnivore(0)), static_cast<CFish*>(Tank().spawnUltravore(0)),
                    static_cast<CFish*>(Tank().spawnBeetlemuncher(0))};
  struct Case {
    i16 hunger;
    i32 carnivore, muncher;
  };
  // The pairs 1251 and 1250, 751 and 750, and 1 and 0 sit on either side of a limit. State 5
  // stands at both ends: at 0, and above the top threshold, which is 3250 for the carnivore but
  // 2500 for the muncher. So 2600 is state 2 for the one and 5 for the other.
  const Case cases[] = {{3300, 5, 5}, {3250, 2, 5}, {2600, 2, 5}, {2500, 2, 2}, {1251, 2, 2},
                        {1250, 3, 3}, {751, 3, 3},  {750, 4, 4},  {1, 4, 4},    {0, 5, 5}};
  for (const Case& c : cases) {
    for (CFish* fish : kinds) {
      fish->setHunger(c.hunger);
      // The ultravore has the carnivore's limits; only the beetlemuncher needs its own column.
      const i32 expected = fish->getCreatureKind() == CREATURE_BEETLEMUNCHER ? c.muncher : c.carnivore;
      EXPECT_EQ(fish->getHungerState(), expected) << c.hunger << " kind " << fish->getCreatureKind();
    }
  }
  // Levels outside the range, above or below, answer a threshold of 0.
  EXPECT_EQ(kinds[0]->getHungerThreshold(6), 0);
  EXPECT_EQ(kinds[2]->getHungerThreshold(-1), 0);
}

}  // namespace
