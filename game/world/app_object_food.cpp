/*
 * Runs a pellet from its release to its removal and gives the tank two ways to make one. dropFood
 * and addFood build a pellet, set its starting motion with init or initThrown, and hand it to the
 * tank with adopt. From then on update moves it, holds it inside the swim area and, on the floor,
 * fades or bursts it. A creature that catches it first reads its worth from getEatValue. Fading
 * out and bursting both set m_remove rather than deleting the object.
 */
#include "game/world/app_object_food.h"

#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_tank.h"
#include "app_layout_names.h"
#include "app_anim_names.h"

namespace {

// Any other kind gives -1, on which init leaves the animation unset.
i32 AnimationRow(u32 kind) {
  switch (kind) {
    case FOOD_QUALITY_1: return ANIM_FOOD_QUALITY_1;
    case FOOD_QUALITY_2: return ANIM_FOOD_QUALITY_2;
    case FOOD_QUALITY_3: return ANIM_FOOD_QUALITY_3;
    case FOOD_POTION: return ANIM_FOOD_POTION;
    default: return -1;
  }
}

}  // namespace

CFood::CFood(CQXFObject* owner) : CAnimatedItem(owner) {
  setType(FOOD_TYPE_ID, this);
  setName("objfood");
}

CFood::CFood() { setType(FOOD_TYPE_ID, this); }

CQXFObject* CFood::createInstance() { return new (std::nothrow) CFood(); }

void CFood::reset() {
  CBase::reset();
  m_animation.reset();
  m_category = OBJECT_FOOD;
  m_kind = 0;
  m_x = m_y = m_vx = m_vy = m_targetVx = m_targetVy = m_ax = m_ay = 0;
  m_thrown = 0;
}

// Vertical speed starts at its target of 800, so a dropped pellet sinks at full speed at once. The
// reset clears m_kind, so the kind must be stored after it.
void CFood::init(u32 kind, i32 x, i32 y) {
  reset();
  assignId();
  m_ay = 32;
  m_vy = 800;
  m_targetVy = 800;
  m_kind = kind;
  m_layer = 0;
  m_x = x;
  m_y = y;
  m_vx = m_targetVx = m_ax = 0;
  const i32 row = AnimationRow(kind);
  if (row >= 0) m_animation.setAnim(row);
}

// init has to come first: it sets up a straight drop and clears m_thrown, and the lines after it
// replace that motion. The pellet starts upward at -800 with a target of 800, so it rises before
// it sinks.
void CFood::initThrown(i32 x, i32 y, u8 rightward) {
  reset();
  init(FOOD_QUALITY_2, x, y);
  m_vy = -800;
  m_vx = rightward != 0 ? 1000 : -1000;
  m_targetVx = 0;
  m_ax = 2;
  m_targetVy = 800;
  m_ay = 32;
  m_thrown = 1;
}

void CFood::update() {
  // Taken before the motion, so that the place the pellet leaves is redrawn as well as the one it
  // reaches.
  const i16 oldX = m_application->toScreenX(m_x);
  const i16 oldY = m_application->toScreenY(m_y);
  const auto [w, h] = getSize();
  updateMotion();
  const i16 sx = m_application->toScreenX(m_x);
  const i16 sy = m_application->toScreenY(m_y);
  const i32 movedX = m_x;
  const i32 movedY = m_y;
  if (sx < LayoutTable[LAYOUT_SWIM_LEFT]) m_x = m_application->toWorldX(LayoutTable[LAYOUT_SWIM_LEFT]);
  if (sy < LayoutTable[LAYOUT_SWIM_TOP]) m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_TOP]);
  if (sx + w >= LayoutTable[LAYOUT_SWIM_RIGHT]) m_x = m_application->toWorldX(LayoutTable[LAYOUT_SWIM_RIGHT] - w);
  // With the floor at 400 and a height of 20, a sy of 380 already counts as landed.
  const bool onFloor = sy + h >= LayoutTable[LAYOUT_SWIM_FLOOR];
  if (onFloor) m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_FLOOR] - h);
  const i16 alpha = m_animation.getAlpha();
  if (onFloor) {
    if (m_kind == FOOD_POTION) {
      burst();
    } else {
      const i16 dt = static_cast<i16>(m_application->getClock()->gameFrameDelta());
      // An alpha of 40 with a dt of 5 becomes 25.
      m_animation.setAlpha(static_cast<i16>(m_animation.getAlpha() - 3 * dt));
      if (m_animation.getAlpha() < 1) m_remove = 1;
    }
  }
  const bool frameChanged = m_animation.update(*m_application) != 0;
  // The screen position is worked out again only where the pellet was moved back inside.
  const i16 newX = m_x == movedX ? sx : m_application->toScreenX(m_x);
  const i16 newY = m_y == movedY ? sy : m_application->toScreenY(m_y);
  // A pellet fading where it lies is redrawn too.
  if (frameChanged || m_animation.getAlpha() != alpha || newX != oldX || newY != oldY) {
    m_animation.invalidate(*m_application, oldX, oldY);
    m_animation.invalidate(*m_application, newX, newY);
  }
}

void CFood::burst() {
  AppBurstEffects(m_tank, m_application->toScreenX(m_x), m_application->toScreenY(m_y), getWidth(),
                  getHeight());
  m_remove = 1;
}

// capLevel is a hunger level, not an amount: for a guppy 2 caps hunger at 2000 and 0 at 3500. An
// unknown kind leaves the outputs untouched, so callers must set them beforehand.
void CFood::getEatValue(i16& foodValue, i32& capLevel, i16& growth) {
  switch (m_kind) {
    case FOOD_QUALITY_1:
      foodValue = m_tank->tankIndex() == 0 && m_tank->level() == 1 ? 1750 : 1250;
      capLevel = 2;
      growth = 1;
      break;
    case FOOD_QUALITY_2:
      foodValue = 1750;
      capLevel = 1;
      growth = 2;
      break;
    case FOOD_QUALITY_3:
      foodValue = 2500;
      capLevel = 0;
      growth = 3;
      break;
    case FOOD_POTION:
      foodValue = 2750;
      capLevel = 0;
      growth = -1;
      break;
    default:
      break;
  }
}

// The same calls read and write, so their order is the layout of the record.
i32 CFood::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) {
    CFood::reset();
    m_animation.setParent(this);
  }
  CBase::serialise(stream);
  m_animation.serialise(stream);
  return AppFieldRecord(stream, *this, "app_object_food")
      .field(m_kind)
      .field(m_thrown)
      .status();
}

// m_potion is cleared only after the tank has adopted the pellet, so a refused or failed drop
// keeps it.
CBase* CTank::dropFood(u32 kind, i32 x, i32 y) {
  if (m_pelletCount >= m_foodCount) {
    fireEvent(HINT_FOOD_REFUSED);
    return nullptr;
  }
  auto* pellet = new (std::nothrow) CFood(this);
  if (pellet == nullptr) return nullptr;
  pellet->init(kind, x, y);
  if (adopt(pellet) == nullptr) return nullptr;
  m_potion = 0;
  return pellet;
}

// Unlike dropFood, this checks no pellet limit and leaves m_potion alone.
CBase* CTank::addFood(i32 x, i32 y, u8 rightward) {
  auto* pellet = new (std::nothrow) CFood(this);
  if (pellet == nullptr) return nullptr;
  pellet->initThrown(x, y, rightward);
  return adopt(pellet);
}
