/*
 * Drives several pets from one shared update, told apart by m_petId. A countdown in m_actionTimer
 * runs the booster and the seer, m_shelterMode steps the guppy shelter, and the leader steers by
 * an alien's position. update lets the base class move the pet first, then compares speed, state
 * and timer with the values saved at its start, and makes a single setAnimState call at the end if
 * something changed. The booster's share of the tank's coin boost is added in update and has to be
 * taken back there or in onRemoved.
 */
#include "game/world/app_object_pet_universal.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "platform/qx_system.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// The booster's timer runs from 3500 down past 0 and starts over. The boost is on for the stretch
// from 250 down, so a cycle has about 3250 units without it and 250 with it.
constexpr i16 BOOST_INTERVAL = 3500;
constexpr i16 BOOST_START = 250;
constexpr i16 SEER_DELAY = 500;
constexpr i32 FLIGHT_SPEED = 1536;

enum ShelterMode : i32 { SHELTER_CLOSED = 0, SHELTER_OPEN = 1, SHELTER_SHUT = 2 };

// The inner box of an object (the middle three quarters) in screen units, and its centre.
struct Inner {
  i16 x, y, w, h, cx, cy;
};

// Dividing by 8 comes first, so sizes lose their remainder: a width of 50 gives a margin of 6, an
// inner width of 36 and a centre 24 from the left edge, not 25.
Inner InnerBox(i16 sx, i16 sy, i16 w, i16 h) {
  Inner box{static_cast<i16>(sx + w / 8), static_cast<i16>(sy + h / 8), static_cast<i16>(6 * (w / 8)),
            static_cast<i16>(6 * (h / 8)), 0, 0};
  box.cx = static_cast<i16>(box.x + box.w / 2);
  box.cy = static_cast<i16>(box.y + box.h / 2);
  return box;
}

// Numbers the tank's quarters 0 top left, 1 top right, 2 bottom left and 3 bottom right, so 3
// minus a quarter is the one diagonally opposite. A point on a dividing line belongs to the right
// or lower side.
i32 Quadrant(i16 x, i16 y) {
  const i16 splitX = AppLayoutValue(LAYOUT_TANK_HALF_WIDTH);
  const i16 splitY = static_cast<i16>(AppLayoutValue(LAYOUT_TANK_TOP) + AppLayoutValue(LAYOUT_TANK_HALF_HEIGHT));
  return (x >= splitX ? 1 : 0) + (y >= splitY ? 2 : 0);
}

i16 Abs16(i32 value) {
  const i16 v = static_cast<i16>(value);
  return static_cast<i16>(v < 0 ? -v : v);
}

}  // namespace

CPetUniversal::CPetUniversal(CQXFObject* owner) : CPet(owner) { setName("objpuni"); }

CPetUniversal::CPetUniversal() = default;

CQXFObject* CPetUniversal::createInstance() { return new (std::nothrow) CPetUniversal(); }

void CPetUniversal::reset() {
  CPet::reset();
  m_actionTimer = -1;
  m_shelterMode = SHELTER_CLOSED;
}

void CPetUniversal::initPet(u32 petId, i32 x, i32 y) {
  CPet::initPet(petId, x, y);
  m_layer = 1;
  m_speedClass = randomSpeedClass();
  m_shelterMode = SHELTER_CLOSED;
  if (petId == PET_BOOSTER) m_actionTimer = BOOST_INTERVAL;
  if (petId == PET_SEER) m_actionTimer = SEER_DELAY;
  pickRandomMove();
  setAnimState(FISH_STATE_SWIM);
  if (inFinalTank()) m_layer = 0;
}

i32 CPetUniversal::getHungerState() {
  return m_petId == PET_LEADER && underAttack() && !inFinalTank() ? 3 : 0;
}

// Pets other than the leader get null here, which makes seekTarget return without touching their
// speeds.
CBase* CPetUniversal::findTarget(i32 x, i32 y) {
  if (m_petId != PET_LEADER) return nullptr;
  return m_tank->findObject(OBJECT_CREATURE, CREATURE_ALIEN, 0, 0, ALIEN_ALL, 0, 0, 0, m_application->toScreenX(x),
                            m_application->toScreenY(y));
}

