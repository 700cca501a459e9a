/*
 * Runs the pets that create something whenever a countdown ends. initPet loads m_createTimer from
 * the pet's interval, update counts it down after the base class has moved the pet, and a value
 * below zero switches creation off. setAnimState reads the same timer to choose the picture, so
 * the timer must hold its new value before the closing refresh in update. An alien attack pauses
 * some of these pets, delays others and is the only time the gunner works; in the final tank
 * update creates nothing.
 */
#include "game/world/app_object_pet_creator.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr i16 ACTION_FRAME_TIME = 6;

}  // namespace

CPetCreator::CPetCreator(CQXFObject* owner) : CPet(owner) { setName("objpcr"); }

CPetCreator::CPetCreator() = default;

CQXFObject* CPetCreator::createInstance() { return new (std::nothrow) CPetCreator(); }

void CPetCreator::reset() {
  CPet::reset();
  // Below zero, so update skips creation until the timer is set.
  m_createTimer = -1;
}

i16 CPetCreator::getCreateInterval() {
  const i16 interval = AppPetRow(m_petId).interval;
  // The charm's interval has a random part, so two calls can differ. The tests for a full interval
  // in setAnimState are made only for pets whose interval is fixed.
  return m_petId == PET_CHARM ? static_cast<i16>(interval + QXRandom(750)) : interval;
}

void CPetCreator::initPet(u32 petId, i32 x, i32 y) {
  CPet::initPet(petId, x, y);
  // One less than the interval: an interval of 0 gives -1, which leaves creation off, and any
  // other start differs from the full interval that setAnimState takes as the sign of a cycle just
  // ended.
  m_createTimer = static_cast<i16>(getCreateInterval() - 1);
  setAnimState(FISH_STATE_SWIM);
  if (petId != PET_CHEST_HOLDER) return;
  m_layer = 3;
  if (x == -1 && y == -1) {
    // The places are stored as pairs running backwards, with y just before x: tank index 1 reads x
    // at LAYOUT_CHEST_TANK1_X - 2 and y at LAYOUT_CHEST_TANK1_X - 3.
    const i32 entry = LAYOUT_CHEST_TANK1_X - 2 * m_tank->tankIndex();
    m_x = m_application->toWorldX(AppLayoutValue(static_cast<size_t>(entry)));
    m_y = m_application->toWorldY(AppLayoutValue(static_cast<size_t>(entry - 1)));
  }
  m_vx = m_vy = m_targetVx = m_targetVy = m_ax = m_ay = 0;
  if (inFinalTank()) m_layer = 0;
}

void CPetCreator::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  const bool action = state == static_cast<i32>(PET_STATE_ACTION);
  i32 row = bodyAnim(state);
  switch (m_petId) {
    case PET_CHEST_HOLDER:
      // At the start of a new interval.
      if (action && m_createTimer == getCreateInterval()) row = ANIM_CLAMZY_SHUT;
      break;
    case PET_GUPPY_MOTHER:
      // Near a birth, and at the start of a new interval.
      if (state == FISH_STATE_SWIM && m_createTimer <= 500) row = ANIM_NANNY_SWIM_EXPECTING;
      if (action && m_createTimer == getCreateInterval()) row = ANIM_NANNY_BIRTH_END;
      break;
    case PET_KILLER_COIN_MAKER:
      // Its last three seconds before a coin.
      if (row >= 0 && m_createTimer <= 300) {
        row = state == FISH_STATE_SWIM ? ANIM_SPIKELING_SWIM_READY : ANIM_SPIKELING_TURN_READY;
      }
      break;
    case PET_GUNNER:
      // Armed through an attack.
      if (underAttack()) {
        if (state == FISH_STATE_SWIM) row = ANIM_TORPA_SWIM_ARMED;
        if (state == FISH_STATE_TURN) row = ANIM_TORPA_TURN_ARMED;
        if (action) row = m_createTimer < 1 ? ANIM_TORPA_FIRE_LAST : ANIM_TORPA_FIRE_ARMED;
      }
      break;
    default:
      break;
  }
  // The state is stored by now; when it has no row, the present animation stays.
  if (row < 0) return;
  showAnim(row, state == FISH_STATE_SWIM ? speedFrameTime() : ACTION_FRAME_TIME, -1, true, false);
}

