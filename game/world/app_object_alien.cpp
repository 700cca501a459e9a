/*
 * Gives every alien its shared life: it arrives through a warp, swims as a fish does, takes taps
 * and sinks away when dead. init() starts the warp, and update() then runs just one of three
 * courses: dying, warping, or the fish's motion followed by think(). m_warpPhase steers drawing
 * and tapping as well, so an alien still in its warp cannot be hit. Anything drawn outside the
 * body, the health bar or the warp, must also be counted in the boxes marked for redrawing, or
 * traces of it stay behind.
 */
#include "game/world/app_object_alien.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

CAlien::CAlien(CQXFObject* owner) : CFish(owner) { setType(FISH_TYPE_ID, this); }
CAlien::CAlien() { setType(FISH_TYPE_ID, this); }
CAlien::~CAlien() = default;

i16 CAlien::frameDelta() const { return static_cast<i16>(m_application->getClock()->gameFrameDelta()); }

void CAlien::reset() {
  CFish::reset();
  m_health = 0;
  m_alienType = 0;
  m_warpPhase = ALIEN_ACTIVE;
  m_warpOffset = 0;
  m_prevVx = 0;
  m_prevVy = 0;
}

void CAlien::init(u32 type, i32 x, i32 y) {
  initFish(CREATURE_ALIEN, 0);
  m_alienType = type;
  m_layer = 1;
  m_alpha = 255;
  m_hunger = 1;
  m_warpPhase = ALIEN_WARP_OPENING;
  m_hitCooldown = 0;
  m_eatCooldown = ALIEN_EAT_COOLDOWN;
  m_speedClass = 2;
  setAnimState(FISH_STATE_SWIM);
  m_overlay.setAnim(ANIM_WARP_OPEN);
  pickRandomMove();
  setPosition(x, y);
  // The warp starts one picture width to the right of the alien, in world units; updateWarp()
  // brings it back to 0.
  m_warpOffset = m_application->toWorldX(getWidth());
}

i16 CAlien::getHungerThreshold(i32) { return 1; }
// Fixed at 3 whatever m_hunger holds; update() and draw() take 5 to mean dying.
i32 CAlien::getHungerState() { return 3; }

// Weapon 0 does 24 damage, and each step up adds 8.
i32 CAlien::tapDamage() const { return (m_tank->weapon() + 3) * 8; }

// Does not kill: health may reach 0 or less here, and the caller has to act on it.
void CAlien::loseHealth(i32 amount) {
  m_health = static_cast<i16>(m_health - amount);
  invalidate(-1, -1);
}

// Starting from rest counts as a turn (0 to 5), stopping does not (5 to 0).
bool CAlien::turned() const { return (m_prevVx <= 0 && m_vx > 0) || (m_prevVx >= 0 && m_vx < 0); }

// Widens the box to the health bar with the same centring as drawHealthBar(), and the two must
// stay alike. A box at x 100, 30 wide, under a bar of 40 becomes x 95, width 40. The height needs
// no change, as the bar lies along the bottom of the picture.
CAlien::Box CAlien::coveredBox(Box box) {
  const i16 barWidth = m_application->getGraphics()->blobWidth(BLOB_HEALTH_BAR);
  if (barWidth > box.w) {
    box.x = static_cast<i16>(box.x - (barWidth - box.w) / 2);
    box.w = barWidth;
  }
  return box;
}

// Fills the box only when it answers true. The x must match the one at which draw() puts the
// overlay.
bool CAlien::warpBox(Box& box) {
  if (m_warpPhase == ALIEN_ACTIVE) return false;
  CQXFApplication& application = *m_application;
  box.x = static_cast<i16>(application.toScreenX(m_x + m_warpOffset) - LayoutTable[LAYOUT_WARP_OFFSET_X]);
  box.y = screenY();
  box.w = m_overlay.getWidth(application);
  box.h = m_overlay.getHeight(application);
  return true;
}

// Also the warp's picture while the alien warps in or out.
void CAlien::invalidateBox(const Box& picture) {
  CFish::invalidateBox(picture);
  Box warp{};
  if (warpBox(warp)) m_application->getGraphics()->invalidateRect(warp.x, warp.y, warp.w, warp.h);
}

// Either picture is reason enough to draw, since the warp can lie beside the body and draw() gives
// up when this answers false.
bool CAlien::isInRedrawArea(const Box& picture) {
  Box warp{};
  if (warpBox(warp) && m_application->getGraphics()->isRectDirty(warp.x, warp.y, warp.w, warp.h)) return true;
  return CFish::isInRedrawArea(picture);
}

