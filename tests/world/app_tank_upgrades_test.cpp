// The tank's own rules: each level the shop sells rises by its steps to its last and no further, and the
// tank counts what it adopts and counts it out again when it dies or goes.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/app_object_alien.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_missile.h"
#include "tests/world/app_world_stand.h"

namespace {

// Adds nothing to the stand and only gives these tests their group name; each test gets its own
// WorldStand, so its own attached tank, recording door and default profile.
class TankRules : public WorldStand {};

TEST_F(TankRules, EachUpgradeRisesByItsStepsToItsLast) {
  struct Case {
    const char* name;
    i32 kind;
    // A plain function pointer, so the lambdas below can capture nothing and the tank is handed in
    // at each call.
    i32 (*level)(const CTank& tank);
    std::vector<i32> levels;  // from the reset, then after each purchase
  } cases[] = {
      {"the food's quality, to the best in two", HUD_FOOD_QUALITY, [](const CTank& t) { return static_cast<i32>(t.foodQuality()); },
       {1, 2, 4}},
      {"the food count", HUD_FOOD_COUNT, [](const CTank& t) { return static_cast<i32>(t.foodCount()); },
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"the weapon", HUD_WEAPON, [](const CTank& t) { return static_cast<i32>(t.weapon()); },
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"the egg", HUD_EGG, [](const CTank& t) { return static_cast<i32>(t.eggPieces()); }, {0, 1, 2, 3}},
      {"the potion", HUD_POTION, [](const CTank& t) { return static_cast<i32>(t.potion()); }, {0, 1}},
  };
  for (const Case& c : cases) {
    // One tank serves all the rows, so it is attached again before each; the first entry of a
    // row's levels is the value read right after this.
    Tank().attach();
    std::vector<i32> seen = {c.level(Tank())};
    bool last = false;
    for (size_t step = 1; step < c.levels.size(); ++step) {
      EXPECT_FALSE(Tank().upgradeFull(c.kind)) << c.name;
      last = Tank().buyUpgrade(c.kind);
      seen.push_back(c.level(Tank()));
      // A purchase answers true only when it reaches the last level. With levels 1, 2, 4 the size
      // is 3: step 1 gives 2 == 3, so false, and step 2 gives 3 == 3, so true.
      EXPECT_EQ(last, step + 1 == c.levels.size()) << c.name << " at step " << step;
    }
    EXPECT_EQ(seen, c.levels) << c.name;
    EXPECT_TRUE(Tank().upgradeFull(c.kind)) << c.name;
    // False is also the answer to an ordinary step that was bought, so it proves no refusal by
    // itself; the level is compared once more below.
    EXPECT_FALSE(Tank().buyUpgrade(c.kind)) << c.name << ": nothing past the last";
    EXPECT_EQ(c.level(Tank()), c.levels.back()) << c.name;
  }
  // For kinds without an upgrade entry, not full does not mean that one can be bought: both
  // answers are false.
  for (i32 kind : {HUD_GUPPY, HUD_RANDOM_PET, HUD_EMPTY}) {
    EXPECT_EQ(CTank::upgradeOf(kind), nullptr) << kind;
    EXPECT_FALSE(Tank().buyUpgrade(kind)) << kind;
    EXPECT_FALSE(Tank().upgradeFull(kind)) << kind;
  }
}

TEST_F(TankRules, WhatTheTankAdoptsIsCountedInAndWhatDiesOrGoesOut) {
  // The counts are compared as a whole, so the braces in the expectations follow this field order.
  struct Counts {
    i16 fish, starcatchers, pellets, missiles, pets, leaders, aliens, gluttons;
    bool operator==(const Counts&) const = default;
  };
  auto counts = [this] {
    return Counts{Tank().fishCount(),     Tank().starcatcherCount(), Tank().pelletCount(),
                  Tank().missileCount(),  Tank().petCount(),         Tank().petCountOf(PET_LEADER),
                  Tank().alienCount(),    Tank().alienCountOf(ALIEN_GLUTTON)};
  };
  // Beyond the first level, where an emptied tank gets a guppy.
  TankPeer::tankIndex(Tank()) = 1;
  auto* guppy = static_cast<CFish*>(Tank().spawnGuppy(1, 0, 4000, 4000));
  auto* starcatcher = static_cast<CFish*>(Tank().spawnStarcatcher(0));
  // Two pellets go in but one is counted: this one, whose removal further down takes the count
  // from 1 to 0.
  CBase* pellet = Tank().dropFood(FOOD_QUALITY_1, 4000, 3000);
  ASSERT_NE(Tank().addFood(4000, 3000, 1), nullptr);
  CBase* leader = Tank().spawnPet(PET_LEADER, 4000, 3000, 0);
  ASSERT_NE(Tank().spawnPet(PET_SEER, 4000, 3000, 0), nullptr);
  auto* glutton = static_cast<CAlien*>(Tank().spawnAlien(ALIEN_GLUTTON, 4000, 3000));
  ASSERT_NE(Tank().spawnAlien(ALIEN_SWIMMER, 4000, 3000), nullptr);
  // A pet's missile goes at once without an alien to aim at.
  auto* missile = static_cast<CMissile*>(Tank().spawnMissile(MISSILE_PET, 4000, 3000, -1, 1));
  ASSERT_TRUE(guppy && starcatcher && pellet && missile && leader && glutton);
  // One object can count twice: the starcatcher is also a fish (1 + 1 = 2), the leader also a pet,
  // the glutton also an alien.
  EXPECT_EQ(counts(), (Counts{2, 1, 1, 1, 2, 1, 2, 1})) << "a thrown pellet is not counted";

  // No update runs between these deaths and the next count, so the counters must fall within the
  // calls themselves.
  starcatcher->die(false);
  guppy->die(false);
  missile->explode();
  glutton->die(false);
  EXPECT_EQ(counts(), (Counts{0, 0, 1, 0, 2, 1, 1, 0})) << "the dead are counted out as they die";

  // These two are flagged, not killed, and an update runs before the counts are read. The leader
  // leaves both of its counters, pets going from 2 to 1 because the other pet stays.
  pellet->setRemove(1);
  leader->setRemove(1);
  Tank().update(1);
  EXPECT_EQ(counts(), (Counts{0, 0, 0, 0, 1, 0, 1, 0})) << "pellets and pets as they go";
}

}  // namespace
