// Aliens in the real program: a wave's warning and arrival, the taps that kill each kind, shooters on
// the floor line, the Bilaterus's two deaths, missiles and the tank's missile count, and saved waves
// that play on exactly as the original did.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/qxf_audio.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_resource.h"
#include "game/world/app_object_alien_bilaterus.h"
#include "game/world/app_object_alien_seeker.h"
#include "game/world/app_object_alien_shooter.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_missile.h"
#include "platform/qx_system.h"
#include "tests/game/world/app_game_stand.h"
#include "tests/world/app_tank_peer.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_layout_names.h"
#include "app_text_names.h"

namespace {

class AlienPlay : public GameStand {
 protected:
  template <typename T>
  T* FirstAlien() const {
    for (CFish* creature : Objects<CFish>(OBJECT_CREATURE)) {
      if (creature->getCreatureKind() == CREATURE_ALIEN) {
        if (auto* alien = dynamic_cast<T*>(creature)) return alien;
      }
    }
    return nullptr;
  }
  // Runs frames until the alien has warped in (or a limit).
  void WaitUntilActive(const CAlien& alien) {
    for (i32 i = 0; i < 500 && alien.getWarpPhase() != ALIEN_ACTIVE; ++i) RunFrames(1);
  }
  void TapCentre(CBase& object) {
    Tap(static_cast<i16>(object.screenX() + object.getWidth() / 2),
        static_cast<i16>(object.screenY() + object.getHeight() / 2));
  }
  // Counts the tank's missiles, flagged ones included (the sweep has removed them after a frame).
  i32 MissilesInTank() const {
    i32 count = 0;
    PointerList& list = Tank().objects();
    PointerListNode* node = nullptr;
    for (list.begin(node); node != nullptr && PointerList::isNotEqual(node, list.end); node = node->next) {
      if (node->as<CBase>()->getCategory() == OBJECT_MISSILE) ++count;
    }
    return count;
  }
  std::vector<u8> GameRecord() { return WriteRecord(*Game()); }
};

TEST_F(AlienPlay, TheFirstWaveIsWarnedOfArrivesAndResetsTheTimer) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  EXPECT_GT(Tank().alienTimer(), 7400);
  TankPeer::alienTimer(Tank()) = 700;
  for (i32 i = 0; i < 1000 && Tank().waveFlags() == 0; ++i) RunFrames(1);
  EXPECT_EQ(Tank().waveFlags(), ALIEN_SWIMMER);  // tank 0 level 1 brings the first alien
  EXPECT_EQ(Tank().predictor().getCount(), 1);
  // The warning's hint stands above the tank, which waits under it until the player reads it.
  EXPECT_NE(TopFormId(), APP_FORM_GAME);
  Forms()->closeFormsAbove(APP_FORM_GAME, false);
  for (i32 i = 0; i < 1000 && Tank().alienCount() == 0; ++i) RunFrames(1);
  ASSERT_EQ(Tank().alienCount(), 1);
  EXPECT_EQ(Tank().alienTimer(), 7500);
  EXPECT_EQ(Tank().waveCount(), 1);
  CAlienSeeker* alien = FirstAlien<CAlienSeeker>();
  ASSERT_NE(alien, nullptr);
  EXPECT_EQ(alien->getHealth(), 200);
  EXPECT_EQ(App()->getAudio()->currentTrack(), 10);
  // The timer stands still while the alien lives.
  RunFrames(50);
  EXPECT_EQ(Tank().alienTimer(), 7500);
}

