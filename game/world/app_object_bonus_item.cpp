/*
 * Steps one treasure from a random drop to its end. init draws the tier, the start column and the
 * fall speed, update moves the item by its speed, and onTap replaces that speed with one aimed at
 * the counter. m_gone marks the end, raised by update when the fade on the floor reaches zero or
 * when a collected item arrives. Nothing here removes the item, so the owner has to check the
 * mark. Positions are held in world units and turned into pixels for limits, taps and drawing.
 */
#include "game/world/app_object_bonus_item.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_error.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_object_base.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_anim_names.h"

namespace {

constexpr i32 kFirstTierAnim = ANIM_BONUS_TIER_1;
constexpr i16 kFloorFade = 3;
constexpr i32 kFlightTime = 50;

}  // namespace

CBonusItem::CBonusItem(CQXFObject* owner) : CQXFObject(owner) {
  setType(BONUS_ITEM_TYPE_ID, this);
  reset();
}

CBonusItem::CBonusItem() {
  setType(BONUS_ITEM_TYPE_ID, this);
  reset();
}

void CBonusItem::reset() {
  m_animation.reset();
  m_tier = 0;
  m_x = m_y = m_vx = m_vy = 0;
  m_gone = 0;
  m_collected = 0;
  m_points = 0;
  m_application = AppFindApplication(*this);
}

i32 CBonusItem::tierOfDraw(u32 draw) {
  if (draw >= 80) return 5;
  if (draw >= 50) return 4;
  if (draw >= 30) return 3;
  if (draw >= 20) return 2;
  return 1;
}

void CBonusItem::invalidateAt(i16 x, i16 y, i16 width, i16 height) {
  if (m_application != nullptr && m_application->getGraphics() != nullptr) {
    m_application->getGraphics()->invalidateRect(x, y, width, height);
  }
}

void CBonusItem::init() {
  reset();
  // Drawn before the application check, so an item without an application still has a tier from 1
  // to 5.
  m_tier = tierOfDraw(QXRandom(100));
  if (m_application == nullptr) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  // The gem's width is taken off so that the start column leaves room for it at the right edge. A
  // span of 0 or less puts the item at the left edge without drawing a random number.
  const i16 span =
      static_cast<i16>(LayoutTable[LAYOUT_SWIM_RIGHT] - (graphics ? graphics->blobWidth(BLOB_BONUS_GEM) : 0) -
                       LayoutTable[LAYOUT_SWIM_LEFT]);
  const i32 sx = LayoutTable[LAYOUT_SWIM_LEFT] + (span > 0 ? static_cast<i32>(QXRandom(static_cast<u32>(span))) : 0);
  m_x = m_application->toWorldX(sx);
  m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_TOP]);
  // The fall speed lies between 500 and 1779.
  m_vy = 500 + static_cast<i32>(QXRandom(1280));
  m_vx = 0;
  m_animation.setAnim(kFirstTierAnim + m_tier);
  m_animation.setAlpha(255);
  m_animation.play();
  invalidateAt(static_cast<i16>(sx), LayoutTable[LAYOUT_SWIM_TOP], m_animation.getWidth(*m_application),
               m_animation.getHeight(*m_application));
}