bool CPetCreator::countDown(i16 dt, i16 n) {
  // Only the crossing counts, so an event fires once even if dt jumps over the mark: with n 301
  // and dt 4, going from 303 to 299 is true and from 299 to 295 is false.
  const i16 before = m_createTimer;
  m_createTimer = static_cast<i16>(m_createTimer - dt);
  return before >= n && m_createTimer < n;
}

void CPetCreator::update() {
  // Taken before the base step, which can change them; the end of the method compares against
  // both.
  const i32 startVx = m_vx;
  const u32 startState = m_state;
  bool refresh = false;
  CPet::update();
  if (m_petId == PET_CHEST_HOLDER) {
    // The base step may have set the holder swimming, so its motion is overwritten each frame;
    // only as Zadezi does it get a downward speed.
    m_vx = m_targetVx = m_ax = m_ay = 0;
    m_vy = m_presto != 0 ? 500 : 0;
    m_targetVy = m_vy;
  }
  if (m_createTimer >= 0 && !inFinalTank()) {
    const i16 dt = frameDelta();
    const bool calm = !underAttack();
    const i32 cx = centreX();
    const i32 cy = centreY();
    switch (m_petId) {
      case PET_GOLD_MAKER:
      case PET_KILLER_COIN_MAKER:
      case PET_CHARM: {
        if (!calm) break;
        // countDown must stay the first operand, because it also moves the timer for the gold
        // maker and the charm. The mark 301 fits the test for 300 or less in setAnimState.
        if (countDown(dt, 301) && m_petId == PET_KILLER_COIN_MAKER) refresh = true;
        if (m_createTimer < 1) {
          const u32 kind = m_petId == PET_GOLD_MAKER ? COIN_GOLD : m_petId == PET_CHARM ? COIN_PET_MAKER : COIN_KILLER;
          m_tank->spawnCoin(kind, COIN_SINKING, cx, cy, -1);
          m_createTimer = getCreateInterval();
          if (m_petId == PET_KILLER_COIN_MAKER) refresh = true;
        }
        break;
      }
      case PET_GUPPY_MOTHER:
        if (!calm) break;
        if (countDown(dt, 501)) m_state = PET_STATE_ACTION;
        if (m_createTimer < 1) {
          m_tank->spawnGuppy(1, 0, cx, cy);
          AppPlaySound(m_application, SOUND_BIRTH, AppPanFromPosition(m_application, m_x));
          m_createTimer = getCreateInterval();
          m_state = PET_STATE_ACTION;
          // The state may already be the action, so a comparison of states would miss this; the
          // restarted timer now selects the end of the birth.
          refresh = true;
        }
        break;
      case PET_CHEST_HOLDER:
        if (countDown(dt, 270)) {
          // The chest comes out 270 before the end of the cycle. Under attack the timer is put
          // back instead: with dt 3 it becomes 276 and crosses the mark again three frames later,
          // when the attack is tested anew.
          if (calm) {
            CQXFGraphics* graphics = m_application->getGraphics();
            const i32 x = cx - m_application->toWorldX(graphics->blobWidth(BLOB_HELD_CHEST) / 2);
            const i32 y = cy - m_application->toWorldY(graphics->blobHeight(BLOB_HELD_CHEST) / 2);
            CBase* coin = m_tank->spawnCoin(COIN_CHEST, COIN_HELD, x, y, m_layer);
            m_state = PET_STATE_ACTION;
            AppPlaySound(m_application, SOUND_BIRTH, AppPanFromPosition(m_application, m_x));
            // The link is how removeHeldCoin finds this coin again.
            if (coin != nullptr) coin->setLinkId(m_id);
          } else {
            // Held just above the mark, so the coin comes out in the first calm frame.
            m_createTimer = static_cast<i16>(2 * (dt + 135));
          }
        }
        if (m_createTimer < 1) {
          removeHeldCoin();
          m_state = PET_STATE_ACTION;
          m_createTimer = getCreateInterval();
          refresh = true;
        }
        break;
      case PET_FEEDER:
        m_createTimer = static_cast<i16>(m_createTimer - dt);
        if (m_createTimer < 1) {
          // Held at zero while no fish is hungry or an attack is on. A negative value would fail
          // the timer test above and stop the feeder for good.
          m_createTimer = 0;
          const bool hungry = m_tank->findNearestFish(CREATURE_GUPPY | CREATURE_BREEDER, 4, -1, -1) != nullptr;
          if (hungry && calm) {
            m_tank->addFood(cx, cy, m_vx > 0 ? 1 : 0);
            m_createTimer = getCreateInterval();
          }
        }
        break;
      case PET_GUNNER:
        if (calm) break;
        m_createTimer = static_cast<i16>(m_createTimer - dt);
        if (m_createTimer < 1) {
          // While an object linked to this pet is still in the tank, no new missile is fired, yet
          // the interval starts again.
          if (m_tank->findByLink(m_id) == nullptr) {
            setAnimState(PET_STATE_ACTION);
            m_tank->spawnMissile(4, cx, cy, m_id, 0);
          }
          m_createTimer = getCreateInterval();
        }
        break;
      default:
        break;
    }
  }
  // A finished animation gives way to swimming first, then a change of direction overrides that.
  // The refresh flag covers changes of picture within one state, such as the coin maker's last
  // three seconds.
  if (m_body.isFinished()) m_state = FISH_STATE_SWIM;
  const bool turn = Turned(startVx, m_vx);
  if (turn) m_state = FISH_STATE_TURN;
  if (m_state != startState || turn || refresh) setAnimState(static_cast<i32>(m_state));
}