// With pet 0x200000 in the tank a wave that is due is called off when the draw of two is 0, outside
// the final tank: the timer starts again at 1587, the hint says so, the point predicted for it goes
// and no alien comes. Otherwise the wave comes.
TEST_F(AlienPlay, PetCharmCancelsAWaveOnAnEvenDrawOutsideTheFinalTank) {
  u32 seeds[2] = {};  // seeds whose first draw of two is 0 and 1
  for (u32 seed = 1; seeds[0] == 0 || seeds[1] == 0; ++seed) {
    QXSeedRandom(seed);
    seeds[QXRandom(2)] = seed;
  }
  struct Case {
    i8 tank;
    u32 draw;
    bool cancelled;
    i16 timer;
  };
  const Case cases[] = {{1, 0, true, 1587}, {1, 1, false, 7500}, {TANK_FINAL, 0, false, 750}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tank " << int(c.tank) << " draw " << c.draw);
    if (!first) Stop();
    first = false;
    ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 1));
    ASSERT_NE(Tank().spawnPet(0x200000, -1, -1, 0), nullptr);
    // The wave is chosen and warned of, one hundredth before it is due.
    TankPeer::alienTimer(Tank()) = TANK_WAVE_WARNING;
    Tank().updateAlienTimer(TANK_WAVE_WARNING - 1);
    ASSERT_NE(Tank().waveFlags(), 0);
    const i16 predicted = Tank().predictor().getCount();
    ASSERT_GT(predicted, 0);
    Tank().events().showMessage(-1, 0);
    TankPeer::tankIndex(Tank()) = c.tank;
    QXSeedRandom(seeds[c.draw]);
    Tank().updateAlienTimer(1);
    EXPECT_EQ(Tank().alienTimer(), c.timer);
    QXChar hint[EVENT_MESSAGE_CHARS + 1] = {};
    App()->getResources()->loadString(TEXT_HINT_WAVE_CANCELLED, hint, EVENT_MESSAGE_CHARS + 1);
    EXPECT_EQ(QXString(Tank().events().getMessage()) == QXString(hint), c.cancelled);
    if (c.cancelled) {
      EXPECT_EQ(Tank().predictor().getCount(), predicted - 1);
      EXPECT_EQ(Tank().alienCount(), 0);
    } else {
      EXPECT_GT(Tank().alienCount(), 0);
    }
  }
}

TEST_F(AlienPlay, TapsKillEachSeekerByItsHealthAndTheWeapon) {
  struct Case {
    i8 tank;
    i8 level;
    u32 type;
    i16 weapon;
    i32 taps;
  };
  // (weapon + 3) x 8 a tap: 24 at weapon 0, 104 at weapon 10.
  const Case cases[] = {{0, 1, ALIEN_SWIMMER, 0, 9}, {1, 0, ALIEN_SWIMMER, 0, 10}, {1, 1, ALIEN_HUNTER, 0, 22},
                        {1, 1, ALIEN_HUNTER, 10, 5}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tank " << int(c.tank) << " type " << c.type << " weapon " << c.weapon);
    if (!first) Stop();
    first = false;
    ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, c.tank, c.level));
    TankPeer::weapon(Tank()) = c.weapon;
    auto* alien = static_cast<CAlienSeeker*>(Tank().spawnAlien(c.type, WorldX(100), WorldY(100)));
    ASSERT_NE(alien, nullptr);
    const i32 id = alien->getId();
    WaitUntilActive(*alien);
    i32 taps = 0;
    while (Tank().alienCount() > 0 && taps < 40) {
      alien = static_cast<CAlienSeeker*>(Tank().findById(id));
      if (alien == nullptr || !alien->isAlive()) break;
      TapCentre(*alien);
      ++taps;
      RunFrames(15);  // past the hit cool-down
    }
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(Tank().alienCount(), 0);
    // Outside the final tank a dead alien leaves a sinking coin of the alien kind.
    bool coin = false;
    for (CBase* object : Objects<CBase>(OBJECT_COIN)) coin = coin || object != nullptr;
    EXPECT_TRUE(coin);
  }
}

