// The 24 pets on a running level of the world on the asset pack: each one's trade from a table of cases, Zadezi's
// changes of form with the tank's counters against a recount, pets saved and restored in every state,
// the sandbox keys and the shop's random pet.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "framework/qxf_events.h"
#include "host/headless/headless_hooks.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_object_pet_creator.h"
#include "game/world/app_object_pet_seeker.h"
#include "game/world/app_object_pet_tappable.h"
#include "game/world/app_object_pet_universal.h"
#include "tests/world/app_world_pack_stand.h"
#include "tests/world/app_tank_peer.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_anim_names.h"

namespace {

class PetTest : public PackWorldStand {
 public:
  using PackWorldStand::Tank;
  void Frames(u32 count) { RunFrames(count); }
  using PackWorldStand::WorldX;
  using PackWorldStand::WorldY;
  template <typename T>
  std::vector<T*> Live(u32 category) const {
    return Objects<T>(category);
  }
  // A level of tank 1 with no wave coming for a long while.
  bool OpenCalm(u32 mode = GAME_MODE_ADVENTURE, u32 seed = 7) {
    // Every pet's case runs in one program, longer than a run's usual limit.
    HostHeadlessSetTimeLimit(4 * 60 * 60 * 1000);
    if (!OpenGame(mode, 1, 1, seed)) return false;
    TankPeer::alienTimer(Tank()) = 30000;
    // Past the level's first frames, so that every later frame steps the tank.
    return RunUntil([this] { return Tank().elapsedTime() > 0; }, 100);
  }
  // The same level started again in the open game (no screen stands above the world to close first).
  void Restart() {
    RunFrames(1);
    Tank().init(1, 1);
    TankPeer::alienTimer(Tank()) = 30000;
    RunFrames(1);
  }
  CPet* Spawn(u32 id, i32 x = -1, i32 y = -1) { return static_cast<CPet*>(Tank().spawnPet(id, x, y, 0)); }
  std::vector<CGuppy*> Guppies() {
    std::vector<CGuppy*> guppies;
    for (CFish* fish : Objects<CFish>(OBJECT_CREATURE)) {
      if (fish->getCreatureKind() == CREATURE_GUPPY) guppies.push_back(static_cast<CGuppy*>(fish));
    }
    return guppies;
  }
  // Frames of play with the guppies kept fed.
  void Play(i32 frames) { RunUntil([] { return false; }, frames); }
  // Runs frames until the condition holds, at most the limit; whether it held. The living guppies are
  // kept fed, so that a long case does not end in the level's loss.
  bool RunUntil(const std::function<bool()>& done, i32 limit, bool feed = true) {
    for (i32 i = 0; i < limit; ++i) {
      if (done()) return true;
      if (feed) {
        for (CGuppy* guppy : Guppies()) {
          if (guppy->getHungerState() < 4) guppy->setHunger(3000);
        }
      }
      RunFrames(1);
    }
    return done();
  }
  template <typename T>
  T* Find(u32 category, const std::function<bool(T*)>& match) {
    for (T* object : Live<T>(category)) {
      if (match(object)) return object;
    }
    return nullptr;
  }
  CCoin* CoinOfKind(u32 kind) {
    return Find<CCoin>(OBJECT_COIN, [kind](CCoin* coin) { return coin->getCoinKind() == kind; });
  }
  CAlien* Alien(u32 type, i32 x, i32 y) {
    auto* alien = static_cast<CAlien*>(Tank().spawnAlien(type, x, y));
    if (alien == nullptr) return nullptr;
    // A fighter pet may kill it while it warps in.
    auto alive = [this, alien] {
      for (CFish* creature : Live<CFish>(OBJECT_CREATURE)) {
        if (creature == alien) return true;
      }
      return false;
    };
    RunUntil([&] { return !alive() || alien->getWarpPhase() == ALIEN_ACTIVE; }, 600);
    return alive() ? alien : nullptr;
  }
  // The tank's counters against a count of its live objects.
  void ExpectCountsMatch() {
    i16 pets = 0, shelters = 0, slow = 0, leaders = 0, seers = 0, charms = 0, fish = 0;
    for (CFish* creature : Objects<CFish>(OBJECT_CREATURE)) {
      const u32 kind = creature->getCreatureKind();
      if (kind != CREATURE_PET) {
        if (kind != CREATURE_ALIEN && creature->getHungerState() != 5) ++fish;
        continue;
      }
      ++pets;
      const u32 id = creature->getPetId();
      shelters += id == PET_GUPPY_SHELTER;
      slow += id == PET_SLOW_COINS;
      leaders += id == PET_LEADER;
      seers += id == PET_SEER;
      charms += id == PET_CHARM;
    }
    EXPECT_EQ(Tank().petCount(), pets);
    EXPECT_EQ(Tank().petCountOf(PET_GUPPY_SHELTER), shelters);
    EXPECT_EQ(Tank().petCountOf(PET_SLOW_COINS), slow);
    EXPECT_EQ(Tank().petCountOf(PET_LEADER), leaders);
    EXPECT_EQ(Tank().petCountOf(PET_SEER), seers);
    EXPECT_EQ(Tank().petCountOf(PET_CHARM), charms);
    EXPECT_EQ(Tank().fishCount(), fish);
  }
};

// Each pet's trade: a set-up on a calm level of tank 1, then frames until what the pet does is seen.
struct TradeCase {
  u32 id;
  const char* trade;
  i32 frames;
  std::function<void(PetTest&, CPet&)> setup;
  std::function<bool(PetTest&, CPet&)> done;
};

class PetTrade : public PetTest {};

// Moves the object so that its centre lies on the pet's, and has the pet look for its target now.
void CentreOnPet(PetTest& t, CBase& object, CPet& pet) {
  const i32 x = pet.screenX() + pet.getWidth() / 2 - object.getWidth() / 2;
  const i32 y = pet.screenY() + pet.getHeight() / 2 - object.getHeight() / 2;
  object.setPosition(t.WorldX(x), t.WorldY(y));
  pet.setBehaviourTimer(0);
}

// A coin held still where the pet is.
void CoinAtPet(PetTest& t, CPet& pet, u32 kind) {
  CBase* coin = t.Tank().spawnCoin(kind, COIN_HELD, pet.getX(), pet.getY(), -1);
  if (coin != nullptr) CentreOnPet(t, *coin, pet);
}

// An alien over the pet, arrived.
void AlienAtPet(PetTest& t, CPet& pet, u32 type) { t.Alien(type, pet.getX(), pet.getY()); }

bool AlienHurt(PetTest& t) {
  CFish* found = t.Find<CFish>(OBJECT_CREATURE, [](CFish* a) { return a->getCreatureKind() == CREATURE_ALIEN; });
  auto* alien = static_cast<CAlien*>(found);
  return alien == nullptr || alien->getHealth() < alien->getMaxHealth();
}

bool CoinFlying(PetTest& t, u32 kind) {
  for (CCoin* coin : t.Live<CCoin>(OBJECT_COIN)) {
    if (coin->getCoinKind() == kind && coin->getMotion() == COIN_COLLECTED) return true;
  }
  return false;
}

const TradeCase kTrades[] = {
    {PET_FLOOR_COLLECTOR, "collects a coin on the floor", 1500,
     [](PetTest& t, CPet& p) { CoinAtPet(t, p, COIN_GOLD); }, [](PetTest& t, CPet&) { return CoinFlying(t, COIN_GOLD); }},
    {PET_CHEST_HOLDER, "holds out a chest", 20,
     [](PetTest&, CPet& p) { static_cast<CPetCreator&>(p).setCreateTimer(272); },
     [](PetTest& t, CPet& p) {
       CCoin* chest = t.CoinOfKind(COIN_CHEST);
       return chest != nullptr && chest->getMotion() == COIN_HELD && chest->getLinkId() == p.getId();
     }},
    {PET_RAMMER, "rams an alien", 1500, [](PetTest& t, CPet& p) { AlienAtPet(t, p, ALIEN_SWIMMER); },
     [](PetTest& t, CPet&) { return AlienHurt(t); }},
    {PET_GUPPY_MOTHER, "gives birth to a guppy", 20,
     [](PetTest&, CPet& p) { static_cast<CPetCreator&>(p).setCreateTimer(2); },
     [](PetTest& t, CPet&) { return t.Guppies().size() == 3; }},
    {PET_FEEDER, "drops food for a very hungry guppy", 20,
     [](PetTest& t, CPet& p) {
       t.Guppies().at(0)->setHunger(700);
       static_cast<CPetCreator&>(p).setCreateTimer(1);
     },
     [](PetTest& t, CPet&) {
       return t.Find<CFood>(OBJECT_FOOD, [](CFood* food) { return food->isThrown(); }) != nullptr;
     }},
    {PET_SWIM_COLLECTOR, "collects a coin", 1500, [](PetTest& t, CPet& p) { CoinAtPet(t, p, COIN_SILVER); },
     [](PetTest& t, CPet&) { return CoinFlying(t, COIN_SILVER); }},
    {PET_GOLD_MAKER, "drops a gold coin", 20,
     [](PetTest&, CPet& p) { static_cast<CPetCreator&>(p).setCreateTimer(2); },
     [](PetTest& t, CPet&) { return t.CoinOfKind(COIN_GOLD) != nullptr; }},
    {PET_STRIKER, "strikes an alien above it", 1500, [](PetTest& t, CPet& p) { AlienAtPet(t, p, ALIEN_SWIMMER); },
     [](PetTest& t, CPet&) { return AlienHurt(t); }},
    {PET_BOOSTER, "raises the coin boost", 20,
     [](PetTest&, CPet& p) { static_cast<CPetUniversal&>(p).setActionTimer(252); },
     [](PetTest& t, CPet&) { return t.Tank().coinBoost() == 1; }},
    {PET_GUPPY_SHELTER, "shelters the small guppies", 1500,
     [](PetTest& t, CPet& p) { AlienAtPet(t, p, ALIEN_GLUTTON); },
     [](PetTest& t, CPet& p) {
       const auto guppies = t.Guppies();
       bool hidden = true;
       for (CGuppy* guppy : guppies) hidden = hidden && guppy->isHidden();
       return hidden && static_cast<CPetUniversal&>(p).getShelterMode() == 2 && !t.Tank().hasShooterTarget();
     }},
    {PET_SLOW_COINS, "slows the coins", 1, [](PetTest&, CPet&) {},
     [](PetTest& t, CPet&) { return t.Tank().petCountOf(PET_SLOW_COINS) == 1; }},
    {PET_KILLER_COIN_MAKER, "drops a kind-64 coin", 20,
     [](PetTest&, CPet& p) { static_cast<CPetCreator&>(p).setCreateTimer(2); },
     [](PetTest& t, CPet&) { return t.CoinOfKind(COIN_KILLER) != nullptr; }},
    {PET_LEADER, "flees the alien", 600, [](PetTest& t, CPet& p) { AlienAtPet(t, p, ALIEN_GLUTTON); },
     [](PetTest&, CPet& p) {
       return p.getHungerState() == 3 && (p.getTargetVx() == 1536 || p.getTargetVx() == -1536) &&
              (p.getTargetVy() == 1536 || p.getTargetVy() == -1536);
     }},
    {PET_SEER, "opens the shop early", 400, [](PetTest&, CPet&) {},
     [](PetTest& t, CPet& p) {
       return static_cast<CPetUniversal&>(p).getActionTimer() == -1 && t.Tank().petCountOf(PET_SEER) == 1;
     }},
    {PET_FLINGER, "flings a guppy upward", 1500,
     [](PetTest& t, CPet& p) {
       CGuppy* guppy = t.Guppies().at(0);
       CentreOnPet(t, *guppy, p);
       guppy->setVelocity(0, 0);
       guppy->setTargetVelocity(0, 0);
       guppy->setBehaviourTimer(1000);
     },
     [](PetTest& t, CPet&) {
       for (CGuppy* guppy : t.Guppies()) {
         if (guppy->getVy() < -3000) return true;
       }
       return false;
     }},
    {PET_BOUNCER, "bounces a coin back up", 1500, [](PetTest& t, CPet& p) { CoinAtPet(t, p, COIN_SILVER); },
     [](PetTest& t, CPet&) {
       CCoin* coin = t.CoinOfKind(COIN_SILVER);
       return coin != nullptr && coin->getMotion() == COIN_THROWN_UP;
     }},
    {PET_COIN_CHANGER, "turns the guppies into coins", 5,
     [](PetTest& t, CPet& p) {
       auto& pet = static_cast<CPetTappable&>(p);
       pet.setReadyTimer(1);
       t.Frames(1);
       for (int i = 0; i < 3; ++i) pet.onTapped();
     },
     [](PetTest& t, CPet&) { return t.CoinOfKind(COIN_DIAMOND) != nullptr && t.Tank().fishCount() == 1; }},
    {PET_BRUTE, "hurts an alien", 1500, [](PetTest& t, CPet& p) { AlienAtPet(t, p, ALIEN_SWIMMER); },
     [](PetTest& t, CPet&) { return AlienHurt(t); }},
    {PET_REVIVER, "brings a dead guppy back", 1500,
     [](PetTest& t, CPet& p) {
       CGuppy* guppy = t.Guppies().at(0);
       CentreOnPet(t, *guppy, p);
       guppy->die(false);
     },
     [](PetTest& t, CPet&) { return t.Tank().fishCount() == 2 && t.Guppies().at(0)->getHungerState() != 5; }},
    {PET_PRESTO, "is Zadezi in its own form", 1, [](PetTest&, CPet&) {},
     [](PetTest& t, CPet& p) { return p.isPresto() && t.Tank().findPresto() == &p; }},
    {PET_PELLET_EATER, "eats a pellet", 1500,
     [](PetTest& t, CPet& p) {
       p.setHunger(1);
       CBase* pellet = t.Tank().dropFood(1, p.getX(), p.getY());
       if (pellet != nullptr) CentreOnPet(t, *pellet, p);
     },
     [](PetTest&, CPet& p) { return static_cast<CPetSeeker&>(p).getMeals() == 2; }},
    {PET_CHARM, "drops a pet-maker coin", 20,
     [](PetTest&, CPet& p) { static_cast<CPetCreator&>(p).setCreateTimer(2); },
     [](PetTest& t, CPet&) { return t.CoinOfKind(COIN_PET_MAKER) != nullptr; }},
    {PET_GUNNER, "fires a missile at the alien", 600,
     [](PetTest& t, CPet& p) {
       t.Alien(ALIEN_SWIMMER, t.WorldX(40), t.WorldY(60));
       static_cast<CPetCreator&>(p).setCreateTimer(2);
     },
     [](PetTest& t, CPet& p) { return t.Tank().findByLink(p.getId()) != nullptr && t.Tank().missileCount() == 1; }},
    {PET_ARM, "shoots out its arm and draws it back", 300,
     [](PetTest&, CPet& p) { p.onTapped(); },
     [](PetTest&, CPet& p) {
       auto& pet = static_cast<CPetTappable&>(p);
       return pet.getArmPhase() == 0 && pet.getUses() == 1;
     }},
};

// The rows stand in bit order, and their classes and flags give the masks the tank, the spawner and the
// fish have always asked.
TEST(PetRows, StandInBitOrderAndGiveEachClassAndFlagItsPets) {
  for (i32 i = 0; i < PET_KINDS; ++i) EXPECT_EQ(PET_ROWS[i].id, 1u << i) << "row " << i;
  const std::pair<PetClass, u32> classes[] = {{PET_CLASS_CREATOR, 0x60085A},
                                              {PET_CLASS_UNIVERSAL, 0x3700},
                                              {PET_CLASS_TAPPABLE, 0x890000},
                                              {PET_CLASS_SEEKER, 0x16C0A5}};
  for (const auto& [petClass, mask] : classes) {
    u32 pets = 0;
    for (const PetRow& row : PET_ROWS) pets |= row.petClass == petClass ? row.id : 0;
    EXPECT_EQ(pets, mask) << "class " << petClass;
  }
  EXPECT_EQ(AppPetsWith(PET_FLAG_COUNTED), 0x203600u);
  EXPECT_EQ(AppPetsWith(PET_FLAG_ALERTED), 0x400201u);
  EXPECT_EQ(AppPetsWith(PET_FLAG_FLOOR_WALKER), 0x4081u);
  EXPECT_EQ(AppPetsWith(PET_FLAG_FAST_SEEKER), u32{PET_REVIVER});
  // A pet has a flag as its row says; what is no single pet has none.
  for (const PetFlag flag : {PET_FLAG_COUNTED, PET_FLAG_ALERTED, PET_FLAG_FLOOR_WALKER, PET_FLAG_ONE_WAY,
                             PET_FLAG_STARTLED, PET_FLAG_FAST_SEEKER}) {
    for (const PetRow& row : PET_ROWS) {
      EXPECT_EQ(AppPetHas(row.id, flag), (row.flags & flag) != 0) << row.id << " " << +flag;
    }
    for (u32 id : {0x1000000u, 0x3u, 0u}) EXPECT_FALSE(AppPetHas(id, flag)) << id;
  }
  // What is no single pet has no row: the fourth pet slot, a bit above the pets, two pets at once, nothing.
  for (u32 id : {0x1000000u, 0x80000000u, 0x3u, 0x800001u, 0u}) {
    EXPECT_EQ(AppPetRow(id).petClass, PET_CLASS_NONE) << id;
  }
  for (const PetRow& row : PET_ROWS) EXPECT_TRUE(AppIsPet(row.id)) << row.id;
}

TEST_F(PetTrade, EveryPetPliesItsTrade) {
  ASSERT_TRUE(OpenCalm());
  for (const TradeCase& c : kTrades) {
    SCOPED_TRACE(c.trade);
    Restart();
    CPet* pet = Spawn(c.id);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getPetId(), c.id);
    EXPECT_EQ(pet->getCreatureKind(), CREATURE_PET);
    EXPECT_EQ(pet->getHungerThreshold(3), 1);
    c.setup(*this, *pet);
    EXPECT_TRUE(RunUntil([&] { return c.done(*this, *pet); }, c.frames));
    EXPECT_FALSE(pet->isStarving());
    ExpectCountsMatch();
  }
}

