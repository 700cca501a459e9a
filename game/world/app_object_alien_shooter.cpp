/*
 * Walks an alien along the tank floor and fires missiles from it, either a fan from the launcher
 * or a pair from the thrower. One shot timer drives both: the launcher fires when it runs out,
 * while the thrower first plays a wind-up during which the timer runs on below zero. The update
 * adjusts the horizontal velocity before the base moves the alien and repairs it afterwards, so
 * the order of its steps matters.
 */
#include "game/world/app_object_alien_shooter.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr char SHOOTER_TAG[] = "objasht";

}  // namespace

CAlienShooter::CAlienShooter(CQXFObject* owner) : CAlien(owner) { setName(SHOOTER_TAG); }
CAlienShooter::CAlienShooter() = default;
CAlienShooter::~CAlienShooter() = default;
CQXFObject* CAlienShooter::createInstance() { return new (std::nothrow) CAlienShooter(); }

void CAlienShooter::initType(u32 type, i32 x, i32 y) {
  init(type, x, y);
  m_reserved = 0;
  // Any other type gets no health.
  m_health = type == ALIEN_LAUNCHER ? 600 : type == ALIEN_THROWER ? 880 : 0;
  m_vy = 0;
  m_ay = 0;
  // Puts the lower edge on the swim floor. The height is subtracted in screen units before the
  // result is converted to world units.
  m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_FLOOR] - getHeight());
  m_speedClass = 2;
  m_shotTimer = SHOOTER_FIRST_SHOT;
  m_maxHealth = m_health;
}

void CAlienShooter::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  if (!isAlive()) return;
  i32 anim = 0;
  if (m_alienType == ALIEN_LAUNCHER) {
    anim = state == FISH_STATE_SWIM ? ANIM_LAUNCHER_SWIM : state == FISH_STATE_TURN ? ANIM_LAUNCHER_TURN : 0;
  }
  if (m_alienType == ALIEN_THROWER) {
    anim = state == FISH_STATE_SWIM   ? ANIM_THROWER_SWIM
           : state == FISH_STATE_TURN ? ANIM_THROWER_TURN
           : state == FISH_STATE_EAT  ? ANIM_THROWER_THROW
                                      : 0;
  }
  // The launcher has no picture for the eat state, so its running animation stays; for the thrower
  // that state is the throw.
  if (anim == 0) return;
  m_body.setAnim(anim);
  m_body.setFrameTime(FISH_FRAME_TIME[std::clamp<i32>(m_speedClass, 0, FISH_SPEED_CLASSES - 1)]);
  m_body.setMirror(m_vx > 0 ? 1 : 0);
  m_body.play();
  invalidate(-1, -1);
}

void CAlienShooter::fireFan() {
  static constexpr i32 OFFSETS[3][2] = {
      {LAYOUT_FAN1_DX, LAYOUT_FAN1_DY}, {LAYOUT_FAN2_DX, LAYOUT_FAN2_DY}, {LAYOUT_FAN3_DX, LAYOUT_FAN3_DY}};
  CQXFApplication& application = *m_application;
  const i32 width = application.toWorldX(getWidth());
  const i32 missileWidth = application.toWorldX(application.getGraphics()->blobWidth(BLOB_HOMING_MISSILE_FIRST));
  const bool right = m_vx > 0;
  for (const auto& offset : OFFSETS) {
    const i32 dx = application.toWorldX(LayoutTable[offset[0]]);
    const i32 dy = application.toWorldY(LayoutTable[offset[1]]);
    // The offset counts inward from the side the alien faces. With width 100, missile width 20 and
    // dx 10, the missile starts at 10 when facing left and at 70 when facing right, which leaves a
    // gap of 10 either way.
    const i32 x = right ? m_x + width - missileWidth - dx : m_x + dx;
    m_tank->spawnMissile(MISSILE_HOMING, x, m_y + dy, m_id, right ? 1 : 0);
  }
  AppPlaySound(m_application, SOUND_ALIEN_FIRES, AppPanFromPosition(m_application, m_x));
}

void CAlienShooter::throwPair() {
  CQXFApplication& application = *m_application;
  CQXFGraphics* graphics = application.getGraphics();
  const i32 reach = application.toWorldX(LayoutTable[m_vx > 0 ? LAYOUT_THROW_REACH_RIGHT : LAYOUT_THROW_REACH_LEFT]);
  const i32 width = application.toWorldX(graphics->blobWidth(BLOB_THROWN_MISSILE));
  const i32 height = application.toWorldY(graphics->blobHeight(BLOB_THROWN_MISSILE));
  for (i32 i = 0; i < 2; ++i) {
    // Each missile is shifted at random by up to its own size, which spreads the two. The lower
    // bound of 1 keeps the random range valid for an empty picture.
    const i32 x = m_x + reach - QXRandom(std::max(width, 1));
    const i32 y = m_y - QXRandom(std::max(height, 1));
    m_tank->spawnMissile(MISSILE_THROWN, x, y, m_id, 0);
  }
}