void CBonusItem::update() {
  if (m_application == nullptr) return;
  const i32 dt = AppFlowFrameDelta(*m_application);
  const i16 oldX = m_application->toScreenX(m_x);
  const i16 oldY = m_application->toScreenY(m_y);
  const bool frameChanged = m_animation.update(*m_application) != 0;
  const auto [w, h] = m_animation.size(*m_application);
  // Speeds are per 32 units of frame time: a speed of 640 over a frame of 2 moves the item 40
  // world units.
  m_x += m_vx * dt / 32;
  m_y += m_vy * dt / 32;
  i16 sx = m_application->toScreenX(m_x);
  i16 sy = m_application->toScreenY(m_y);
  if (sy + h >= LayoutTable[LAYOUT_SWIM_FLOOR]) {
    sy = static_cast<i16>(LayoutTable[LAYOUT_SWIM_FLOOR] - h);
    m_y = m_application->toWorldY(sy);
    // From 255 at a frame time of 1 the fade takes 85 frames. The redraw below is needed even when
    // the item lies still, because its alpha has changed.
    const i16 alpha = static_cast<i16>(m_animation.getAlpha() - kFloorFade * dt);
    m_animation.setAlpha(alpha < 0 ? 0 : alpha);
    if (alpha <= 0) m_gone = 1;
    invalidateAt(oldX, oldY, w, h);
    invalidateAt(sx, sy, w, h);
  }
  if (sx != oldX || sy != oldY || frameChanged) {
    invalidateAt(oldX, oldY, w, h);
    invalidateAt(sx, sy, w, h);
  }
  if (m_collected != 0) {
    CQXFGraphics* graphics = m_application->getGraphics();
    const i32 pointX = LayoutTable[LAYOUT_BONUS_COUNTER_X] + (graphics ? graphics->blobWidth(BLOB_BONUS_COUNTER) : 0) / 2;
    const i32 pointY = LayoutTable[LAYOUT_BONUS_COUNTER_Y] + (graphics ? graphics->blobHeight(BLOB_BONUS_COUNTER) : 0) / 2;
    // Compares by direction of flight, so a step that jumps past the point still counts: flying
    // left from 205 to 190 has reached 200.
    const bool arrivedX = m_vx < 0 ? sx <= pointX : sx >= pointX;
    const bool arrivedY = m_vy < 0 ? sy <= pointY : sy >= pointY;
    if (arrivedX && arrivedY) {
      invalidateAt(sx, sy, w, h);
      m_gone = 1;
    }
  }
}

i32 CBonusItem::onTap(i16 x, i16 y, i16 width, i16 height) {
  if (m_application == nullptr) return 0;
  const i32 w = m_animation.getWidth(*m_application);
  const i32 h = m_animation.getHeight(*m_application);
  // A quarter of the width is added on all four sides, top and bottom included: a 40 by 60 picture
  // is hit in a box of 60 by 80.
  const i32 q = w / 4;
  const i32 left = m_application->toScreenX(m_x) - q;
  const i32 top = m_application->toScreenY(m_y) - q;
  const i32 boxWidth = w + 2 * q;
  const i32 boxHeight = h + 2 * q;
  bool hit = false;
  // A tap of no size is tested as a point, with the right and bottom edges left out; a sized tap
  // hits even when the boxes only touch.
  if (width == 0 && height == 0) {
    hit = x >= left && x < left + boxWidth && y >= top && y < top + boxHeight;
  } else {
    hit = x <= left + boxWidth && x + width >= left && y <= top + boxHeight && y + height >= top;
  }
  if (!hit) return 0;
  const i32 targetX =
      m_application->toWorldX(LayoutTable[LAYOUT_BONUS_COUNTER_X] + LayoutTable[LAYOUT_BONUS_NUMBER_WIDTH] / 2 +
                              LayoutTable[LAYOUT_BONUS_NUMBER_DX]);
  const i32 targetY =
      m_application->toWorldY(LayoutTable[LAYOUT_BONUS_COUNTER_Y] + LayoutTable[LAYOUT_BONUS_NUMBER_HEIGHT] / 2 +
                              LayoutTable[LAYOUT_BONUS_NUMBER_DY]);
  // The factor 32 cancels the division in update, so the flight takes about 50 units of frame
  // time. A gap of 5000 gives a speed of 3200, or 100 world units per unit of time.
  m_vx = ((targetX - m_x) / kFlightTime) * 32;
  m_vy = ((targetY - m_y) / kFlightTime) * 32;
  m_collected = 1;
  return 1;
}

void CBonusItem::draw() {
  if (m_application == nullptr) return;
  m_animation.draw(*m_application, m_application->toScreenX(m_x), m_application->toScreenY(m_y));
}

i32 CBonusItem::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  if (reading) reset();
  // The animation comes before the item's own fields in the stream, for reading and writing alike,
  // so this order is part of the saved format.
  const i32 status = m_animation.serialise(stream);
  if (status != 0) return QXFReportAt(*this, "app_object_bonus_item", __LINE__, status);
  AppFieldRecord record(stream, *this, "app_object_bonus_item");
  record.field(m_tier).field(m_x).field(m_y).field(m_vx).field(m_vy).field(m_gone).field(m_collected).field(m_points);
  if (record.status() == 0 && reading && (m_tier < 1 || m_tier > BONUS_ITEM_TIERS)) record.fail(__LINE__, QX_ERR_RECORD);
  return record.status();
}
