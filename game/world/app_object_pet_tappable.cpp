/*
 * Runs the pets that respond to the player's tap: a coin changer that charges up and then counts
 * taps, an arm that reaches out and comes back in phases, and Zadezi. onTapped only starts an
 * effect or counts toward it; update carries the timers on and calls stepArm once a frame. The
 * arm's phase and the rest timer also decide the area to redraw, so code that ends either one must
 * invalidate first. In the final tank taps and timers do nothing.
 */
#include "game/world/app_object_pet_tappable.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_object_anim_base.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_anim_names.h"

namespace {

// Times are in hundredths of a second: 75 seconds to charge, a blink change every 0.2 seconds and
// a 9 second rest.
constexpr i16 READY_TIME = 7500;
constexpr i16 BLINK_STEP = 20;
constexpr i16 REST_TIME = 900;
constexpr u8 USES_BEFORE_REST = 5;

// The phases run in this order and return to ARM_REST. The number itself is saved with the pet, so
// existing values must keep their meaning.
enum ArmPhase : i32 { ARM_REST = 0, ARM_OUT = 1, ARM_BACK = 2, ARM_CLOSING = 3 };

}  // namespace

CPetTappable::CPetTappable(CQXFObject* owner) : CPet(owner) { setName("objptap"); }

CPetTappable::CPetTappable() = default;

CQXFObject* CPetTappable::createInstance() { return new (std::nothrow) CPetTappable(); }

i32 CPetTappable::restReach() const {
  // Without an application there is no scale to convert with, so the reach is 0.
  return m_application != nullptr ? m_application->toWorldX(AppLayoutValue(LAYOUT_ARM_INSET)) : 0;
}

void CPetTappable::reset() {
  CPet::reset();
  m_readyTimer = 0;
  m_tapCount = 0;
  m_blinkCountdown = 0;
  m_blink = 0;
  m_armPhase = ARM_REST;
  m_armReach = restReach();
  m_restTimer = 0;
  m_uses = 0;
}

void CPetTappable::initPet(u32 petId, i32 x, i32 y) {
  CPet::initPet(petId, x, y);
  m_layer = 1;
  m_speedClass = randomSpeedClass();
  pickRandomMove();
  setAnimState(FISH_STATE_SWIM);
  if (petId == PET_COIN_CHANGER) {
    // A new coin changer starts uncharged and has to wait the full time before taps count.
    m_readyTimer = READY_TIME;
    m_blinkCountdown = BLINK_STEP;
  }
  if (petId == PET_PRESTO) m_presto = 1;
  if (inFinalTank()) m_layer = 0;
}

void CPetTappable::onTapped() {
  if (inFinalTank()) return;
  if (m_petId == PET_COIN_CHANGER && m_readyTimer == 0) {
    // update sets the count to 1 when charging ends, so the taps make it 2, 3 and 4, and the third
    // one triggers the change.
    ++m_tapCount;
    if (m_tapCount < 4) {
      // The state stays the same; the call is made to show the overlay for the new count.
      setAnimState(static_cast<i32>(m_state));
      return;
    }
    m_readyTimer = READY_TIME;
    m_tapCount = 0;
    setAnimState(static_cast<i32>(m_state));
    m_tank->turnGuppiesToCoins();
    // Spawned after the change, so the new guppy is not turned into a coin with the rest.
    m_tank->spawnGuppy(1, 1, m_x, m_y);
  } else if (m_petId == PET_ARM && m_armPhase == ARM_REST && m_restTimer == 0) {
    // Holds the present course, so the pet does not turn round while the arm is out.
    m_targetVx = m_vx;
    m_armPhase = ARM_OUT;
    setAnimState(PET_STATE_ACTION);
    // The arm shows from now on, at its rest reach, before the pet's next step.
    invalidate(-1, -1);
  }
}

void CPetTappable::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  const i16 frameTime = state == FISH_STATE_SWIM ? speedFrameTime() : state == FISH_STATE_TURN ? 6 : 9;
  i32 row = bodyAnim(state);
  // The arm out, then closing; at rest no action of its own.
  if (m_petId == PET_ARM && state == static_cast<i32>(PET_STATE_ACTION) && m_armPhase != ARM_OUT) {
    row = m_armPhase == ARM_CLOSING ? ANIM_OCTAVO_ARM_CLOSING : -1;
  }
  // Covers the arm's way back as well: no new row is chosen and the last picture stays until the
  // arm closes.
  if (row < 0) return;
  // The coin changer counts the player's taps in its overlay.
  i32 overlay = -1;
  if (m_petId == PET_COIN_CHANGER && m_tapCount >= 1 && m_tapCount <= 3) {
    // The three glow rows follow one another, so a count of 3 gives the first row plus 2.
    overlay = (state == FISH_STATE_SWIM ? ANIM_ALCHEMO_GLOW_1 : ANIM_ALCHEMO_TURN_GLOW_1) + m_tapCount - 1;
  }
  showAnim(row, frameTime, overlay);
}

