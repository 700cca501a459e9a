#include "game/world/app_object_carnivore.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"

namespace {

constexpr FishThresholds HUNGER_THRESHOLD = {3250, 3250, 3250, 1250, 750, 0};
constexpr i32 FIRST_ANIM = 28;

}  // namespace

CCarnivore::CCarnivore(CQXFObject* owner) : CFish(owner) { setName("objcarn"); }

CCarnivore::CCarnivore() = default;

CQXFObject* CCarnivore::createInstance() { return new (std::nothrow) CCarnivore(); }

void CCarnivore::reset() {
  CFish::reset();
  m_dropInterval = 0;
  m_dropTimer = 0;
}

void CCarnivore::initKind(u32 kind, u8 dropIn, i16 hunger, i16 interval, u32 intervalRange) {
  AppFishInitKind(*this, kind, dropIn, hunger);
  m_dropInterval = static_cast<i16>(interval + QXRandom(intervalRange));
  m_dropTimer = 0;
  AppFishSettle(*this);
}

void CCarnivore::init(u8 dropIn) { initKind(CREATURE_CARNIVORE, dropIn, 1000, 375, 500); }

i16 CCarnivore::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CCarnivore::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

void CCarnivore::step(u32 coinKind, i32 starvingEvent) {
  FishStep frame{};
  const i32 level = AppFishSwimmerStep(*this, frame, starvingEvent);
  if (AppFishCoinDue(*this, m_dropTimer, m_dropInterval, frame.dt, level)) {
    m_tank->spawnCoin(coinKind, COIN_SINKING, AppFishCentreX(*this), AppFishCentreY(*this), -1);
  }
}

void CCarnivore::update() { step(COIN_DIAMOND, HINT_CARNIVORE_STARVING); }

void CCarnivore::showState(i32 state, i32 firstAnim) {
  const i16 frameTime = AppFishFrameTime(*this, state);
  m_state = static_cast<u32>(state);
  if (state < 1 || state > 6) return;
  AppFishShowAnim(*this, firstAnim + state - 1, frameTime);
}

void CCarnivore::setAnimState(i32 state) { showState(state, FIRST_ANIM); }

CBase* CCarnivore::findPrey(u32 kind, u32 stageMask, i32 x, i32 y) {
  if (m_tank->alienCount > 0) return nullptr;
  return m_tank->findObject(OBJECT_CREATURE, kind, stageMask, 0, 0, 0, 0, 0, AppFishScreenX(*this, x),
                            AppFishScreenY(*this, y));
}

CBase* CCarnivore::findTarget(i32 x, i32 y) { return findPrey(CREATURE_GUPPY, GUPPY_SMALL, x, y); }

void CCarnivore::eat(CBase* target) {
  AppFishFeed(*this, *target, 4022);
  target->die(false);
  target->setRemove(1);
  m_speedClass = static_cast<i8>(QXRandom(3) + 1);
  setAnimState(FISH_STATE_EAT);
  AppFishChomp(*this, *target);
}

void CCarnivore::startle(i32 direction) {
  if (m_startleCooldown != 0) return;
  CFish::startle(direction);
  m_dropTimer = m_dropInterval;
}

i32 CCarnivore::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CCarnivore::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_carnivore");
  record.field(m_dropInterval).field(m_dropTimer);
  if (record.reading() && !AppFishRecordInRange(*this)) record.fail(__LINE__, QX_ERR_RECORD);
  return record.status();
}

CBase* CTank::spawnCarnivore(u8 dropIn) { return AppSpawnFish<CCarnivore>(*this, dropIn); }
