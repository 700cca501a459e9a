/*
 * Picks random entry points in screen units, keeps them in world units and hands them out first
 * in, first out. warn adds a point and pop removes one, and both mark the crosshairs' rectangles,
 * because draw paints a crosshair only where its rectangle is dirty. Points are queued whichever
 * pets the tank holds; the seer matters to draw alone. reset looks up the application through the
 * object's ancestors, so the parent has to be set first.
 */
#include "game/world/app_object_predictor.h"

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"

namespace {

// The blob whose size an alien of the type has when it warps in; none for an unknown type.
u16 AlienBlob(u32 type) {
  switch (type) {
    case ALIEN_SWIMMER: return BLOB_ALIEN_SWIMMER;
    case ALIEN_HUNTER: return BLOB_ALIEN_HUNTER;
    case ALIEN_GLUTTON: return BLOB_ALIEN_GLUTTON;
    case ALIEN_LAUNCHER: return BLOB_ALIEN_LAUNCHER;
    case ALIEN_RAGER: return BLOB_ALIEN_RAGER;
    case ALIEN_THROWER: return BLOB_ALIEN_THROWER;
    case ALIEN_BILATERUS: return BLOB_BONE_LEADING_SWIM;  // its leading skull
    case ALIEN_FINAL: return BLOB_ALIEN_FINAL;
    case ALIEN_MINION: return BLOB_ALIEN_MINION;
    default: return QX_NONE;
  }
}

// Stops a negative range from becoming a huge unsigned one, which would happen with a blob larger
// than the tank.
u32 RandomBelow(i32 n) { return QXRandom(n > 0 ? static_cast<u32>(n) : 0); }

}  // namespace

CAlienPredictor::CAlienPredictor() { setType(PREDICTOR_TYPE_ID, this); }

CAlienPredictor::~CAlienPredictor() = default;

void CAlienPredictor::reset() {
  m_count = 0;
  m_frame = 0;
  m_frameTimer = PREDICTOR_FRAME_TIME;
  for (i16 i = 0; i < PREDICTOR_POINTS; ++i) {
    m_x[i] = 0;
    m_y[i] = 0;
  }
  m_application = AppFindApplication(*this);
}

void CAlienPredictor::warn(u32 type) {
  CQXFGraphics* graphics = m_application ? m_application->getGraphics() : nullptr;
  const u16 blob = AlienBlob(type);
  const i16 w = graphics && blob != QX_NONE ? graphics->blobWidth(blob) : 0;
  const i16 h = graphics && blob != QX_NONE ? graphics->blobHeight(blob) : 0;
  // The blob's width is taken off the range so that the whole alien fits: a tank 300 wide and a
  // blob 40 wide leave a range of 260.
  const i32 x = AppLayoutValue(LAYOUT_TANK_LEFT) + static_cast<i32>(RandomBelow(AppLayoutValue(LAYOUT_TANK_WIDTH) - w));
  i32 y = AppLayoutValue(LAYOUT_TANK_TOP) + static_cast<i32>(RandomBelow(AppLayoutValue(LAYOUT_TANK_HEIGHT) - h));
  // These two types get no random height: their lower edge is put on the swim floor.
  if (type == 8 || type == 32) y = AppLayoutValue(LAYOUT_SWIM_FLOOR) - h;
  // Tested after the random calls, so a dropped warning still uses up random numbers.
  if (m_count >= PREDICTOR_POINTS) return;
  m_x[m_count] = m_application ? m_application->toWorldX(x) : x;
  m_y[m_count] = m_application ? m_application->toWorldY(y) : y;
  ++m_count;
  invalidate();
}

bool CAlienPredictor::pop(i32& x, i32& y) {
  if (m_count > 0) {
    // Must come before the count drops: invalidate covers the first m_count points, and the last
    // crosshair would otherwise be left on the screen.
    invalidate();
    x = m_x[0];
    y = m_y[0];
    m_x[0] = m_x[1];
    m_y[0] = m_y[1];
    --m_count;
    return true;
  }
  const auto* tank = static_cast<const CTank*>(findAncestor(TANK_TYPE_ID));
  // In the sandbox an empty queue still gives a point, whatever the first place holds: 0, 0 after
  // a reset, or what the last pop moved into it.
  if (!tank || tank->gameMode() != GAME_MODE_SANDBOX) return false;
  x = m_x[0];
  y = m_y[0];
  return true;
}

void CAlienPredictor::update() {
  if (m_count <= 0) return;
  // Without a clock each call counts as one unit.
  const i32 dt = m_application && m_application->getClock() ? static_cast<i32>(m_application->getClock()->gameFrameDelta()) : 1;
  m_frameTimer = static_cast<i16>(m_frameTimer - dt);
  if (m_frameTimer >= 1) return;
  // The icon has one picture: the step wraps straight back to it.
  m_frame = 0;
  m_frameTimer = PREDICTOR_FRAME_TIME;
  invalidate();
}

void CAlienPredictor::invalidate() {
  if (!m_application || !m_application->getGraphics()) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  for (i16 i = 0; i < m_count; ++i)
    graphics->invalidateRect(m_application->toScreenX(m_x[i]), m_application->toScreenY(m_y[i]),
                             graphics->blobWidth(BLOB_CROSSHAIR), graphics->blobHeight(BLOB_CROSSHAIR));
}

void CAlienPredictor::draw() {
  const auto* tank = static_cast<const CTank*>(findAncestor(TANK_TYPE_ID));
  if (!m_application || !m_application->getGraphics() || !tank) return;
  // The queue goes on working in these cases; the crosshairs are just not shown.
  if (tank->petCountOf(PET_SEER) <= 0 || m_count <= 0 || tank->tankIndex() == TANK_FINAL) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  const u16 blob = static_cast<u16>(BLOB_CROSSHAIR + m_frame);
  for (i16 i = 0; i < m_count; ++i) {
    const i16 x = m_application->toScreenX(m_x[i]);
    const i16 y = m_application->toScreenY(m_y[i]);
    if (graphics->isRectDirty(x, y, graphics->blobWidth(blob), graphics->blobHeight(blob)))
      graphics->drawBlob(blob, x, y, 0, 255);
  }
}

i32 CAlienPredictor::serialise(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_alien_predictor");
  // Also restores the frame and its timer, which are not in the record, and finds the application
  // again.
  if (record.reading()) reset();
  record.field(m_count, 96);
  // A count beyond the two places would fill memory past them.
  if (record.reading() && record.status() == 0 && (m_count < 0 || m_count > PREDICTOR_POINTS)) {
    record.fail(97, QX_ERR_RECORD);
    m_count = 0;
  }
  // Only the used places are stored, so the count has to be read and checked before them.
  for (i16 i = 0; i < m_count && record.status() == 0; ++i) record.field(m_x[i], 100).field(m_y[i], 101);
  return record.status();
}
