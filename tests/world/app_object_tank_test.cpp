// The tank on a running level of the world on the asset pack: its start, its saved record, its searches
// and its pets as it sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_tag_factory.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_guppy.h"
#include "platform/qx_system.h"
#include "tests/world/app_world_pack_stand.h"
#include "tests/world/app_tank_peer.h"
#include "app_layout_names.h"

namespace {

class TankGame : public PackWorldStand {};

TEST_F(TankGame, StartsALevelWithItsGuppiesMoneyAndAlienTimer) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  EXPECT_EQ(Tank().tankIndex(), 0);
  EXPECT_EQ(Tank().level(), 1);
  EXPECT_EQ(CountCategory(OBJECT_CREATURE), 2u);
  EXPECT_EQ(Tank().fishCount(), 2);
  EXPECT_EQ(Tank().cash().getValue(), 200);
  EXPECT_LE(Tank().alienTimer(), 7500);
  EXPECT_GT(Tank().alienTimer(), 7000);
  for (CBase* object : Objects()) EXPECT_EQ(static_cast<CGuppy*>(object)->getGrowth(), 2);
}

TEST_F(TankGame, FirstLevelHasNoAliensAndOtherModesPlayLevelFour) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 0), 0);
  EXPECT_EQ(Tank().alienTimer(), -1);
  Stop();
  ASSERT_EQ(StartGame(GAME_MODE_TIME_TRIAL, 1, 2), 0);
  EXPECT_EQ(Tank().level(), 4);
  EXPECT_GT(Tank().timer().getTime(), 59000);
  EXPECT_LE(Tank().timer().getTime(), 60000);
}

TEST_F(TankGame, RestoredGameContinuesAsTheOriginal) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 1, 0), 0);
  RunFrames(100);
  const std::vector<u8> record = SaveTank();
  QXSeedRandom(77);
  const std::vector<u64> original = TraceTank(1000);
  ASSERT_EQ(RestoreTank(record), QX_OK);
  QXSeedRandom(77);
  const std::vector<u64> restored = TraceTank(1000);
  const auto diverged = std::mismatch(original.begin(), original.end(), restored.begin());
  EXPECT_EQ(diverged.first, original.end()) << "first different frame " << diverged.first - original.begin();
}

// The tank's own record pinned byte for byte, each field holding a value of its own, so that two fields
// that change places in the record show. After a deliberate change of the record, the hex this test's
// failure prints is the record to keep.
TEST_F(TankGame, ItsOwnRecordKeepsItsFieldsInOrder) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 1), 0);
  std::apply([](auto&... field) {
    int value = 0;
    ((field = static_cast<std::remove_reference_t<decltype(field)>>(++value)), ...);
  }, TankPeer::savedFields(Tank()));
  const std::vector<u8> record =
      app_world::WriteRecordBy([&](CQXFStateStream& s) { return TankPeer::serialiseFields(Tank(), s); });
  EXPECT_EQ(app_world::RecordHex(record),
            "010200030004000500000006000000070000000800000009000a000b000c0d000e000f00100018001100120013001a0019001b00"
            "1c001d0014001e001500160017");
}

TEST_F(TankGame, EmptyTankRecordReadsBackEmpty) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 2, 3), 0);
  Tank().clearObjects();
  const std::vector<u8> record = SaveTank();
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(record[1], 0);
  ASSERT_EQ(RestoreTank(record), QX_OK);
  EXPECT_EQ(Tank().objects().count, 0u);
}

TEST_F(TankGame, DamagedRecordsFailCleanly) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 1, 1), 0);
  RunFrames(20);
  const std::vector<u8> good = SaveTank();
  ASSERT_GT(good.size(), 12u);
  // Every cut of the record fails with a status.
  for (size_t size = 0; size < good.size(); size += 3) {
    EXPECT_NE(RestoreTank(std::vector<u8>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))), QX_OK)
        << size;
  }
  // A tag the registry does not hold, one of a class that is no tank object, and one that fills all ten
  // bytes without its terminator.
  for (const char* tag : {"objnone\0\0", "frmuser\0\0", "objguppyXY"}) {
    std::vector<u8> bytes = good;
    std::memcpy(bytes.data() + 2, tag, QXF_TAG_SIZE);
    EXPECT_EQ(RestoreTank(bytes), QX_ERR_GENERAL) << tag;
  }
  ASSERT_EQ(RestoreTank(good), QX_OK);
}

TEST_F(TankGame, TankIndexOrLevelOutOfRangeIsRefused) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 1, 1), 0);
  Tank().clearObjects();
  const std::vector<u8> good = SaveTank();
  for (size_t at : {2u, 3u}) {
    for (u8 value : {u8{5}, u8{0x80}, u8{0xFF}}) {
      std::vector<u8> bytes = good;
      bytes[at] = value;
      EXPECT_EQ(RestoreTank(bytes), QX_ERR_RECORD) << at << " " << int{value};
      EXPECT_EQ(Tank().tankIndex(), 0);
      EXPECT_EQ(Tank().level(), 0);
    }
  }
}

