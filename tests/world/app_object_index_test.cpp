// The tank's searches through its index answer as a walk over the whole list does, while objects join
// the list, are flagged and leave it, and links are set and cleared between the searches and in the
// middle of the objects' walk.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "game/world/app_alien_types.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_pets.h"
#include "game/world/app_object_tank.h"
#include "tests/world/app_world_pack_stand.h"
#include "tests/world/app_world_records.h"
#include "tests/world/app_tank_peer.h"

namespace {

// An empty mask too: it names no one array, and finds nothing.
constexpr u32 kCategories[] = {OBJECT_CREATURE, OBJECT_COIN, OBJECT_FOOD, OBJECT_MISSILE, 0};
constexpr u32 kKinds[] = {CREATURE_GUPPY, CREATURE_CARNIVORE, CREATURE_PET, CREATURE_ALIEN,
                          CREATURE_GUPPY | CREATURE_PET, 0};
// No category has this bit: a search with it in the mask walks every object.
constexpr u32 kNoCategory = 0x100;

// An object of no category that runs a check when its turn in the objects' walk comes.
class MidWalkCheck : public app_world::StillObject {
 public:
  explicit MidWalkCheck(std::function<void()> check) : m_check(std::move(check)) { reset(); }
  void update() override { m_check(); }

 private:
  std::function<void()> m_check;
};

class TankIndex : public PackWorldStand {
 protected:
  // The last object not flagged that holds the link, walking the list.
  CBase* WalkByLink(i32 id) const {
    CBase* found = nullptr;
    for (CBase* object : Objects()) {
      if (!object->isFlagged() && object->getLinkId() == id) found = object;
    }
    return found;
  }

  CBase* Find(u32 categories, u32 kinds, i32 x, i32 y) {
    return Tank().findObject(categories, kinds, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, x, y);
  }

  // Every search of one category and of one creature kind from a few points, and every id and link
  // the objects hold.
  void ExpectSameAsTheWalk() {
    const std::pair<i32, i32> points[] = {{-1, -1}, {40, 60}, {160, 120}, {300, 200}};
    for (const auto& [x, y] : points) {
      for (u32 category : kCategories) {
        EXPECT_EQ(Find(category, ~0u, x, y), Find(category | kNoCategory, ~0u, x, y)) << category << " at " << x << ", " << y;
      }
      for (u32 kind : kKinds) {
        EXPECT_EQ(Find(OBJECT_CREATURE, kind, x, y), Find(OBJECT_CREATURE | kNoCategory, kind, x, y)) << kind;
      }
    }
    for (CBase* object : Objects()) {
      for (i32 id : {object->getId(), object->getLinkId()}) EXPECT_EQ(Tank().findByLink(id), WalkByLink(id)) << id;
    }
  }

  i32 X(i32 screen) const { return App()->toWorldX(screen); }
  i32 Y(i32 screen) const { return App()->toWorldY(screen); }
};

TEST_F(TankIndex, SearchesAnswerAsTheWalkWhileTheListChanges) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  TankPeer::foodCount(Tank()) = 20;
  for (i32 n = 0; n < 4; ++n) ASSERT_NE(Tank().spawnGuppy(1 << (n % 3), 0, X(30 + n * 60), Y(60 + n * 30)), nullptr);
  ASSERT_NE(Tank().spawnCarnivore(0), nullptr);
  ASSERT_NE(Tank().spawnPet(PET_GUPPY_SHELTER, -1, -1, 0), nullptr);
  ASSERT_NE(Tank().dropFood(FOOD_QUALITY_1, X(100), Y(50)), nullptr);
  ASSERT_NE(Tank().spawnCoin(COIN_GOLD, COIN_SINKING, X(200), Y(80), -1), nullptr);
  ExpectSameAsTheWalk();

  // Joining after the searches began: an alien, a coin, a pellet and a missile that takes a fish as
  // its target.
  ASSERT_NE(Tank().spawnAlien(ALIEN_SWIMMER, X(200), Y(100)), nullptr);
  CBase* coin = Tank().spawnCoin(COIN_SILVER, COIN_SINKING, X(60), Y(120), -1);
  CBase* pellet = Tank().dropFood(FOOD_QUALITY_2, X(250), Y(70));
  CBase* missile = Tank().spawnMissile(MISSILE_HOMING, X(160), Y(60), -1, 1);
  ASSERT_TRUE(coin && pellet && missile);
  ExpectSameAsTheWalk();

  // Two objects holding one link: the later answers until it is flagged, then the earlier.
  CBase* guppy = Objects().front();
  guppy->setLinkId(coin->getId());
  pellet->setLinkId(coin->getId());
  ExpectSameAsTheWalk();
  pellet->setRemove(1);
  ExpectSameAsTheWalk();
  guppy->setLinkId(-1);
  ExpectSameAsTheWalk();
  // The frame's end takes the flagged pellet out of the list.
  RunFrames(1);
  ExpectSameAsTheWalk();

  // In the middle of the walk, after the earlier objects moved, ate, dropped coins and were flagged.
  i32 checks = 0;
  ASSERT_NE(Tank().adopt(new MidWalkCheck([&] {
              ExpectSameAsTheWalk();
              ++checks;
            })),
            nullptr);
  for (i32 n = 0; n < 3; ++n) ASSERT_NE(Tank().spawnGuppy(2, 0, X(50 + n * 80), Y(150)), nullptr);
  for (i32 frame = 0; frame < 200; ++frame) {
    if (frame % 20 == 0) {
      ASSERT_NE(Tank().dropFood(FOOD_QUALITY_1 << (frame % 3), X(40 + frame), Y(50)), nullptr);
      Tank().spawnMissile(MISSILE_HOMING, X(100 + frame / 2), Y(60), -1, static_cast<u8>(frame % 40 == 0));
      Tank().spawnCoin(COIN_SILVER, COIN_SINKING, X(300 - frame), Y(70), -1);
    }
    RunFrames(1);
    ExpectSameAsTheWalk();
    if (HasFailure()) break;
  }
  EXPECT_GT(checks, 0);
}

}  // namespace