void CPetCreator::removeHeldCoin() {
  CBase* coin = m_tank->findByLink(m_id);
  // The link search can return other kinds of object, so the category is checked before the cast.
  if (coin == nullptr || coin->getCategory() != OBJECT_COIN) return;
  if (static_cast<CCoin*>(coin)->getMotion() == COIN_COLLECTED) return;
  coin->invalidate(-1, -1);
  coin->setRemove(1);
  coin->setLayer(0);
}

void CPetCreator::onRemoved() {
  if (m_petId == PET_CHEST_HOLDER) removeHeldCoin();
}

void CPetCreator::startle(i32 direction) {
  if (!AppPetHas(m_petId, PET_FLAG_STARTLED)) return;
  switch (m_petId) {
    case PET_GOLD_MAKER:
    case PET_CHARM:
      // Zero still passes the timer test in update, so the coin drops in the next calm frame.
      m_createTimer = 0;
      break;
    case PET_KILLER_COIN_MAKER:
      // Shortens the wait to at most 75. That skips the crossing of 301 in update, so the ready
      // picture is requested here, after the timer has been lowered.
      if (m_createTimer >= 76) {
        m_createTimer = 75;
        setAnimState(FISH_STATE_SWIM);
      }
      break;
    default:
      break;
  }
  CFish::startle(direction);
}

void CPetCreator::eat(CBase*) {}

CBase* CPetCreator::findTarget(i32, i32) { return nullptr; }

i32 CPetCreator::serialise(CQXFStateStream& stream) {
  // Fields a refused or short record leaves unread keep these defaults. The call is qualified so
  // that exactly this class's reset runs.
  if (AppStreamReads(stream)) CPetCreator::reset();
  CPet::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_pet_creator");
  record.field(m_createTimer);
  refuseDamaged(record, PET_CLASS_CREATOR, __LINE__);
  return record.status();
}