// Advances the arm by one frame. Each move is enclosed by two invalidate calls, one for the place
// the arm leaves and one for the place it reaches. refresh is set where the picture must change
// although the state may be the same.
void CPetTappable::stepArm(i16 dt, bool& refresh) {
  const i32 step = FISH_STARTLE_SPEED * dt / 32;
  CQXFGraphics* graphics = m_application->getGraphics();
  switch (m_armPhase) {
    case ARM_OUT: {
      // The arm does not move until the body's opening animation has finished.
      if (m_body.getState() != ANIM_FINISHED) return;
      invalidate(-1, -1);
      m_armReach += step;
      const i32 full = m_application->toWorldX(AppLayoutValue(LAYOUT_ARM_REACH));
      if (m_armReach >= full) {
        m_armReach = full;
        m_armPhase = ARM_BACK;
      }
      // The picture is placed by its left edge, so on the right its width is added to get the tip,
      // and on the left the edge is the tip.
      const i16 tipX = m_vx < 0 ? m_application->toScreenX(m_x - m_armReach)
                                : static_cast<i16>(m_application->toScreenX(m_x + m_armReach) + graphics->blobWidth(BLOB_OCTAVO_ARM));
      const i16 tipY = static_cast<i16>(screenY() + (getHeight() - graphics->blobHeight(BLOB_OCTAVO_ARM)) / 2);
      // Fish are told of the tip in each frame of the way out, the last one included, and not on
      // the way back.
      m_tank->broadcastToFish(m_vx, tipX, tipY, this);
      invalidate(-1, -1);
      break;
    }
    case ARM_BACK:
      invalidate(-1, -1);
      m_armReach -= step;
      if (m_armReach <= restReach()) {
        m_armReach = restReach();
        m_armPhase = ARM_CLOSING;
        m_state = PET_STATE_ACTION;
        refresh = true;
      }
      invalidate(-1, -1);
      break;
    case ARM_CLOSING:
      if (!m_body.isFinished()) return;
      // The arm's rest, shown beside the body until now, goes.
      invalidate(-1, -1);
      // Changed only after the invalidate above, because coveredBox includes the arm only while
      // the phase is not ARM_REST.
      m_armPhase = ARM_REST;
      ++m_uses;
      m_state = FISH_STATE_SWIM;
      refresh = true;
      // The fifth use sends the pet to rest: it sinks slowly, keeps its direction with a speed of
      // one unit, and its wandering is put off.
      if (m_uses >= USES_BEFORE_REST) {
        m_vx = m_vx <= 0 ? -1 : 1;
        m_restTimer = REST_TIME;
        m_uses = 0;
        m_vy = 300;
        m_ax = m_ay = 0;
        m_behaviourTimer = getWanderInterval();
        invalidate(-1, -1);
      }
      break;
    default: break;
  }
}

void CPetTappable::update() {
  const i32 startVx = m_vx;
  const u32 startState = m_state;
  u8 startBlink = m_blink;
  const i16 dt = frameDelta();
  bool refresh = false;
  // Renewed before the base step, so the pet does not choose a new move while the arm is in use.
  if (m_armPhase != ARM_REST) m_behaviourTimer = getWanderInterval();
  CPet::update();
  if (!inFinalTank()) {
    if (m_petId == PET_COIN_CHANGER) {
      if (m_readyTimer >= 1) {
        m_readyTimer = static_cast<i16>(m_readyTimer - dt);
        if (m_readyTimer < 1) {
          m_readyTimer = 0;
          m_blinkCountdown = BLINK_STEP;
          // Charging is over: a count of 1 lights the first glow, and the refresh shows it.
          m_tapCount = 1;
          refresh = true;
        }
      } else {
        m_blinkCountdown = static_cast<i16>(m_blinkCountdown - dt);
        if (m_blinkCountdown < 1) {
          m_blink = m_blink != 0 ? 0 : 1;
          m_blinkCountdown = BLINK_STEP;
        }
      }
    }
    if (m_petId == PET_ARM) {
      if (m_restTimer > 0) {
        m_restTimer = static_cast<i16>(m_restTimer - dt);
        m_behaviourTimer = getWanderInterval();
        if (m_restTimer < 1) {
          // coveredBox includes the sign only while the timer is above zero, so it is held at 1
          // for one last invalidate that clears the sign from the screen.
          m_restTimer = 1;
          invalidate(-1, -1);
          m_restTimer = 0;
          m_behaviourTimer = 0;
        }
      }
      stepArm(dt, refresh);
    }
  }
  bool turn = false;
  // During the arm's phases stepArm alone decides the state; a finished animation or a change of
  // sign must not interrupt it.
  if (m_armPhase == ARM_REST) {
    if (m_body.isFinished()) m_state = FISH_STATE_SWIM;
    turn = Turned(startVx, m_vx);
    if (turn) m_state = FISH_STATE_TURN;
  }
  if (m_state != startState || turn || refresh) {
    setAnimState(static_cast<i32>(m_state));
    // setAnimState may have put up a new overlay, so the old blink value is made to differ and the
    // strength below is applied again.
    startBlink = m_blink != 0 ? 0 : 1;
  }
  if (m_petId == PET_COIN_CHANGER && m_blink != startBlink) {
    m_overlay.setAlpha(m_blink != 0 ? 217 : 127);
    invalidate(-1, -1);
  }
}