TEST_F(PetTest, ZadeziTakesEveryFormAndComesBackWithTheCountsInStep) {
  ASSERT_TRUE(OpenCalm());
  auto* own = static_cast<CPet*>(Tank().spawnPet(PET_PRESTO, -1, -1, 0));
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->isPresto());
  EXPECT_EQ(own->getPrestoTimer(), 0);
  Play(1);
  ExpectCountsMatch();
  for (i32 bit = 0; bit <= PET_KINDS; ++bit) {
    const u32 id = bit == PET_KINDS ? PET_PRESTO : 1u << bit;
    if (id == PET_PRESTO && bit != PET_KINDS) continue;
    SCOPED_TRACE(id);
    auto* before = static_cast<CPet*>(Tank().findPresto());
    ASSERT_NE(before, nullptr);
    const i32 x = before->getX();
    const i32 vx = before->getVx();
    Tank().transformPresto(id);
    auto* form = static_cast<CPet*>(Tank().findPresto());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form, before);
    EXPECT_TRUE(before->isFlagged());
    EXPECT_EQ(form->getPetId(), id);
    EXPECT_EQ(form->getX(), x);
    EXPECT_EQ(form->getVx(), vx);
    EXPECT_EQ(form->getPrestoTimer(), PET_PRESTO_TIME);
    if (id != PET_PRESTO && (id & (PET_COIN_CHANGER | PET_REVIVER | PET_LEADER)) == 0) {
      EXPECT_EQ(form->overlay().getAnimNumber(), static_cast<u32>(ANIM_PRESTO)) << "the change-of-form effect shows";
    }
    Play(2);
    EXPECT_EQ(Tank().findPetById(PET_PRESTO), form);
    ExpectCountsMatch();
    i32 prestos = 0;
    for (CFish* creature : Live<CFish>(OBJECT_CREATURE)) prestos += creature->isPresto() ? 1 : 0;
    EXPECT_EQ(prestos, 1);
    // The form's timer runs down with the clock.
    const i16 timer = form->getPrestoTimer();
    EXPECT_LT(timer, PET_PRESTO_TIME);
    Play(10);
    EXPECT_LT(form->getPrestoTimer(), timer);
  }
  // Back in its own form: the tappable Zadezi with its flag.
  auto* back = dynamic_cast<CPetTappable*>(Tank().findPresto());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getPetId(), PET_PRESTO);
  EXPECT_TRUE(RunUntil([back] { return back->getPrestoTimer() == 0; }, 1000));
}