TEST_F(AlienPlay, TheGluttonAndTheRagerKeepTheirOwnRules) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 2));
  auto* glutton = static_cast<CAlienSeeker*>(Tank().spawnAlien(ALIEN_GLUTTON, WorldX(60), WorldY(80)));
  auto* rager = static_cast<CAlienSeeker*>(Tank().spawnAlien(ALIEN_RAGER, WorldX(180), WorldY(80)));
  ASSERT_NE(glutton, nullptr);
  ASSERT_NE(rager, nullptr);
  WaitUntilActive(*glutton);
  WaitUntilActive(*rager);
  // Outside the final tank a tap neither pushes nor hurts the glutton.
  const i16 before = glutton->getHealth();
  TapCentre(*glutton);
  EXPECT_EQ(glutton->getHealth(), before);
  // Feeding it hurts it by the pellet's kind.
  TankPeer::foodCount(Tank()) = 9;
  auto* pellet = Tank().dropFood(8, glutton->getX(), glutton->getY());
  ASSERT_NE(pellet, nullptr);
  glutton->eat(pellet);
  EXPECT_EQ(glutton->getHealth(), before - 80);

  // A raging rager is healed by shots, up to twice its health.
  TankPeer::weapon(Tank()) = 10;
  if (!rager->isRaging()) rager->toggleRage();
  for (i32 i = 0; i < 120 && rager->isRaging(); ++i) {
    TapCentre(*rager);
    RunFrames(15);
  }
  EXPECT_EQ(rager->getHealth(), SEEKER_RAGE_HEAL_CAP);
}

TEST_F(AlienPlay, DamagedFiguresNeverLeaveTheFinalEnemyWithoutHealthOrTheBarDividingByZero) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, TANK_FINAL, 0));
  // A damaged profile's count of final-tank exits is held at 20: half health, never none.
  UserProfilePeer::finalTankExits(static_cast<CAppUserForm*>(FindForm(APP_FORM_USER))->profile()) = 200;
  auto* final = static_cast<CAlienSeeker*>(Tank().spawnAlien(ALIEN_FINAL, WorldX(100), WorldY(80)));
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->getHealth(), 10000);

  // A record whose maximum health is 0 draws an empty bar.
  WaitUntilActive(*final);
  std::vector<u8> saved = WriteRecord(*final);
  CQXFStateStream counter;
  final->CFish::serialise(counter);
  const size_t maxHealthAt = counter.position + 4 + 2;
  saved[maxHealthAt] = 0;
  saved[maxHealthAt + 1] = 0;
  ASSERT_EQ(ReadRecord(*final, saved), 0);
  EXPECT_EQ(final->getMaxHealth(), 0);
  App()->getGraphics()->invalidateAll();
  RunFrames(2);
}

TEST_F(AlienPlay, ShootersKeepToTheFloorAndFireOnlyAtATarget) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 3));
  auto* shooter = static_cast<CAlienShooter*>(Tank().spawnAlien(ALIEN_LAUNCHER, WorldX(100), WorldY(60)));
  ASSERT_NE(shooter, nullptr);
  const i32 floor = LayoutTable[LAYOUT_SWIM_FLOOR];
  // The sheltering pet is in the tank and no fish is left: nothing to shoot at, the timer waits at -48.
  TankPeer::petCountOf(Tank(), PET_GUPPY_SHELTER) = 1;
  for (CFish* fish : Objects<CFish>(OBJECT_CREATURE)) {
    if (fish->getCreatureKind() != CREATURE_ALIEN) fish->setRemove(1);
  }
  RunFrames(1);
  for (i32 i = 0; i < 300; ++i) {
    RunFrames(1);
    ASSERT_EQ(shooter->screenY() + shooter->getHeight(), floor) << "frame " << i;
  }
  EXPECT_EQ(shooter->getShotTimer(), -SHOOTER_WIND_UP);
  EXPECT_EQ(Tank().missileCount(), 0);
  // A guppy appears: the fan of three leaves in the next frame.
  ASSERT_NE(Tank().spawnGuppy(1, 0, WorldX(150), WorldY(100)), nullptr);
  RunFrames(1);
  // The fan leaves; one missile locks the only fish, the other two find none and vanish.
  EXPECT_GE(shooter->getShotTimer(), 350);
  EXPECT_EQ(Tank().missileCount(), 1);
  EXPECT_EQ(MissilesInTank(), 1);
}