void CAlien::updateDying(i16 dt) {
  m_vy = m_targetVy = 500;
  m_ay = 12;
  m_vx = m_targetVx = m_ax = 0;
  // Marks the place being left; the second call marks the new place, after the motion and the
  // fading.
  invalidate(-1, -1);
  updateMotion();
  m_alpha = static_cast<i16>(m_alpha - dt);
  m_body.setAlpha(m_alpha);
  invalidate(-1, -1);
  if (m_alpha <= 0) {
    m_alpha = 0;
    // Only flags the alien for removal; the object still exists when this returns.
    m_remove = 1;
  }
  m_bubbleTimer = static_cast<i16>(m_bubbleTimer - dt);
  if (m_bubbleTimer < 0) {
    if (CDecorationManager* decorations = AppGameDecorations(m_tank)) {
      // The last argument falls with the alien's alpha: 200 gives 300, and 101 gives 150, as the
      // halving drops the remainder.
      decorations->addDebrisBurst(screenX(), screenY(), getWidth(), getHeight(), 3,
                                  static_cast<i16>(m_alpha / 2 * 3));
    }
    m_bubbleTimer = 10;
  }
}

void CAlien::updateWarp(i16 dt) {
  CQXFApplication& application = *m_application;
  switch (m_warpPhase) {
    case ALIEN_WARP_OPENING:
      m_overlay.update(application);
      invalidate(-1, -1);
      if (m_overlay.isFinished()) {
        m_warpPhase = ALIEN_WARP_REVEAL;
        m_overlay.setAnim(ANIM_WARP_REVEAL);
      }
      break;
    case ALIEN_WARP_REVEAL:
      invalidate(-1, -1);
      m_overlay.update(application);
      // The warp moves 40 world units for each unit of frame time, so a frame of 16 moves it 640.
      m_warpOffset -= dt * 1280 / 32;
      invalidate(-1, -1);
      if (m_warpOffset < 0) {
        m_warpPhase = ALIEN_WARP_CLOSING;
        m_overlay.setAnim(ANIM_WARP_CLOSE);
      }
      break;
    case ALIEN_WARP_CLOSING:
      m_overlay.update(application);
      invalidate(-1, -1);
      if (m_overlay.isFinished()) {
        // Must come before the phase changes: once the alien is active, warpBox() no longer
        // reports the warp, and its last picture would not be cleared.
        invalidate(-1, -1);
        m_warpPhase = ALIEN_ACTIVE;
        m_overlay.reset();
      }
      break;
    default:
      break;
  }
}

void CAlien::update() {
  const i16 dt = frameDelta();
  if (getHungerState() == 5) {
    updateDying(dt);
    return;
  }
  // While the warp runs the alien neither moves nor thinks, and its cooldowns stand still.
  if (m_warpPhase != ALIEN_ACTIVE) {
    updateWarp(dt);
    return;
  }
  CFish::update();
  think();
  m_hitCooldown = static_cast<i16>(std::max(0, m_hitCooldown - dt));
  m_eatCooldown = static_cast<i16>(std::max(0, m_eatCooldown - dt));
}

void CAlien::drawHealthBar(i16 x, i16 y, i16 w, i16 h) {
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 bw = graphics->blobWidth(BLOB_HEALTH_BAR);
  const i16 bh = graphics->blobHeight(BLOB_HEALTH_BAR);
  const i16 barX = static_cast<i16>(x - (bw - w) / 2);
  const i16 barY = static_cast<i16>(y + h - bh);
  // A maximum of 0 (a damaged record) shows an empty bar rather than dividing by it.
  i32 fill = m_maxHealth > 0 ? m_health * bw / m_maxHealth : 0;
  // Health below 0 or above the maximum would otherwise give a clip outside the bar. In range, 30
  // of 120 on a bar 40 wide fills 10 pixels.
  fill = std::clamp<i32>(fill, 0, bw);
  graphics->drawBlob(BLOB_HEALTH_BAR, barX, barY, 0, 255);
  graphics->flush();
  graphics->setClipRectXYWH(barX, barY, static_cast<i16>(fill), bh);
  graphics->drawBlob(BLOB_HEALTH_FILL, barX, barY, 0, 255);
  graphics->flush();
  graphics->clearClip();
  graphics->drawBlob(BLOB_HEALTH_GLOSS, barX, barY, 0, 63);
}

