/*
 * Gives the pets their common ground on top of CFish: a pet id that selects the animations, and a
 * timed changed form with a bar that runs down under the picture. initPet() sets a pet up, and
 * update() counts the form's time, lets CFish move the pet and then calls think(). The answers
 * about hunger are constants, so a pet does not starve. Tapping and removal do nothing at this
 * level.
 */
#include "game/world/app_object_pet.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_anim_names.h"
#include "app_blob_names.h"

namespace {

constexpr i32 PET_SPEED[4] = {0, 300, 500, 800};

}  // namespace

CPet::CPet(CQXFObject* owner) : CFish(owner) {}

CPet::CPet() = default;

CPet::~CPet() = default;

void CPet::reset() {
  CFish::reset();
  m_category = OBJECT_CREATURE;
  m_kind = CREATURE_PET;
  m_petId = 0;
  m_presto = 0;
  m_prestoTimer = 0;
}

void CPet::initPet(u32 petId, i32 x, i32 y) {
  initFish(CREATURE_PET, 0);
  m_layer = 2;
  // The id must be in place before the first animation is set, because bodyAnim() chooses its row
  // by it.
  m_petId = petId;
  m_speedClass = randomSpeedClass();
  // The speed class indexes PET_SPEED and must stay within 0 to 3. Class 2, for instance, starts
  // the pet at 500 to the right or left with equal chance.
  m_vx = QXRandom(2) == 0 ? PET_SPEED[m_speedClass] : -PET_SPEED[m_speedClass];
  m_vy = 0;
  m_state = FISH_STATE_SWIM;
  m_alpha = 255;
  m_hunger = 1;
  setAnimState(FISH_STATE_SWIM);
  pickRandomMove();
  // A -1 in either coordinate gives a random place, even when the other one is valid.
  if (x != -1 && y != -1) {
    m_x = x;
    m_y = y;
  } else {
    placeRandomly();
  }
  if (inFinalTank()) m_layer = 0;
}

void CPet::beginPrestoForm() {
  m_presto = 1;
  m_prestoTimer = PET_PRESTO_TIME;
  m_overlay.setAnim(ANIM_PRESTO);
  m_overlay.play();
}

void CPet::onTapped() {}

void CPet::onRemoved() {}

bool CPet::inFinalTank() const { return m_tank->tankIndex() == TANK_FINAL; }

i32 CPet::bodyAnim(i32 state) const {
  const PetRow& row = AppPetRow(m_petId);
  if (state == FISH_STATE_SWIM) return row.swim;
  if (state == FISH_STATE_TURN) return row.turn;
  if (state == static_cast<i32>(PET_STATE_ACTION)) return row.action;
  // A state without a row of its own gives -1, which showAnim() takes as leaving the body's
  // animation alone.
  return -1;
}

bool CPet::underAttack() const { return m_tank->alienCount() > 0; }

i16 CPet::frameDelta() const { return static_cast<i16>(m_application->getClock()->gameFrameDelta()); }

i32 CPet::centreX() { return m_x + m_application->toWorldX(getWidth() / 2); }

i32 CPet::centreY() { return m_y + m_application->toWorldY(getHeight() / 2); }

i16 CPet::speedFrameTime() const { return FISH_FRAME_TIME[m_speedClass]; }

void CPet::update() {
  const i16 dt = frameDelta();
  if (m_prestoTimer > 0) {
    // The bar shrinks even when the pet stands still, so its area is marked on each step. Marking
    // before the subtraction also covers the step that brings the timer to 0.
    invalidate(-1, -1);
    m_prestoTimer = static_cast<i16>(m_prestoTimer > dt ? m_prestoTimer - dt : 0);
  }
  CFish::update();
  think();
  if (m_overlay.isFinished()) m_overlay.reset();
}

void CPet::showAnim(i32 bodyRow, i16 frameTime, i32 overlayRow, bool mirrored, bool touchOverlay) {
  // The picture is mirrored only for a pet that moves right or has no horizontal speed, and only
  // when the caller asks for it.
  const u8 mirror = mirrored && m_vx >= 0 ? 1 : 0;
  if (bodyRow >= 0) {
    m_body.setAnim(bodyRow);
    m_body.setFrameTime(frameTime);
    m_body.setMirror(mirror);
    m_body.play();
    m_body.invalidate(*m_application, screenX(), screenY());
  }
  if (!touchOverlay) return;
  if (overlayRow >= 0) {
    m_overlay.setAnim(overlayRow);
    m_overlay.setFrameTime(frameTime);
    m_overlay.setMirror(mirror);
    m_overlay.play();
  } else if (m_overlay.getAnimNumber() != ANIM_PRESTO || m_overlay.getState() != ANIM_PLAYING) {
    // The change-of-form effect plays out over a form that has no overlay of its own.
    m_overlay.reset();
  }
}

