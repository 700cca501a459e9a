/*
 * Supplies what sets this fish apart from its coin-dropping base: start values, hunger thresholds,
 * coin kind, animations and prey. findTarget looks for small guppies through findPrey, and eat
 * feeds the fish, then kills and removes the catch. The frame and the saved record are left to the
 * base's step and serialiseDrops.
 */
#include "game/world/app_object_carnivore.h"

#include <new>

#include "framework/qxf_application.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// Levels 0 and 1 are never answered, because level 2 has the same threshold and is tested first: a
// hunger of 2000 gives 2.
constexpr FishThresholds HUNGER_THRESHOLD = {3250, 3250, 3250, 1250, 750, 0};
constexpr i32 FIRST_ANIM = ANIM_CARNIVORE_SWIM;

}  // namespace

CCarnivore::CCarnivore(CQXFObject* owner) : CCoinDropper(owner) { setName("objcarn"); }

CCarnivore::CCarnivore() = default;

CQXFObject* CCarnivore::createInstance() { return new (std::nothrow) CCarnivore(); }

void CCarnivore::init(u8 dropIn) { initKind(CREATURE_CARNIVORE, dropIn, 1000, 375, 500); }

i16 CCarnivore::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CCarnivore::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

void CCarnivore::update() { step(COIN_DIAMOND, HINT_CARNIVORE_STARVING); }

void CCarnivore::setAnimState(i32 state) { showState(state, FIRST_ANIM); }

CBase* CCarnivore::findPrey(u32 kind, u32 stageMask, i32 x, i32 y) {
  if (m_tank->alienCount() > 0) return nullptr;
  return m_tank->findObject(OBJECT_CREATURE, kind, stageMask, 0, 0, 0, 0, 0, AppFishScreenX(*this, x),
                            AppFishScreenY(*this, y));
}

CBase* CCarnivore::findTarget(i32 x, i32 y) { return findPrey(CREATURE_GUPPY, GUPPY_SMALL, x, y); }

void CCarnivore::eat(CBase* target) {
  // Feeding reads the eat value from the target, so it comes before the target dies and is marked
  // for removal.
  AppFishFeed(*this, *target, SOUND_GULP);
  target->die(false);
  target->setRemove(1);
  m_speedClass = randomSpeedClass();
  setAnimState(FISH_STATE_EAT);
  AppFishChomp(*this, *target);
}

i32 CCarnivore::serialise(CQXFStateStream& stream) { return serialiseDrops(stream, "app_object_carnivore"); }

CBase* CTank::spawnCarnivore(u8 dropIn) { return AppSpawnFish<CCarnivore>(*this, dropIn); }