TEST_F(PetTest, ZadeziKeepsItsFormWhenTheNewOneCannotBeMadeAndActsOnItsOwnChoice) {
  ASSERT_TRUE(OpenCalm());
  ASSERT_NE(Tank().spawnPet(PET_PRESTO, -1, -1, 0), nullptr);
  Tank().transformPresto(PET_ARM);
  auto* arm = static_cast<CPetTappable*>(Tank().findPresto());
  ASSERT_NE(arm, nullptr);
  Play(1);
  // A form no class makes (the profile's fourth-slot bit): Zadezi stays as it was, not removed.
  Tank().transformPresto(0x1000000);
  EXPECT_EQ(Tank().findPresto(), arm);
  EXPECT_FALSE(arm->isFlagged());
  Play(1);
  ExpectCountsMatch();
  // Choosing the form it has is a tap on it: the arm shoots out.
  Tank().transformPresto(PET_ARM);
  EXPECT_EQ(Tank().findPresto(), arm);
  EXPECT_EQ(arm->getArmPhase(), 1);
}

TEST_F(PetTest, ZadeziLeavingAFormUndoesItsLastingEffects) {
  ASSERT_TRUE(OpenCalm());
  ASSERT_NE(Tank().spawnPet(PET_PRESTO, -1, -1, 0), nullptr);
  // The booster's boost runs while Zadezi wears its form; leaving the form lowers it again.
  Tank().transformPresto(PET_BOOSTER);
  static_cast<CPetUniversal*>(Tank().findPresto())->setActionTimer(252);
  ASSERT_TRUE(RunUntil([this] { return Tank().coinBoost() == 1; }, 10));
  Tank().transformPresto(PET_SEER);
  EXPECT_EQ(Tank().coinBoost(), 0);
  // The chest holder's held chest goes with its form.
  Tank().transformPresto(PET_CHEST_HOLDER);
  auto* holder = static_cast<CPetCreator*>(Tank().findPresto());
  holder->setCreateTimer(272);
  ASSERT_TRUE(RunUntil([this] { return CoinOfKind(COIN_CHEST) != nullptr; }, 10));
  Tank().transformPresto(PET_PRESTO);
  Play(1);
  EXPECT_EQ(CoinOfKind(COIN_CHEST), nullptr);
  ExpectCountsMatch();
}