// Chooses one of four diagonal courses, numbered in d like the quarters: 0 up left, 1 up right, 2
// down left, 3 down right. With no alien found, the wanted speeds stay as they were.
void CPetUniversal::seekTarget() {
  const Inner pet = InnerBox(screenX(), screenY(), getWidth(), getHeight());
  CBase* alien = findTarget(m_application->toWorldX(pet.cx), m_application->toWorldY(pet.cy));
  if (alien == nullptr) return;
  const Inner target = InnerBox(alien->screenX(), alien->screenY(), alien->getWidth(), alien->getHeight());
  const i32 tq = Quadrant(target.cx, target.cy);
  const i32 pq = Quadrant(pet.cx, pet.cy);
  const bool cornerA = tq == 0 || tq == 3;
  i32 d = 0;
  if (tq != pq) {
    // In different quarters the pet makes for the corner opposite the alien: an alien in quarter 0
    // gives d = 3, down and right.
    d = 3 - tq;
  } else if ((static_cast<CFish*>(alien)->getKindValue() & ALIEN_SHOOTERS) != 0) {
    // Sharing a quarter with a shooter, the pet goes upwards: to the right out of quarter 2, to
    // the left from the others.
    d = tq == 2 ? 1 : 0;
  } else {
    const i16 dx = pet.cx < target.cx ? Abs16(pet.x + pet.w - target.x) : Abs16(pet.x - (target.x + target.w));
    const i16 dy = pet.cy < target.cy ? Abs16(pet.y + pet.h - target.y) : Abs16(pet.y - (target.y + target.h));
    // The axis with the wider gap between the inner boxes decides the way to flee, and the alien's
    // quarter settles the other axis. With the alien to the right in quarter 0, d is 2: left, away
    // from it, and down.
    if (dx >= dy) {
      d = target.cx >= pet.cx ? (cornerA ? 2 : 0) : (cornerA ? 1 : 3);
    } else {
      d = target.cy >= pet.cy ? (cornerA ? 1 : 0) : (cornerA ? 2 : 3);
    }
  }
  m_targetVx = d == 0 || d == 2 ? -FLIGHT_SPEED : FLIGHT_SPEED;
  m_targetVy = d == 0 || d == 1 ? -FLIGHT_SPEED : FLIGHT_SPEED;
  m_ax = m_ay = 48;
}

void CPetUniversal::eat(CBase*) {}

void CPetUniversal::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  const i16 frameTime = state == FISH_STATE_SWIM ? speedFrameTime() : 6;
  const bool attack = underAttack();
  i32 row = bodyAnim(state);
  // The booster while it boosts.
  if (m_petId == PET_BOOSTER && state == FISH_STATE_SWIM && m_actionTimer <= BOOST_START) row = ANIM_SPARKWING_BOOST;
  // While the mode is SHELTER_CLOSED the action state keeps the row that bodyAnim gave.
  if (m_petId == PET_GUPPY_SHELTER && state == static_cast<i32>(PET_STATE_ACTION)) {
    if (m_shelterMode == SHELTER_OPEN) row = ANIM_SHELLTER_OPEN;
    if (m_shelterMode == SHELTER_SHUT) row = ANIM_SHELLTER_SHUT;
  }
  // Without a row the old animation stays on show although m_state has already changed;
  // updateShelter's state 0 depends on this.
  if (row < 0) return;
  // The leader shows the way through an attack: its overlay is the animation two after its body's.
  const i32 overlay = m_petId == PET_LEADER && attack ? row + 2 : -1;
  showAnim(row, frameTime, overlay);
}

// Moves the mode at most one step per update: to open while an attack finds guppies outside, to
// shut once they are in or the attack ends, and to closed when there is no attack. A shut shelter
// stays shut for as long as the attack lasts and no guppy is outside.
void CPetUniversal::updateShelter(bool& refresh) {
  if (underAttack()) {
    if (m_tank->hasUnshelteredGuppy()) {
      // Repeated on each update with guppies outside, so the shelter stands still for them even
      // when its mode no longer changes.
      m_vx = m_vy = 0;
      if (m_shelterMode != SHELTER_OPEN) {
        m_shelterMode = SHELTER_OPEN;
        m_state = PET_STATE_ACTION;
        refresh = true;
      }
    } else if (m_shelterMode == SHELTER_OPEN) {
      m_shelterMode = SHELTER_SHUT;
      m_state = PET_STATE_ACTION;
      refresh = true;
    }
  } else if (m_shelterMode == SHELTER_OPEN) {
    m_shelterMode = SHELTER_SHUT;
    m_state = PET_STATE_ACTION;
    refresh = true;
  } else if (m_shelterMode == SHELTER_SHUT) {
    m_shelterMode = SHELTER_CLOSED;
    m_state = PET_STATE_ACTION;
    refresh = true;
  } else if (m_state == PET_STATE_ACTION) {
    // State 0 has no animation: the next finished one brings back swimming.
    m_state = 0;
  }
}

