#include "game/world/app_object_beetlemuncher.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"

namespace {

constexpr FishThresholds HUNGER_THRESHOLD = {2500, 2500, 2500, 1250, 750, 0};
constexpr i32 FIRST_ANIM = 37;

}  // namespace

CBeetlemuncher::CBeetlemuncher(CQXFObject* owner) : CFish(owner) { setName("objbmnch"); }

CBeetlemuncher::CBeetlemuncher() = default;

CQXFObject* CBeetlemuncher::createInstance() { return new (std::nothrow) CBeetlemuncher(); }

void CBeetlemuncher::reset() {
  CFish::reset();
  m_dropInterval = 0;
  m_dropTimer = 0;
}

void CBeetlemuncher::init(u8 dropIn) {
  AppFishInitKind(*this, CREATURE_BEETLEMUNCHER, dropIn, 1000);
  m_dropInterval = static_cast<i16>(500 + QXRandom(625));
  m_dropTimer = 0;
  AppFishSettle(*this);
}

i16 CBeetlemuncher::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CBeetlemuncher::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

void CBeetlemuncher::update() {
  FishStep frame{};
  const i32 level = AppFishSwimmerStep(*this, frame, 0);
  if (AppFishCoinDue(*this, m_dropTimer, m_dropInterval, frame.dt, level)) {
    m_tank->spawnCoin(COIN_PEARL, COIN_SINKING, AppFishCentreX(*this), AppFishCentreY(*this), -1);
  }
}

void CBeetlemuncher::setAnimState(i32 state) {
  const i16 frameTime = AppFishFrameTime(*this, state);
  m_state = static_cast<u32>(state);
  if (state < 1 || state > 6) return;
  AppFishShowAnim(*this, FIRST_ANIM + state - 1, frameTime);
}

CBase* CBeetlemuncher::findTarget(i32 x, i32 y) {
  return m_tank->findObject(OBJECT_COIN, 0, 0, 0, 0, 0, COIN_BEETLE, 0, AppFishScreenX(*this, x),
                            AppFishScreenY(*this, y));
}

void CBeetlemuncher::eat(CBase* target) {
  AppFishFeed(*this, *target, SOUND_GULP);
  target->setRemove(1);
  m_speedClass = static_cast<i8>(QXRandom(3) + 1);
  setAnimState(FISH_STATE_EAT);
}

void CBeetlemuncher::startle(i32 direction) {
  if (m_startleCooldown != 0) return;
  CFish::startle(direction);
  m_dropTimer = m_dropInterval;
}

i32 CBeetlemuncher::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CBeetlemuncher::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_beetlemuncher");
  record.field(m_dropInterval).field(m_dropTimer);
  if (record.reading() && !AppFishRecordInRange(*this)) record.fail(__LINE__, QX_ERR_RECORD);
  return record.status();
}

CBase* CTank::spawnBeetlemuncher(u8 dropIn) { return AppSpawnFish<CBeetlemuncher>(*this, dropIn); }