// A dead creature of the starcatcher's kind, whose death lowers the tank's starcatcher count as the
// starcatcher's does.
class DeadStarcatcher : public CFish {
 public:
  explicit DeadStarcatcher(CTank* tank) : CFish(tank) {}
  void place(i32 x, i32 y) {
    initFish(CREATURE_STARCATCHER, 0);
    m_layer = 1;
    m_x = x;
    m_y = y;
    // Its death counts it out of the fish, and out of the starcatchers as the starcatcher's does; the
    // tank counts it in again when it adopts it.
    die(false);
    --TankPeer::starcatcherCount(*m_tank);
    m_vy = m_targetVy = m_ay = 0;
  }
  void setAnimState(i32 state) override { m_state = static_cast<u32>(state); }
  void eat(CBase*) override {}
  i16 getHungerThreshold(i32 level) override { return level == 0 ? 3500 : 0; }
  i32 getHungerState() override { return m_hunger < 1 ? 5 : 0; }
  CBase* findTarget(i32, i32) override { return nullptr; }
};

TEST_F(PetTest, TheReviverRaisesTheCountOfTheKindItBringsBack) {
  ASSERT_TRUE(OpenCalm());
  CPet* reviver = Spawn(PET_REVIVER);
  ASSERT_NE(reviver, nullptr);
  auto* dead = new DeadStarcatcher(&Tank());
  dead->place(reviver->getX(), reviver->getY());
  ASSERT_NE(Tank().adopt(dead), nullptr);
  const i16 fish = Tank().fishCount();
  EXPECT_EQ(Tank().starcatcherCount(), 0);
  reviver->setBehaviourTimer(0);
  ASSERT_TRUE(RunUntil([dead] { return dead->getHungerState() != 5; }, 200));
  EXPECT_EQ(Tank().fishCount(), fish + 1);
  EXPECT_EQ(Tank().starcatcherCount(), 1) << "the revived starcatcher counts again";
  EXPECT_EQ(dead->getState(), FISH_STATE_SWIM);
}