CFish::Box CPetTappable::coveredBox(Box box) {
  CQXFGraphics* graphics = m_application->getGraphics();
  if (m_armPhase != ARM_REST) {
    const i16 armW = graphics->blobWidth(BLOB_OCTAVO_ARM);
    // Room for the arm on either side: a box at 100 with width 80 and an arm of 60 becomes 40 with
    // width 200.
    box.x = static_cast<i16>(box.x - armW);
    box.w = static_cast<i16>(box.w + 2 * armW);
  }
  if (m_restTimer > 0) {
    const i16 signH = graphics->blobHeight(BLOB_REST_SIGN);
    box.y = static_cast<i16>(box.y - signH);
    box.h = static_cast<i16>(box.h + 2 * signH);
  }
  if (m_presto != 0) box.h = static_cast<i16>(box.h + graphics->blobHeight(BLOB_PET_BAR_FULL));
  return box;
}

void CPetTappable::draw(i32 layer) {
  // Arm and sign are drawn before the base class draws the body, so the body covers the arm where
  // they overlap.
  if (m_petId == PET_ARM && layer == m_layer && isInRedrawArea(screenBox())) {
    CQXFGraphics* graphics = m_application->getGraphics();
    const Box box = screenBox();
    if (m_armPhase != ARM_REST) {
      const i16 armW = graphics->blobWidth(BLOB_OCTAVO_ARM);
      const i16 inset = static_cast<i16>(box.x - AppLayoutValue(LAYOUT_ARM_INSET));
      i16 drawX = 0;
      i16 clipX = 0;
      i16 clipW = 0;
      u16 flags = 0;
      if (m_vx >= 0) {
        drawX = m_application->toScreenX(m_x + m_armReach);
        clipX = inset;
        clipW = static_cast<i16>(armW - box.x + drawX);
        flags = ANIM_MIRROR_FLAG;
      } else {
        drawX = m_application->toScreenX(m_x - m_armReach);
        clipX = drawX;
        clipW = static_cast<i16>(inset - drawX);
      }
      // Cuts the clip to the screen: a left edge of -20 with width 100 becomes 0 with width 80. A
      // width that ends up negative is passed as 0.
      if (clipX < 0) {
        clipW = static_cast<i16>(clipW + clipX);
        clipX = 0;
      }
      const i16 right = AppLayoutValue(LAYOUT_SCREEN_WIDTH);
      if (clipX + clipW > right) clipW = static_cast<i16>(right - clipX);
      const i16 armY = static_cast<i16>(box.y + (box.h - graphics->blobHeight(BLOB_OCTAVO_ARM)) / 2);
      // The flushes on both sides keep the clip to the arm alone, away from what was drawn before
      // and what follows.
      graphics->flush();
      graphics->setClipRectXYWH(clipX, box.y, clipW < 0 ? 0 : clipW, box.h);
      graphics->drawBlob(BLOB_OCTAVO_ARM, drawX, armY, flags, 255);
      graphics->flush();
      graphics->clearClip();
    }
    if (m_restTimer > 0) {
      const i16 signW = graphics->blobWidth(BLOB_REST_SIGN);
      const i16 signH = graphics->blobHeight(BLOB_REST_SIGN);
      graphics->drawBlob(BLOB_REST_SIGN, static_cast<i16>(box.x + (box.w - signW) / 2), static_cast<i16>(box.y - signH),
                         m_vx > 0 ? ANIM_MIRROR_FLAG : 0, 255);
    }
  }
  CPet::draw(layer);
}

void CPetTappable::startle(i32 direction) {
  // A scare ends the charging: from 1, the next counted frame makes the pet ready. A timer already
  // at 0 is left alone, so the taps counted so far remain.
  if (m_petId == PET_COIN_CHANGER && m_readyTimer > 1) m_readyTimer = 1;
  CFish::startle(direction);
}

void CPetTappable::eat(CBase*) {}

CBase* CPetTappable::findTarget(i32, i32) { return nullptr; }

i32 CPetTappable::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CPetTappable::reset();
  CPet::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_pet_tappable");
  // The blink fields are not saved; they start from zero after loading, and a charged coin changer
  // soon blinks again.
  record.field(m_readyTimer).field(m_tapCount).field(m_armPhase).field(m_armReach).field(m_restTimer).field(m_uses);
  refuseDamaged(record, PET_CLASS_TAPPABLE, __LINE__);
  return record.status();
}
