/*
 * Moves a floor-walking fish that hunts small guppies through a cycle kept in m_jumpState:
 * walking, closing in on prey, jumping, and walking again once it lands. Each update() first
 * advances hunger, then runs CFish::update() and, when not dropping in, think(), and last settles
 * landing, animation and the coin timer. seekTarget() chooses between following, closing in and
 * jumping, while eat() refuses a bite as long as the state is still walking. Prey is looked up
 * through the tank and compared in screen pixels, whereas the fish's own position is kept in world
 * units.
 */
#include "game/world/app_object_guppycruncher.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_carnivore_life.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "platform/qx_system.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr FishThresholds HUNGER_THRESHOLD = {3500, 3500, 3500, 2250, 750, 0};
// The upward speed a jump starts with.
constexpr i32 JUMP_SPEED = 2560;

// Edges count as contact: a box at y 10 with height 5 touches one that starts at y 15, because 15
// <= 10 + 5.
bool Touching(const CFish::Box& a, const CFish::Box& b) {
  return b.y + b.h >= a.y && b.y <= a.y + a.h && b.x + b.w >= a.x && b.x <= a.x + a.w;
}

i32 Distance(i32 a, i32 b) { return a > b ? a - b : b - a; }

}  // namespace

CGuppycruncher::CGuppycruncher(CQXFObject* owner) : CFish(owner) { setName("objgupcr"); }

CGuppycruncher::CGuppycruncher() = default;

CQXFObject* CGuppycruncher::createInstance() { return new (std::nothrow) CGuppycruncher(); }

void CGuppycruncher::reset() {
  CFish::reset();
  m_dropTimer = 0;
  m_dropInterval = 0;
  m_jumpState = CRUNCHER_WALKING;
}

void CGuppycruncher::init(u8 dropIn) {
  AppFishInitWalker(*this, CREATURE_GUPPYCRUNCHER, dropIn);
  m_dropTimer = 0;
  m_dropInterval = static_cast<i16>(750 + QXRandom(500));
  m_jumpState = CRUNCHER_WALKING;
}

i16 CGuppycruncher::getHungerThreshold(i32 level) { return AppFishThreshold(HUNGER_THRESHOLD, level); }

i32 CGuppycruncher::getHungerState() { return AppFishHungerState(HUNGER_THRESHOLD, m_hunger); }

bool CGuppycruncher::isBottomWalker() { return true; }

void CGuppycruncher::startle(i32) {}

CBase* CGuppycruncher::findTarget(i32 x, i32 y) {
  return m_tank->findObject(OBJECT_CREATURE, CREATURE_GUPPY, GUPPY_SMALL, 0, 0, 0, 0, 0, AppFishScreenX(*this, x),
                            AppFishScreenY(*this, y));
}

// prey is filled only when a guppy is found, so callers must test the result before they read it;
// own is filled either way.
CBase* CGuppycruncher::targetAtCentre(Box& own, Box& prey) {
  own = screenBox();
  CBase* target = findTarget(m_application->toWorldX(own.x + own.w / 2), m_application->toWorldY(own.y + own.h / 2));
  if (target != nullptr) {
    prey = {m_application->toScreenX(target->getX()), m_application->toScreenY(target->getY()), target->getWidth(),
            target->getHeight()};
  }
  return target;
}

void CGuppycruncher::jump() {
  m_vy = -JUMP_SPEED;
  m_jumpState = CRUNCHER_JUMPING;
  m_targetVy = 1000;
  m_ay = 32;
}

void CGuppycruncher::seekTarget() {
  Box own{};
  Box prey{};
  CBase* target = targetAtCentre(own, prey);
  if (target == nullptr) {
    m_behaviourTimer = getWanderInterval();
    pickRandomMove();
    return;
  }
  // In the air this method no longer steers; all that is left to do is bite what is touched.
  if (m_jumpState == CRUNCHER_JUMPING) {
    if (Touching(own, prey)) eat(target);
    return;
  }
  const i32 dx = Distance(own.x + own.w / 2, prey.x + prey.w / 2);
  const i32 dy = Distance(own.y + own.h / 2, prey.y + prey.h / 2);
  // Prey whose bottom edge lies below the walker's top is closed in on; prey wholly above is
  // jumped at once the centres are less than one body height and width apart. With own y 200 and
  // height 30, prey at y 178 and height 20 ends at 198, its centre is 27 away, and the jump
  // starts.
  if (prey.y + prey.h > own.y && dx < own.w) {
    m_jumpState = CRUNCHER_CLOSING_IN;
    m_state = getHungerState() >= 4 ? FISH_STATE_HUNGRY_SWIM : FISH_STATE_SWIM;
    CFish::seekTarget();
  } else if (dy < own.h && dx < own.w) {
    jump();
  } else {
    CFish::seekTarget();
  }
}

