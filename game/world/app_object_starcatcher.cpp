/*
 * Puts a floor-walking fish together from the shared AppFish helpers and CFish. update works out
 * the wanted state in a local variable and calls setAnimState if it differs from the one on show;
 * findTarget and eat supply the exchange of a star coin for a diamond. The tank's separate
 * starcatcher count is lowered in die.
 */
#include "game/world/app_object_starcatcher.h"

#include "base/qx_status.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr FishThresholds HUNGER_THRESHOLD = {3250, 3250, 3250, 2250, 750, 0};

}  // namespace

CStarcatcher::CStarcatcher(CQXFObject* owner) : CFish(owner) { setName("objstar"); }

CStarcatcher::CStarcatcher() = default;

CQXFObject* CStarcatcher::createInstance() { return new (std::nothrow) CStarcatcher(); }

void CStarcatcher::init(u8 dropIn) { AppFishInitWalker(*this, CREATURE_STARCATCHER, dropIn); }

i16 CStarcatcher::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CStarcatcher::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

bool CStarcatcher::isBottomWalker() { return true; }

void CStarcatcher::update() {
  const FishStep step = AppFishBeginStep(*this);
  u32 state = m_state;
  const i32 level = AppFishHungerStep(*this, step, state, true, HINT_STARCATCHER_STARVING);
  // Remembers the state before the base update and think. If either changes it, as eat does
  // through setAnimState, that newer state replaces the wanted one instead of being overwritten at
  // the end.
  const u32 shown = m_state;
  CFish::update();
  if (m_dropIn == 0) think();
  if (m_state != shown) state = m_state;
  // Holds the walker at its height by clearing vertical movement, except while it drops in or its
  // hunger level is 5.
  if (level != 5 && m_dropIn == 0) {
    m_vy = 0;
    m_ay = 0;
  }
  AppFishSwimState(*this, step, level, false, state);
  // Called on a change only, so a running animation is not set again on each update.
  if (state != m_state) setAnimState(static_cast<i32>(state));
}

void CStarcatcher::setAnimState(i32 state) {
  const i16 frameTime = AppFishFrameTime(*this, state);
  m_state = static_cast<u32>(state);
  switch (state) {
    case FISH_STATE_SWIM: AppFishShowAnim(*this, ANIM_STARCATCHER_SWIM, frameTime); break;
    case FISH_STATE_HUNGRY_SWIM: AppFishShowAnim(*this, ANIM_STARCATCHER_HUNGRY_SWIM, frameTime); break;
    case FISH_STATE_DEAD: AppFishShowAnim(*this, ANIM_STARCATCHER_DEAD, frameTime); break;
    default: break;
  }
}

CBase* CStarcatcher::findTarget(i32 x, i32 y) {
  return m_tank->findObject(OBJECT_COIN, 0, 0, 0, 0, 0, COIN_STAR, 0, AppFishScreenX(*this, x),
                            AppFishScreenY(*this, y));
}

void CStarcatcher::eat(CBase* target) {
  AppFishFeed(*this, *target, SOUND_PAY);
  // The coin is marked rather than deleted, as the tank may still be walking over its objects.
  target->setRemove(1);
  m_speedClass = randomSpeedClass();
  setAnimState(FISH_STATE_SWIM);
  m_tank->spawnCoin(COIN_DIAMOND, COIN_THROWN_UP, AppFishCentreX(*this), m_y, -1);
}

void CStarcatcher::die(bool withSound) {
  CFish::die(withSound);
  // The count goes down at death; the tank's sweep does not count a dead fish out again.
  m_tank->onStarcatcherDied();
}

void CStarcatcher::startle(i32) {}

i32 CStarcatcher::serialise(CQXFStateStream& stream) {
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_starcatcher");
  // Checked on reading only: values out of range make the record fail instead of entering play.
  if (record.reading() && !AppFishRecordInRange(*this)) record.fail(__LINE__, QX_ERR_RECORD);
  return record.status();
}

CBase* CTank::spawnStarcatcher(u8 dropIn) {
  return AppSpawnFish<CStarcatcher>(*this, dropIn);
}