TEST_F(PetTest, PetsEatenInTheFinalTankAreCountedOutOfThePetsNotTheFish) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, TANK_FINAL, 0));
  ASSERT_EQ(Tank().petCount(), 18);
  ASSERT_EQ(Tank().fishCount(), 0);
  std::vector<CPet*> pets = Objects<CPet>(OBJECT_CREATURE);
  ASSERT_FALSE(pets.empty());
  CBase* alien = Tank().spawnAlien(ALIEN_SWIMMER, pets.front()->getX(), pets.front()->getY());
  ASSERT_NE(alien, nullptr);
  ASSERT_TRUE(RunUntil([this] { return Tank().petCount() < 17; }, 3000));
  EXPECT_EQ(Tank().fishCount(), 0);
}

TEST_F(PetTest, PetsSurviveSaveAndRestoreInEveryState) {
  ASSERT_TRUE(OpenCalm());
  for (i32 bit = 0; bit < PET_KINDS; ++bit) ASSERT_NE(Spawn(1u << bit), nullptr);
  Tank().transformPresto(PET_BOOSTER);
  Play(20);
  // Mid-way states: an arm out, a chest held, a changer ready, a boost running, a shelter open.
  for (CFish* creature : Live<CFish>(OBJECT_CREATURE)) {
    if (creature->getCreatureKind() != CREATURE_PET) continue;
    auto* pet = static_cast<CPet*>(creature);
    if (pet->getPetId() == PET_ARM) pet->onTapped();
    if (pet->getPetId() == PET_CHEST_HOLDER) static_cast<CPetCreator*>(pet)->setCreateTimer(272);
    if (pet->getPetId() == PET_COIN_CHANGER) static_cast<CPetTappable*>(pet)->setReadyTimer(1);
    if (pet->getPetId() == PET_BOOSTER && !pet->isPresto()) static_cast<CPetUniversal*>(pet)->setActionTimer(252);
  }
  Alien(ALIEN_GLUTTON, WorldX(20), WorldY(60));
  Play(15);
  const std::vector<u8> first = WriteRecord(Tank());
  ASSERT_FALSE(first.empty());
  const i16 pets = Tank().petCount();
  ASSERT_EQ(ReadRecord(Tank(), first), 0);
  EXPECT_EQ(WriteRecord(Tank()), first);
  EXPECT_EQ(Tank().petCount(), pets);
  auto* presto = static_cast<CPet*>(Tank().findPresto());
  ASSERT_NE(presto, nullptr);
  EXPECT_EQ(presto->getPetId(), PET_BOOSTER);
  EXPECT_GT(presto->getPrestoTimer(), 0);
  ExpectCountsMatch();
  // And the restored tank plays on.
  Play(30);
  ExpectCountsMatch();
}

