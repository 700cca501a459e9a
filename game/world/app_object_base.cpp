/*
 * Holds the state and motion common to the tank's objects. The application and tank are looked up
 * among the object's ancestors on reset or load, and drawing and id handling rely on those
 * pointers. Each motion step turns velocity toward its target and then moves the position, while
 * the redraw helpers pass a picture's box through coveredBox before marking or testing the dirty
 * region.
 */
#include "game/world/app_object_base.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_tank.h"

CBase::CBase(CQXFObject* owner) : CQXFObject(owner) { setType(BASE_TYPE_ID, this); }

CBase::CBase() { setType(BASE_TYPE_ID, this); }

CBase::~CBase() = default;

// Id, position and motion are left as they were. The object must already hang below the tank, or
// m_tank becomes null.
void CBase::resetBase() {
  m_application = AppFindApplication(*this);
  m_tank = static_cast<CTank*>(findAncestor(TANK_TYPE_ID));
  m_category = OBJECT_NONE;
  m_remove = 0;
  m_layer = BASE_BACK_LAYER;
  m_alpha = 0;
  m_linkId = -1;
}

void CBase::reset() { resetBase(); }

i32 CBase::handleTap(i32, const TapRect&, i32) { return QX_NOT_HANDLED; }

bool CBase::wantsGuppyShelter() { return false; }

bool CBase::wantsShelter() { return false; }

void CBase::die(bool) {}

void CBase::assignId() {
  if (m_tank) m_id = m_tank->nextObjectId();
}

void CBase::setLinkId(i32 id) {
  // A linked creature wears a crosshair: its cells are redrawn as it gains or loses one.
  const bool drawn = id != m_linkId && m_application && m_application->getGraphics();
  // Marked once under the old link and once under the new, since the covered box may differ
  // between the two.
  if (drawn) invalidate(-1, -1);
  m_linkId = id;
  if (drawn) invalidate(-1, -1);
  if (m_tank) m_tank->onLinkSet(*this);
}

void CBase::copyMotion(const CBase& other) {
  m_x = other.m_x;
  m_y = other.m_y;
  m_vx = other.m_vx;
  m_vy = other.m_vy;
  m_targetVx = other.m_targetVx;
  m_targetVy = other.m_targetVy;
  m_ax = other.m_ax;
  m_ay = other.m_ay;
}

namespace {

// One axis: the velocity moves toward its target by a × dt without passing it.
i32 Approach(i32 velocity, i32 target, i32 acceleration, i32 dt) {
  const i64 step = static_cast<i64>(dt) * acceleration;
  if (velocity < target) {
    const i64 next = velocity + step;
    return next > target ? target : static_cast<i32>(next);
  }
  if (velocity > target) {
    const i64 next = velocity - step;
    return next < target ? target : static_cast<i32>(next);
  }
  return velocity;
}

}  // namespace

void CBase::updateMotion() {
  i16 dt = 1;
  if (m_application && m_application->getClock()) dt = static_cast<i16>(m_application->getClock()->gameFrameDelta());
  integrate(dt);
}

void CBase::integrate(i16 dt) {
  m_vx = Approach(m_vx, m_targetVx, m_ax, dt);
  m_vy = Approach(m_vy, m_targetVy, m_ay, dt);
  // Uses the velocity just updated. Velocity 64 over dt 5 moves 10 units; the division drops the
  // fraction, so velocity 5 over dt 5 moves nothing.
  m_x = static_cast<i32>(m_x + static_cast<i64>(m_vx) * dt / 32);
  m_y = static_cast<i32>(m_y + static_cast<i64>(m_vy) * dt / 32);
}

i16 CBase::screenX() const { return m_application ? m_application->toScreenX(m_x) : static_cast<i16>(m_x); }

i16 CBase::screenY() const { return m_application ? m_application->toScreenY(m_y) : static_cast<i16>(m_y); }

CBase::Box CBase::screenBox() { return boxAt(screenX(), screenY()); }

CBase::Box CBase::boxAt(i16 x, i16 y) {
  const QXBlobSize size = getSize();
  return {x, y, size.width, size.height};
}

CBase::Box CBase::coveredBox(Box box) { return box; }

// Only the pair -1, -1 means the current place; -1 in one coordinate alone is a real position.
void CBase::invalidate(i16 x, i16 y) { invalidateBox(x != -1 || y != -1 ? boxAt(x, y) : screenBox()); }

void CBase::invalidateBox(const Box& picture) {
  const Box box = coveredBox(picture);
  m_application->getGraphics()->invalidateRect(box.x, box.y, box.w, box.h);
}

bool CBase::isInRedrawArea(const Box& picture) {
  const Box box = coveredBox(picture);
  return m_application->getGraphics()->isRectDirty(box.x, box.y, box.w, box.h);
}

i32 CBase::serialise(CQXFStateStream& stream) {
  // The pointers are not saved, so loading finds them again before the fields are read.
  if (AppStreamReads(stream)) resetBase();
  AppFieldRecord record(stream, *this, "app_object_base");
  record.field(m_category).field(m_remove).field(m_layer).field(m_id).field(m_alpha).field(m_linkId);
  record.field(m_x).field(m_y).field(m_vx).field(m_vy).field(m_targetVx).field(m_targetVy).field(m_ax).field(m_ay);
  return record.status();
}