void CGuppycruncher::tryEatTouching() {
  Box own{};
  Box prey{};
  CBase* target = targetAtCentre(own, prey);
  if (target != nullptr && Touching(own, prey)) eat(target);
}

void CGuppycruncher::eat(CBase* target) {
  if (m_jumpState == CRUNCHER_WALKING) return;
  AppFishFeed(*this, *target, SOUND_GULP);
  target->setRemove(1);
  if (target->getCategory() == OBJECT_CREATURE) target->die(false);
  m_speedClass = randomSpeedClass();
  setAnimState(FISH_STATE_EAT);
  // A bite from closing in carries on into a jump; one taken in the air must not start the jump
  // again.
  if (m_jumpState == CRUNCHER_CLOSING_IN) jump();
}

void CGuppycruncher::update() {
  const FishStep step = AppFishBeginStep(*this);
  u32 state = m_state;
  const i32 level = AppFishHungerStep(*this, step, state, false, 0);
  if (level == 5 && step.level != 5) m_tank->fireEvent(HINT_GUPPYCRUNCHER_STARVING);
  const u32 shown = m_state;
  if (m_jumpState == CRUNCHER_JUMPING) {
    m_behaviourTimer = getWanderInterval();
    if (level >= 3) tryEatTouching();
  }
  CFish::update();
  if (m_dropIn == 0) think();
  // eat(), think() or the base class may have changed the animation state since shown was noted;
  // that choice then replaces the one from the hunger step.
  if (m_state != shown) state = m_state;

  bool landed = false;
  if (m_jumpState == CRUNCHER_JUMPING) {
    // At take-off the fish is still at floor height, so a downward speed is required too; without
    // that test the jump would end as soon as it began.
    if (m_vy > 0 && m_y >= m_application->toWorldY(LayoutTable[LAYOUT_SWIM_FLOOR] - getHeight())) {
      m_jumpState = CRUNCHER_WALKING;
      state = level >= 4 ? FISH_STATE_HUNGRY_SWIM : FISH_STATE_SWIM;
      m_vy = 0;
      m_ay = 0;
      landed = true;
    }
  } else if (m_dropIn == 0) {
    m_vy = 0;
    m_ay = 0;
  }
  AppFishSwimState(*this, step, level, false, state);
  if (state != m_state || landed) setAnimState(static_cast<i32>(state));

  if (AppFishCoinDue(*this, m_dropTimer, m_dropInterval, step.dt, level)) {
    m_tank->spawnCoin(COIN_BEETLE, COIN_RISING, AppFishCentreX(*this), m_y, -1);
  }
}

void CGuppycruncher::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  switch (state) {
    case FISH_STATE_SWIM: AppFishShowAnim(*this, ANIM_GUPPYCRUNCHER_SWIM, FISH_FRAME_TIME[m_speedClass]); break;
    case FISH_STATE_EAT: AppFishShowAnim(*this, ANIM_GUPPYCRUNCHER_EAT, 9); break;
    case FISH_STATE_HUNGRY_SWIM:
      AppFishShowAnim(*this, ANIM_GUPPYCRUNCHER_HUNGRY_SWIM, FISH_FRAME_TIME[m_speedClass]);
      break;
    case FISH_STATE_DEAD: AppFishShowAnim(*this, ANIM_GUPPYCRUNCHER_DEAD, 18); break;
    default: break;
  }
}

i32 CGuppycruncher::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CGuppycruncher::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_guppycruncher");
  record.field(m_dropInterval).field(m_dropTimer).field(m_jumpState);
  // A jump state outside 0 to 2 fails the record, since the hunting code has a meaning only for
  // those three.
  if (record.reading() && (!AppFishRecordInRange(*this) || m_jumpState < CRUNCHER_WALKING ||
                           m_jumpState > CRUNCHER_JUMPING)) {
    record.fail(__LINE__, QX_ERR_RECORD);
  }
  return record.status();
}

CBase* CTank::spawnGuppycruncher(u8 dropIn) { return AppSpawnFish<CGuppycruncher>(*this, dropIn); }