void CAlienShooter::update() {
  const i16 dt = frameDelta();
  const i32 savedVx = m_vx;
  bool cut = false;
  if (m_alienType == ALIEN_THROWER) {
    if (m_state == FISH_STATE_EAT) {
      m_ax = 0;
      // Stands still at a speed of 1 rather than 0, which keeps the facing in the sign. The
      // remembered velocity is set as well, so turned() sees no turn during a throw.
      m_vx = m_targetVx = m_prevVx = m_vx > 0 ? 1 : -1;
      // Held at the full wander time during the throw and cleared when its animation ends.
      m_behaviourTimer = SHOOTER_WANDER;
    } else if (m_state == FISH_STATE_SWIM && (m_body.getFrameIndex() == 0 || m_body.getFrameIndex() == 3)) {
      // The walk pauses on two frames of every cycle.
      if (m_vx > 0) m_vx = 1;
      if (m_vx < 0) m_vx = -1;
      cut = true;
    }
  }
  CAlien::update();
  // Gives back the speed that the pause took away, unless the base update has left the swim state.
  if (cut && m_state == FISH_STATE_SWIM) m_vx = savedVx;
  if (m_state == FISH_STATE_SWIM) {
    // A speed of exactly 1 or -1 is the mark of a standstill, so after a throw the walk resumes in
    // the same direction at the speed of its class.
    const i32 speed = FISH_SPEED[std::clamp<i32>(m_speedClass, 0, FISH_SPEED_CLASSES - 1)];
    if (m_vx == 1) m_vx = speed;
    if (m_vx == -1) m_vx = -speed;
  }
  // Clears whatever vertical motion the base update has set, which keeps the walker on the floor.
  m_vy = m_targetVy = m_ay = 0;
  // Stops at the negative wind-up time, so a long wait without a target cannot overflow the 16-bit
  // timer.
  m_shotTimer = static_cast<i16>(std::max<i32>(m_shotTimer - dt, -SHOOTER_WIND_UP));

  // With no target the timer stays run out, so the launcher fires in the first update that finds
  // one.
  if (m_alienType == ALIEN_LAUNCHER && m_shotTimer <= 0 && isAlive() && m_tank->hasShooterTarget()) {
    m_shotTimer = static_cast<i16>(SHOOTER_RELOAD + QXRandom(SHOOTER_RELOAD_SPREAD));
    fireFan();
  }
  if (m_alienType == ALIEN_THROWER && isAlive()) {
    if (m_state == FISH_STATE_EAT) {
      // The timer was set to 0 when the wind-up began, so it reaches this value one wind-up later
      // and the pair leaves then.
      if (m_shotTimer <= -SHOOTER_WIND_UP) {
        m_shotTimer = static_cast<i16>(SHOOTER_RELOAD + QXRandom(SHOOTER_RELOAD_SPREAD));
        throwPair();
      }
    } else if (m_shotTimer <= 0 && m_tank->hasShooterTarget() &&
               m_tank->findTargetFish(screenX() + getWidth() / 2, screenY() + getHeight() / 2) != nullptr) {
      // The wind-up restarts the count, so the throw always comes a full wind-up later.
      m_shotTimer = 0;
      AppPlaySound(m_application, SOUND_ALIEN_FIRES, AppPanFromPosition(m_application, m_x));
      setAnimState(FISH_STATE_EAT);
    }
  }
  u32 state = m_state;
  if (m_body.isFinished()) {
    if (m_alienType == ALIEN_THROWER && state == FISH_STATE_EAT) m_behaviourTimer = 0;
    state = FISH_STATE_SWIM;
  }
  // A turn takes precedence over the return to swimming.
  if (turned()) state = FISH_STATE_TURN;
  if (state != m_state) setAnimState(static_cast<i32>(state));
  m_prevVx = m_vx;
  m_prevVy = m_vy;
}

i32 CAlienShooter::handleTap(i32 layer, const TapRect& rect, i32) {
  if (!tapReaches(layer, rect)) return 2;
  // The push is horizontal only, since the alien has to stay on the floor.
  pushAway(rect, false);
  if (m_hitCooldown <= 0) {
    takeDamage(tapDamage());
    m_hitCooldown = ALIEN_HIT_COOLDOWN;
  }
  return 2;
}

void CAlienShooter::takeDamage(i32 amount) {
  loseHealth(amount);
  // An alien that is already dying is not killed again and leaves no second coin.
  if (m_health > 0 || !isAlive()) return;
  kill();
  dropCoin();
}

void CAlienShooter::eat(CBase*) {}
// It chases nothing; update() asks the tank for targets when a shot is due.
CBase* CAlienShooter::findTarget(i32, i32) { return nullptr; }
i16 CAlienShooter::getHungerThreshold(i32) { return m_hunger; }
i32 CAlienShooter::getHungerState() { return isAlive() ? 0 : 5; }

i32 CAlienShooter::serialise(CQXFStateStream& stream) {
  CAlien::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_alien_shooter");
  record.field(m_shotTimer).field(m_reserved);
  // On reading, a type outside the shooter types marks the record as damaged.
  if (record.reading() && (m_alienType & ALIEN_SHOOTERS) == 0) record.fail(__LINE__, -4);
  return record.status();
}