TEST_F(PetTest, DamagedPetRecordsAreRefused) {
  ASSERT_TRUE(OpenCalm());
  auto* pet = static_cast<CPetCreator*>(Spawn(PET_GOLD_MAKER));
  ASSERT_NE(pet, nullptr);
  const std::vector<u8> good = WriteRecord(*pet);
  ASSERT_GE(good.size(), 9u);
  // The record ends with the pet id (4 bytes), the Zadezi flag, the Zadezi timer and the creation timer.
  const size_t id = good.size() - 9;
  const bool bigEndian = good[id] == 0;
  auto withId = [&](u32 value) {
    std::vector<u8> bytes = good;
    for (i32 i = 0; i < 4; ++i) bytes[id + (bigEndian ? i : 3 - i)] = static_cast<u8>(value >> (8 * (3 - i)));
    return bytes;
  };
  EXPECT_EQ(ReadRecord(*pet, withId(PET_GOLD_MAKER)), 0);
  EXPECT_NE(ReadRecord(*pet, withId(0x1000000)), 0) << "no pet has this id";
  EXPECT_NE(ReadRecord(*pet, withId(0)), 0);
  EXPECT_NE(ReadRecord(*pet, withId(PET_GOLD_MAKER | PET_FEEDER)), 0);
  EXPECT_NE(ReadRecord(*pet, withId(PET_RAMMER)), 0) << "a seeker's id in a creator's record";
  std::vector<u8> flag = good;
  flag[id + 4] = 2;
  EXPECT_NE(ReadRecord(*pet, flag), 0);
  pet->setPrestoTimer(PET_PRESTO_TIME + 1);
  EXPECT_NE(ReadRecord(*pet, WriteRecord(*pet)), 0) << "a Zadezi timer past its bar";
  pet->setPrestoTimer(-1);
  EXPECT_NE(ReadRecord(*pet, WriteRecord(*pet)), 0);
}