void CAlien::draw(i32 layer) {
  if (layer != m_layer) return;
  const Box box = screenBox();
  if (!isInRedrawArea(box)) return;
  CQXFApplication& application = *m_application;
  CQXFGraphics* graphics = application.getGraphics();
  const i16 sx = box.x;
  const i16 sy = box.y;
  const i16 w = box.w;
  const i16 h = box.h;
  // In the final tank only ALIEN_FINAL takes this branch. It always shows its bar, while the
  // others need a PET_SEER in the tank.
  if (m_warpPhase == ALIEN_ACTIVE && (m_tank->tankIndex() != TANK_FINAL || m_alienType == ALIEN_FINAL)) {
    m_body.draw(application, sx, sy);
    if ((m_tank->petCountOf(PET_SEER) >= 1 || m_alienType == ALIEN_FINAL) && getHungerState() != 5) {
      drawHealthBar(sx, sy, w, h);
    }
    return;
  }
  if (m_alienType == ALIEN_MINION) {
    m_body.draw(application, sx, sy);
    return;
  }
  const i16 wx = application.toScreenX(m_x + m_warpOffset);
  const bool revealing = m_warpPhase == ALIEN_WARP_REVEAL && m_health > 0;
  if (revealing) {
    graphics->flush();
    // Only the part of the body to the right of the warp shows. For a picture 40 wide at x 100, a
    // warp at 140 hides it all, at 120 shows the right half, and at 100 shows the whole.
    graphics->setClipRectXYWH(wx, sy, w, h);
  }
  // While the warp is still opening, the body stays hidden.
  if (m_warpPhase != ALIEN_WARP_OPENING) m_body.draw(application, sx, sy);
  if (m_warpPhase == ALIEN_WARP_REVEAL) {
    graphics->flush();
    graphics->clearClip();
  }
  m_overlay.draw(application, static_cast<i16>(wx - LayoutTable[LAYOUT_WARP_OFFSET_X]), sy);
}

bool CAlien::tapReaches(i32 layer, const TapRect& rect) {
  if (layer != m_layer || !isAlive() || m_warpPhase != ALIEN_ACTIVE) return false;
  const i16 sx = screenX();
  const i16 sy = screenY();
  // The edges count: a tap area from 50 with width 10 reaches an alien at x 60.
  return rect.x <= sx + getWidth() && sx <= rect.x + rect.width && rect.y <= sy + getHeight() &&
         sy <= rect.y + rect.height;
}

void CAlien::pushAway(const TapRect& rect, bool vertical) {
  const i32 tapX = rect.x + rect.width / 2;
  const i32 tapY = rect.y + rect.height / 2;
  const i32 centreX = screenX() + getWidth() / 2;
  const i32 centreY = screenY() + getHeight() / 2;
  if (tapX < centreX) m_vx += ALIEN_PUSH;
  if (tapX > centreX) m_vx -= ALIEN_PUSH;
  // The limit covers the whole speed, not just the push, so a faster alien is slowed to ALIEN_PUSH
  // even when tapped at its exact centre.
  m_vx = std::clamp(m_vx, -ALIEN_PUSH, ALIEN_PUSH);
  if (!vertical) return;
  if (tapY < centreY) m_vy += ALIEN_PUSH;
  if (tapY > centreY) m_vy -= ALIEN_PUSH;
  m_vy = std::clamp(m_vy, -ALIEN_PUSH, ALIEN_PUSH);
}

void CAlien::dropCoin() {
  if (m_tank->tankIndex() == TANK_FINAL) return;
  const i32 cx = m_x + m_application->toWorldX(getWidth()) / 2;
  const i32 cy = m_y + m_application->toWorldY(getHeight()) / 2;
  m_tank->spawnCoin(8, 1, cx, cy, -1);
}

void CAlien::die(bool) {
  m_hunger = 0;
  AppPlaySound(m_application, SOUND_EXPLOSION, AppPanFromPosition(m_application, m_x));
  // kill() goes on writing to the alien after this call, so onAlienDied() must not delete it.
  m_tank->onAlienDied(*this);
}

void CAlien::kill() {
  die(true);
  m_vx = m_targetVx = 0;
  m_ax = m_ay = 0;
  m_vy = m_targetVy = 800;
  m_body.setLoopMode(0);
  m_body.finish();
}

i32 CAlien::serialise(CQXFStateStream& stream) {
  // Named with its class so that only the fields of this class and its bases are cleared, not
  // those of a derived alien.
  if (stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY) CAlien::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_alien");
  // The order of the fields is the stored order, after the fish's own; changing it makes existing
  // saves unreadable.
  record.field(m_alienType).field(m_health).field(m_maxHealth).field(m_hitCooldown).field(m_eatCooldown);
  record.field(m_warpPhase).field(m_warpOffset);
  // A record naming no single alien kind or an unknown warp phase is damaged.
  const bool oneKind = (m_alienType & ALIEN_ALL) != 0 && (m_alienType & (m_alienType - 1)) == 0;
  if (record.reading() && (!oneKind || m_warpPhase < ALIEN_ACTIVE || m_warpPhase > ALIEN_WARP_CLOSING)) {
    record.fail(__LINE__, -4);
  }
  // Every update ends with the previous velocity equal to the velocity, so a restored alien starts
  // from there too and does not take its first step for a turn.
  if (record.reading()) {
    m_prevVx = m_vx;
    m_prevVy = m_vy;
  }
  return record.status();
}