TEST_F(TankGame, SearchesPickTheSmallestProductAndTheEarlierOnATie) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  Tank().clearObjects();
  CBase* far = Tank().spawnGuppy(1, 0, App()->toWorldX(10), App()->toWorldY(100));
  CBase* near = Tank().spawnGuppy(1, 0, App()->toWorldX(150), App()->toWorldY(150));
  CBase* twin = Tank().spawnGuppy(1, 0, App()->toWorldX(150), App()->toWorldY(150));
  ASSERT_TRUE(far && near && twin);
  const i32 cx = near->screenX() + near->getWidth() / 2 + 30;
  const i32 cy = near->screenY() + near->getHeight() / 2 + 30;
  EXPECT_EQ(Tank().findObject(OBJECT_CREATURE, CREATURE_GUPPY, 0xFF, 0, 0, 0, 0, 0, cx, cy), near);
  // Level with the point: a score of 0 wins however far away.
  const i32 levelY = far->screenY() + far->getHeight() / 2;
  EXPECT_EQ(Tank().findObject(OBJECT_CREATURE, CREATURE_GUPPY, 0xFF, 0, 0, 0, 0, 0, cx, levelY), far);
  EXPECT_EQ(Tank().findObject(OBJECT_CREATURE, CREATURE_GUPPY, 0xFF, 0, 0, 0, 0, 0, -1, -1), far);
  // The target search takes the largest product, and skips fish something already holds.
  EXPECT_EQ(Tank().findTargetFish(cx, cy), far);
  far->setLinkId(99);
  EXPECT_EQ(Tank().findTargetFish(cx, cy), near);
  near->setLinkId(99);
  EXPECT_EQ(Tank().findByLink(99), near);
  near->setRemove(1);
  EXPECT_EQ(Tank().findByLink(99), far);
  EXPECT_EQ(Tank().findObject(OBJECT_CREATURE, CREATURE_GUPPY, 0xFF, 0, 0, 0, 0, 0, cx, cy), twin);
}

TEST_F(TankGame, FlyingCoinsAreNeverFound) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  auto* coin = static_cast<CCoin*>(Tank().spawnCoin(COIN_SILVER, COIN_SINKING, App()->toWorldX(100), App()->toWorldY(100), -1));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(Tank().findObject(OBJECT_COIN, 0, 0, 0, 0, 0, 0xFFFF, 0, -1, -1), coin);
  coin->setMotion(COIN_COLLECTED);
  EXPECT_EQ(Tank().findObject(OBJECT_COIN, 0, 0, 0, 0, 0, 0xFFFF, 0, -1, -1), nullptr);
}

TEST_F(TankGame, GuppiesTurnToCoinsOnceEach) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  Tank().clearObjects();
  TankPeer::fishCount(Tank()) = 0;
  CBase* live = Tank().spawnGuppy(1, 0, -1, -1);
  CBase* flagged = Tank().spawnGuppy(1, 0, -1, -1);
  CBase* dead = Tank().spawnGuppy(1, 0, -1, -1);
  ASSERT_TRUE(live && flagged && dead);
  dead->die(false);
  flagged->setRemove(1);
  const i16 fishBefore = Tank().fishCount();
  Tank().turnGuppiesToCoins();
  EXPECT_EQ(CountCategory(OBJECT_COIN), 1u);
  EXPECT_EQ(Tank().fishCount(), fishBefore - 1);
}

// The free guppy comes after the objects' walk and is drawn before it first moves, under the alert
// that tells of it: it must already stand in the tank, not above its top line over the shop bar.
TEST_F(TankGame, TheFreeGuppyOfAnEmptyFirstLevelStartsItsDropInsideTheTank) {
  ASSERT_EQ(StartGame(GAME_MODE_ADVENTURE, 0, 0), 0);
  Tank().clearObjects();
  TankPeer::fishCount(Tank()) = 0;
  RunFrames(1);
  ASSERT_EQ(CountCategory(OBJECT_CREATURE), 1u);
  auto* guppy = static_cast<CFish*>(Objects().front());
  EXPECT_TRUE(guppy->isDroppingIn());
  EXPECT_EQ(guppy->screenY(), LayoutTable[LAYOUT_SWIM_TOP]) << "on the tank's top line";
}

// A pet as the tank sees one: a creature of kind 256 with its id and Zadezi's flag.
class StandInPet : public CFish {
 public:
  StandInPet(u32 id, bool presto) : m_id(id), m_presto(presto) {}
  void eat(CBase*) override {}
  i16 getHungerThreshold(i32) override { return 0; }
  i32 getHungerState() override { return 0; }
  CBase* findTarget(i32, i32) override { return nullptr; }
  u32 getPetId() override { return m_id; }
  bool isPresto() override { return m_presto; }
  void setAnimState(i32) override {}
  void update() override {}

 private:
  u32 m_id;
  bool m_presto;
};

TEST_F(TankGame, PetsAreFoundByIdAndAFlaggedZadeziIsNotTransformedAgain) {
  ASSERT_EQ(StartGame(GAME_MODE_SANDBOX, 0, 0), 0);
  auto* presto = new StandInPet(0x100, true);
  auto* pet = new StandInPet(4096, false);
  for (StandInPet* made : std::vector<StandInPet*>{presto, pet}) {
    made->setParent(&Tank());
    made->initFish(CREATURE_PET, 0);
    ASSERT_EQ(Tank().adopt(made), made);
  }
  EXPECT_EQ(Tank().findPresto(), presto);
  EXPECT_EQ(Tank().findPetById(0x80000), presto);
  EXPECT_EQ(Tank().findPetById(0x100), nullptr);
  EXPECT_EQ(Tank().findPetById(4096), pet);
  presto->setRemove(1);
  pet->setRemove(1);
  EXPECT_EQ(Tank().findPresto(), nullptr);
  EXPECT_EQ(Tank().findPetById(4096), pet);  // flagged pets still answer by id
  const i16 pets = Tank().petCount();
  RunFrames(1);
  EXPECT_EQ(Tank().petCount(), pets - 2);
  EXPECT_EQ(Tank().petCountOf(PET_LEADER), 0);
}

// The level is over while the bonus round runs: Enter and the digits go to it, never to the tank.

}  // namespace