TEST_F(PetTest, SandboxKeysSpawnEachPet) {
  ASSERT_TRUE(OpenCalm(GAME_MODE_SANDBOX));
  // In the pets' bit order: "F" is the gunner, "D" the arm.
  const char* keys = "qwertyuiopasdfghjkl;ASFD";
  for (i32 i = 0; keys[i] != 0; ++i) {
    const u32 id = 1u << i;
    SCOPED_TRACE(id);
    const i16 before = Tank().petCount();
    KeyEvent key;
    key.key = static_cast<u16>(keys[i]);
    EXPECT_EQ(Tank().onSandboxKey(&key), QX_HANDLED);
    EXPECT_EQ(Tank().petCount(), before + 1);
    CFish* last = Live<CFish>(OBJECT_CREATURE).back();
    EXPECT_EQ(last->getPetId(), id);
  }
  Play(1);
  ExpectCountsMatch();
}

TEST_F(PetTest, TheShopsRandomPetIsPaidOnlyWhenAPetCame) {
  ASSERT_TRUE(OpenCalm(GAME_MODE_TIME_TRIAL));
  UserProfile* user = &player;
  UserProfilePeer::unlockedPets(*user) = PET_GOLD_MAKER | PET_SEER;
  Restart();
  // The user's two pets came with the level; the egg button of a time trial sells a random pet.
  ASSERT_EQ(Tank().petCount(), 2);
  CHudButton& button = HudButton(HUD_EGG);
  Tank().setCash(5000);
  const i32 price = button.getPrice();
  button.press();
  EXPECT_EQ(Tank().cash().getValue(), 5000) << "nothing to sell, nothing paid";
  EXPECT_EQ(button.isLocked(), 1);

  // With three pets owned and one missing, the purchase brings it and locks the button.
  UserProfilePeer::unlockedPets(*user) |= PET_ARM;
  button.setLocked(0);
  button.press();
  EXPECT_EQ(Tank().petCount(), 3);
  EXPECT_EQ(Tank().cash().getValue(), 5000 - price);
  EXPECT_EQ(button.getPrice(), 2 * price);
  EXPECT_EQ(button.isLocked(), 1);

  // Kind 9 itself: two pets missing, one comes each time; the first leaves the button open.
  CHudButton& randomPet = Tank().hud().button(0);
  randomPet.configure(HUD_RANDOM_PET, 100, 1);
  UserProfilePeer::unlockedPets(*user) |= PET_BOUNCER | PET_REVIVER;
  randomPet.press();
  EXPECT_EQ(Tank().petCount(), 4);
  EXPECT_EQ(randomPet.isLocked(), 0);
  randomPet.press();
  EXPECT_EQ(Tank().petCount(), 5);
  EXPECT_EQ(randomPet.isLocked(), 1);
  Play(1);
  ExpectCountsMatch();
}

}  // namespace