void CPetUniversal::update() {
  if (m_tank == nullptr || m_tank->screens() == nullptr) return;
  // Taken before the base update and the countdown, as the tests below look for a change of
  // direction, a change of state and a timer crossing a limit.
  const i32 startVx = m_vx;
  const u32 startState = m_state;
  const i16 startTimer = m_actionTimer;
  bool refresh = false;
  CPet::update();
  const i16 dt = frameDelta();
  const bool calm = m_tank->alienCount() <= 0 && m_tank->alienTimer() > TANK_WAVE_WARNING;
  // -1 means no timer. Otherwise time counts while no alien is about and the next wave is further
  // off than its warning, or whenever m_presto is set.
  if (m_actionTimer != -1 && (calm || m_presto != 0)) m_actionTimer = static_cast<i16>(m_actionTimer - dt);
  // The final tank runs no timed action: a timer that ran out stops there rather than run on.
  if (inFinalTank() && m_actionTimer < -1) m_actionTimer = -1;
  if (m_body.isFinished()) m_state = FISH_STATE_SWIM;
  if (!inFinalTank()) {
    if (m_petId == PET_BOOSTER) {
      // Fires once per cycle, on the crossing: from 251 to 249 it starts the boost, and the next
      // update, starting at 249, does not.
      if (startTimer > BOOST_START && m_actionTimer <= BOOST_START) {
        if (CDecorationManager* decorations = AppGameDecorations(m_tank)) {
          auto* sparkle = new (std::nothrow) CDecorationSparkle(decorations);
          if (sparkle != nullptr) {
            sparkle->attach();
            sparkle->setAnim(ANIM_BOOST_SPARKLE, 9, centreX(), centreY(), 0);
            sparkle->setMotion(0, -800, 0, -800, 0, 0, 0, 0);
            sparkle->setFade(250, 1);
            decorations->add(sparkle);
          }
        }
        m_tank->adjustCoinBoost(1);
        AppPlaySound(m_application, SOUND_SPARKLE, AppPanFromPosition(m_application, m_x), 0, APP_SOUND_VOLUME_LOUD);
        m_state = FISH_STATE_SWIM;
        // The state may be swimming already, so without this flag setAnimState would not run and
        // the boost row would not appear.
        refresh = true;
      } else if (m_actionTimer < 0 && startTimer >= 0) {
        m_state = FISH_STATE_SWIM;
        refresh = true;
        m_tank->adjustCoinBoost(-1);
        m_actionTimer = BOOST_INTERVAL;
      }
    } else if (m_petId == PET_LEADER) {
      // Having overlay frames tells whether the current animation was chosen during an attack; a
      // mismatch with the present situation asks for a new one.
      const bool hasOverlay = m_overlay.getFrameCount() > 0;
      if (underAttack()) {
        if (!hasOverlay) refresh = true;
        seekTarget();
      } else if (hasOverlay) {
        refresh = true;
      }
    } else if (m_petId == PET_SEER && startTimer != -1 && m_actionTimer < 0) {
      m_tank->showAllHudButtons();
      // Back to no timer, so the buttons are shown a single time.
      m_actionTimer = -1;
    }
  }
  if (m_body.isFinished()) m_state = FISH_STATE_SWIM;
  // A pet in its action state does not turn, which would cut that animation short.
  const bool turn = Turned(startVx, m_vx) && m_state != PET_STATE_ACTION;
  if (turn) m_state = FISH_STATE_TURN;
  if (m_petId == PET_GUPPY_SHELTER && !inFinalTank()) updateShelter(refresh);
  if (m_state != startState || turn || refresh) setAnimState(static_cast<i32>(m_state));
}

void CPetUniversal::onRemoved() {
  switch (m_petId) {
    case PET_GUPPY_SHELTER: m_tank->releaseProtectedGuppies(m_id); break;
    case PET_BOOSTER:
      // Outside the final tank a timer of 250 or less means the boost is running, and its 1 must
      // come off or the tank would keep it after the pet has gone.
      if (m_actionTimer < 251) m_tank->adjustCoinBoost(-1);
      break;
    case PET_SEER: m_application->getGraphics()->invalidateAll(); break;
    default: break;
  }
}

i32 CPetUniversal::serialise(CQXFStateStream& stream) {
  // Has to come before the base class reads its part, since the reset also goes through
  // CPet::reset and would wipe what was loaded.
  if (AppStreamReads(stream)) CPetUniversal::reset();
  CPet::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_pet_universal");
  record.field(m_actionTimer).field(m_shelterMode);
  refuseDamaged(record, PET_CLASS_UNIVERSAL, __LINE__);
  return record.status();
}