TEST_F(AlienPlay, AThrowerThrowsAFullWindUpAfterItStarts) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 2, 3));
  for (i32 i = 0; i < 4; ++i) ASSERT_NE(Tank().spawnGuppy(1, 0, -1, -1), nullptr);
  auto* thrower = static_cast<CAlienShooter*>(Tank().spawnAlien(ALIEN_THROWER, WorldX(100), WorldY(60)));
  ASSERT_NE(thrower, nullptr);
  WaitUntilActive(*thrower);
  for (i32 i = 0; i < 1000 && thrower->getState() != FISH_STATE_EAT; ++i) RunFrames(1);
  ASSERT_EQ(thrower->getState(), static_cast<u32>(FISH_STATE_EAT));
  const u32 start = Now();
  for (i32 i = 0; i < 100 && Tank().missileCount() == 0; ++i) RunFrames(1);
  EXPECT_EQ(Tank().missileCount(), 2);
  // 48 hundredths of frame time, within one frame's step.
  EXPECT_GE(Now() - start, 480u - 200u);
  EXPECT_LE(Now() - start, 480u + 200u);
}

TEST_F(AlienPlay, TheBilaterusDiesTwiceAndASaveBetweenRestoresTheSameChain) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 1));
  auto* chain = static_cast<CAlienBilaterus*>(Tank().spawnAlien(ALIEN_BILATERUS, WorldX(100), WorldY(100)));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->boneCount(), BILATERUS_BONES);
  WaitUntilActive(*chain);
  chain->takeDamage(BILATERUS_HEALTH);
  EXPECT_TRUE(chain->hasLostEnd());
  EXPECT_EQ(chain->boneCount(), BILATERUS_BONES - 1);
  EXPECT_EQ(chain->getHealth(), BILATERUS_HEALTH);
  EXPECT_EQ(Tank().alienCount(), 1);

  const std::vector<u8> saved = WriteRecord(*chain);
  ASSERT_FALSE(saved.empty());
  CAlienBilaterus copy;
  copy.setParent(&Tank());
  ASSERT_EQ(ReadRecord(copy, saved), 0);
  EXPECT_EQ(WriteRecord(copy), saved);
  EXPECT_EQ(copy.boneCount(), BILATERUS_BONES - 1);
  EXPECT_TRUE(copy.hasLostEnd());

  chain->takeDamage(BILATERUS_HEALTH);
  EXPECT_EQ(Tank().alienCount(), 0);
  RunFrames(1);
  EXPECT_EQ(FirstAlien<CAlienBilaterus>(), nullptr);
}

TEST_F(AlienPlay, ADamagedChainRecordIsRefused) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 1));
  auto* chain = static_cast<CAlienBilaterus*>(Tank().spawnAlien(ALIEN_BILATERUS, WorldX(100), WorldY(100)));
  ASSERT_NE(chain, nullptr);
  std::vector<u8> saved = WriteRecord(*chain);
  ASSERT_FALSE(saved.empty());
  // The bone count follows the alien's own record; find it by writing a chain of a known count.
  const std::vector<u8> alienPart = [&] {
    CQXFStateStream counter;
    static_cast<CAlien*>(chain)->CAlien::serialise(counter);
    return std::vector<u8>(saved.begin(), saved.begin() + counter.position);
  }();
  const size_t countAt = alienPart.size();
  for (i16 count : {i16(0), i16(-1), i16(9)}) {
    SCOPED_TRACE(count);
    std::vector<u8> bad = saved;
    bad[countAt] = static_cast<u8>(static_cast<u16>(count) >> 8);
    bad[countAt + 1] = static_cast<u8>(count);
    CAlienBilaterus copy;
    copy.setParent(&Tank());
    EXPECT_NE(ReadRecord(copy, bad), 0);
  }
  // A record under the bone tag that names another class is refused, not taken as a bone.
  std::vector<u8> wrongTag = saved;
  const char missile[] = "objmiss\0\0";
  std::copy(missile, missile + 10, wrongTag.begin() + static_cast<long>(countAt + 2));
  CAlienBilaterus copy;
  copy.setParent(&Tank());
  EXPECT_NE(ReadRecord(copy, wrongTag), 0);
}

