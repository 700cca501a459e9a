/*
 * Drives a swimming fish that drops coins at an interval chosen once, when its kind is set. step
 * moves the fish, then spawns a sinking coin at its centre when the drop timer is due; startle
 * fills that timer to bring the next drop forward.
 */
#include "game/world/app_object_coin_dropper.h"

#include "base/qx_status.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"

CCoinDropper::CCoinDropper(CQXFObject* owner) : CFish(owner) {}

CCoinDropper::CCoinDropper() = default;

void CCoinDropper::reset() {
  CFish::reset();
  m_dropInterval = 0;
  m_dropTimer = 0;
}

void CCoinDropper::initKind(u32 kind, u8 dropIn, i16 hunger, i16 interval, u32 intervalRange) {
  AppFishInitKind(*this, kind, dropIn, hunger);
  // An interval of 300 with a range of 100 gives 300 to 399.
  m_dropInterval = static_cast<i16>(interval + QXRandom(intervalRange));
  m_dropTimer = 0;
  AppFishSettle(*this);
}

void CCoinDropper::step(u32 coinKind, i32 starvingEvent) {
  FishStep frame{};
  const i32 level = AppFishSwimmerStep(*this, frame, starvingEvent);
  if (AppFishCoinDue(*this, m_dropTimer, m_dropInterval, frame.dt, level)) {
    m_tank->spawnCoin(coinKind, COIN_SINKING, AppFishCentreX(*this), AppFishCentreY(*this), -1);
  }
}

void CCoinDropper::showState(i32 state, i32 firstAnim) {
  const i16 frameTime = AppFishFrameTime(*this, state);
  m_state = static_cast<u32>(state);
  // States 1 to 6 use consecutive animations, so state 3 shows firstAnim + 2. Any other state is
  // stored but leaves the animation alone.
  if (state < 1 || state > 6) return;
  AppFishShowAnim(*this, firstAnim + state - 1, frameTime);
}

void CCoinDropper::startle(i32 direction) {
  // A startle during the cooldown is ignored and cannot hurry another coin.
  if (m_startleCooldown != 0) return;
  CFish::startle(direction);
  m_dropTimer = m_dropInterval;
}

i32 CCoinDropper::serialiseDrops(CQXFStateStream& stream, const char* source) {
  if (AppStreamReads(stream)) CCoinDropper::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, source);
  record.field(m_dropInterval).field(m_dropTimer);
  if (record.reading() && !AppFishRecordInRange(*this)) record.fail(__LINE__, QX_ERR_RECORD);
  return record.status();
}
