/*
 * Defines a fish that hunts beetles and drops pearls, mostly by handing its own constants to
 * shared fish and coin-dropper code. Its update runs the common step with the pearl as the drop,
 * findTarget picks the prey, and eat feeds on it and flags it for removal.
 */
#include "game/world/app_object_beetlemuncher.h"

#include <new>

#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// Both the threshold and the hunger state are worked out from this table, so a change here affects
// the two together.
constexpr FishThresholds HUNGER_THRESHOLD = {2500, 2500, 2500, 1250, 750, 0};
constexpr i32 FIRST_ANIM = ANIM_BEETLEMUNCHER_SWIM;

}  // namespace

CBeetlemuncher::CBeetlemuncher(CQXFObject* owner) : CCoinDropper(owner) { setName("objbmnch"); }

CBeetlemuncher::CBeetlemuncher() = default;

CQXFObject* CBeetlemuncher::createInstance() { return new (std::nothrow) CBeetlemuncher(); }

void CBeetlemuncher::init(u8 dropIn) { initKind(CREATURE_BEETLEMUNCHER, dropIn, 1000, 500, 625); }

i16 CBeetlemuncher::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CBeetlemuncher::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

void CBeetlemuncher::update() { step(COIN_PEARL, 0); }

void CBeetlemuncher::setAnimState(i32 state) { showState(state, FIRST_ANIM); }

CBase* CBeetlemuncher::findTarget(i32 x, i32 y) {
  // Beetles are kept as coins, so the search asks for that category and narrows it to COIN_BEETLE.
  return m_tank->findObject(OBJECT_COIN, 0, 0, 0, 0, 0, COIN_BEETLE, 0, AppFishScreenX(*this, x),
                            AppFishScreenY(*this, y));
}

void CBeetlemuncher::eat(CBase* target) {
  AppFishFeed(*this, *target, SOUND_GULP);
  // The beetle is only flagged, after the feeding has used it; it is not deleted here.
  target->setRemove(1);
  m_speedClass = randomSpeedClass();
  setAnimState(FISH_STATE_EAT);
}

i32 CBeetlemuncher::serialise(CQXFStateStream& stream) { return serialiseDrops(stream, "app_object_beetlemuncher"); }

CBase* CTank::spawnBeetlemuncher(u8 dropIn) { return AppSpawnFish<CBeetlemuncher>(*this, dropIn); }