// Widens the pet's box to take in the bar below it, so that redraws cover both. A box at 100 and
// 30 wide with a bar 40 wide becomes one at 95 and 40 wide.
CFish::Box CPet::coveredBox(Box box) {
  if (m_presto == 0) return box;
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 barW = graphics->blobWidth(BLOB_PET_BAR_FULL);
  const i16 barH = graphics->blobHeight(BLOB_PET_BAR_FULL);
  const i16 barX = static_cast<i16>(box.x + (box.w - barW) / 2);
  if (barX < box.x) box.x = barX;
  if (barW > box.w) box.w = barW;
  box.h = static_cast<i16>(box.h + barH);
  return box;
}

void CPet::draw(i32 layer) {
  if (layer != m_layer) return;
  CFish::draw(layer);
  if (m_presto == 0 || m_petId == PET_PRESTO) return;
  const Box box = screenBox();
  if (!isInRedrawArea(box)) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 barW = graphics->blobWidth(BLOB_PET_BAR_FULL);
  const i16 barH = graphics->blobHeight(BLOB_PET_BAR_FULL);
  const i16 barX = static_cast<i16>(box.x + (box.w - barW) / 2);
  const i16 barY = static_cast<i16>(box.y + box.h);
  graphics->drawBlob(BLOB_PET_BAR_EMPTY, barX, barY, 0, 255);
  if (m_prestoTimer <= 0) return;
  // The full bar is drawn over the empty one, clipped to its right-hand part, so it drains from
  // the left. With half the time left, a bar 40 wide shows its last 20. Multiplying before
  // dividing keeps the fraction from being lost.
  const i16 fill = static_cast<i16>(m_prestoTimer * barW / PET_PRESTO_TIME);
  graphics->flush();
  graphics->setClipRectXYWH(static_cast<i16>(barX + barW - fill), barY, fill, barH);
  graphics->drawBlob(BLOB_PET_BAR_FULL, barX, barY, 0, 255);
  graphics->flush();
  graphics->clearClip();
}

i32 CPet::handleTap(i32 layer, const TapRect& rect, i32 repeat) {
  // Taps reach the pet only while the tank has no aliens, and repeats are ignored. The result is
  // the same either way, so the pet does not claim the tap.
  if (layer == m_layer && repeat == 0 && m_tank->alienCount() <= 0) {
    const Box box = screenBox();
    if (rect.y <= box.y + box.h && box.y <= rect.y + rect.height && rect.x <= box.x + box.w &&
        box.x <= rect.x + rect.width) {
      onTapped();
    }
  }
  return QX_NOT_HANDLED;
}

bool CPet::wantsGuppyShelter() { return false; }

u32 CPet::getPetId() { return m_petId; }

bool CPet::isBottomWalker() { return false; }

i16 CPet::getHungerThreshold(i32) { return 1; }

i32 CPet::getHungerState() { return 0; }

bool CPet::isStarving() { return false; }

u32 CPet::getKindValue() { return m_petId; }

bool CPet::isPresto() { return m_presto != 0; }

i32 CPet::serialise(CQXFStateStream& stream) {
  // The qualified call resets this level and those below it without running a derived class's
  // override.
  if (AppStreamReads(stream)) CPet::reset();
  CFish::serialise(stream);
  return AppFieldRecord(stream, *this, "app_object_pet").field(m_petId).field(m_presto).field(m_prestoTimer).status();
}

void CPet::refuseDamaged(AppFieldRecord& record, PetClass petClass, i32 line) {
  // Nothing is checked when writing, and a record that has already failed keeps its first error.
  if (record.status() != 0 || !record.reading()) return;
  // A damaged record must not make a pet its class does not know, or a bar past its ends.
  const bool known = AppPetRow(m_petId).petClass == petClass;
  if (!known || m_presto > 1 || m_prestoTimer < 0 || m_prestoTimer > PET_PRESTO_TIME) {
    record.fail(line, QX_ERR_RECORD);
  }
}