TEST_F(AlienPlay, TheMissileCountFollowsTheMissilesThroughALongFight) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 3));
  for (i32 i = 0; i < 4; ++i) ASSERT_NE(Tank().spawnGuppy(1, 0, -1, -1), nullptr);
  ASSERT_NE(Tank().spawnAlien(ALIEN_LAUNCHER, WorldX(60), WorldY(60)), nullptr);
  ASSERT_NE(Tank().spawnAlien(ALIEN_THROWER, WorldX(160), WorldY(60)), nullptr);
  i32 fired = 0;
  for (i32 frame = 0; frame < 3000; ++frame) {
    RunFrames(1);
    ASSERT_EQ(Tank().missileCount(), MissilesInTank()) << "frame " << frame;
    fired = std::max(fired, MissilesInTank());
    // Keep the shooters supplied with targets and knock some missiles back.
    if (frame % 200 == 0) Tank().spawnGuppy(1, 0, -1, -1);
    if (frame % 37 == 0) {
      for (CMissile* missile : Objects<CMissile>(OBJECT_MISSILE)) {
        TapCentre(*missile);
        break;
      }
    }
  }
  EXPECT_GT(fired, 0);
}

TEST_F(AlienPlay, ASaveInTheMiddleOfAWavePlaysOnTheSame) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 3, 4));
  for (i32 i = 0; i < 3; ++i) ASSERT_NE(Tank().spawnGuppy(2, 0, -1, -1), nullptr);
  for (u32 type : {ALIEN_SWIMMER, ALIEN_GLUTTON, ALIEN_RAGER, ALIEN_LAUNCHER, ALIEN_THROWER, ALIEN_BILATERUS}) {
    ASSERT_NE(Tank().spawnAlien(type, -1, -1), nullptr);
  }
  RunFrames(400);  // arrived, hunting and firing

  QXSeedRandom(77);
  const std::vector<u8> saved = GameRecord();
  ASSERT_FALSE(saved.empty());
  RunFrames(1000);
  const std::vector<u8> original = GameRecord();

  ASSERT_EQ(ReadRecord(*Game(), saved), 0);
  EXPECT_EQ(GameRecord(), saved);
  QXSeedRandom(77);
  RunFrames(1000);
  EXPECT_EQ(GameRecord(), original);
}

TEST_F(AlienPlay, ARestoredAlienSwimsOnWithoutTakingItsFirstStepForATurn) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  ASSERT_NE(Tank().spawnGuppy(2, 0, -1, -1), nullptr);
  ASSERT_NE(Tank().spawnAlien(ALIEN_SWIMMER, -1, -1), nullptr);
  CAlienSeeker* alien = FirstAlien<CAlienSeeker>();
  ASSERT_NE(alien, nullptr);
  WaitUntilActive(*alien);
  // On its way, not about to turn.
  for (i32 i = 0; i < 500 && (alien->getState() != FISH_STATE_SWIM || alien->getVx() == 0); ++i) RunFrames(1);
  ASSERT_NE(alien->getVx(), 0);

  QXSeedRandom(5);
  const std::vector<u8> saved = GameRecord();
  RunFrames(1);
  const std::vector<u8> original = GameRecord();
  ASSERT_EQ(ReadRecord(*Game(), saved), 0);
  QXSeedRandom(5);
  RunFrames(1);
  EXPECT_EQ(FirstAlien<CAlienSeeker>()->getState(), FISH_STATE_SWIM);
  EXPECT_EQ(GameRecord(), original);
}

}  // namespace
