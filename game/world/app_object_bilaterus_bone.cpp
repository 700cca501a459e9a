/*
 * Moves and draws one bone of a chain. The bone with index 0 plays a swim or turn animation on
 * m_body, while the others call updateMotion and pick a still blob from their horizontal speed.
 * followLeader supplies that speed from the gap to the bone ahead, in the short window that
 * m_followDelay opens when update counts it below zero. The index drives both paths, so changing
 * it also means setting the delay and the picture again, as setFollowDelay does. Eating happens in
 * tryEatFish, apart from update and from the hunger overrides.
 */
#include "game/world/app_object_bilaterus_bone.h"

#include <cstdlib>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_tank.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"
#include "app_blob_names.h"

namespace {

constexpr char BONE_TAG[] = "objbbone";
// The first body blob of each style, and the blob that sets its size.
constexpr u16 BONE_BODY_BASE[3] = {BLOB_BONE_MIDDLE, BLOB_BONE_LEADING_LEAN, BLOB_BONE_TRAILING_LEAN};
constexpr u16 BONE_SIZE_BLOB[3] = {BLOB_BONE_MIDDLE, BLOB_BONE_LEADING_SWIM, BLOB_BONE_TRAILING_SWIM};

// Keeps the table lookups in bounds: a style such as 3 or -1 is treated as BONE_MIDDLE.
i32 StyleIndex(i32 style) { return style >= BONE_MIDDLE && style <= BONE_TRAILING_END ? style : BONE_MIDDLE; }

}  // namespace

CBilaterusBone::CBilaterusBone(CQXFObject* owner) : CFish(owner) { setName(BONE_TAG); }
CBilaterusBone::CBilaterusBone() = default;
CBilaterusBone::~CBilaterusBone() = default;
CQXFObject* CBilaterusBone::createInstance() { return new (std::nothrow) CBilaterusBone(); }

void CBilaterusBone::reset() {
  CFish::reset();
  m_frame = 1;
}

void CBilaterusBone::init(i32 style, i32 x, i32 y, i16 index) {
  initFish(CREATURE_ALIEN, 0);
  m_followDelay = static_cast<i16>(2 * index);
  m_style = style;
  m_layer = 1;
  m_flag = 0;
  m_alpha = 255;
  m_index = index;
  m_speedClass = 4;
  setPosition(x, y);
  // Needs m_index and m_style set first, because they decide whether an animation starts and which
  // one.
  setAnimState(isHead() ? FISH_STATE_SWIM : FISH_STATE_TURN);
  m_prevVx = m_vx;
  m_prevVy = m_vy;
}

u32 CBilaterusBone::getKindValue() { return ALIEN_BILATERUS; }

void CBilaterusBone::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  // Only the head has an animation; for another bone the state is just recorded and update chooses
  // the blob.
  if (!isHead()) return;
  const bool leading = m_style == BONE_LEADING_END;
  const i32 anim = state == FISH_STATE_TURN ? (leading ? ANIM_BONE_LEADING_TURN : ANIM_BONE_TRAILING_TURN)
                                            : (leading ? ANIM_BONE_LEADING_SWIM : ANIM_BONE_TRAILING_SWIM);
  m_body.setAnim(anim);
  m_body.setFrameTime(FISH_FRAME_TIME[4]);
  m_body.setMirror(m_vx > 0 ? 1 : 0);
  m_body.play();
}

// The argument is the bone's new place in the chain, not a delay: 0 makes it the head, 3 gives a
// delay of 6.
void CBilaterusBone::setFollowDelay(i16 index) {
  m_prevVx = m_vx;
  m_prevVy = m_vy;
  // A bone that becomes the head or stops being it changes its picture where it is.
  invalidate(-1, -1);
  m_index = index;
  m_followDelay = static_cast<i16>(2 * index);
  setAnimState(isHead() ? FISH_STATE_SWIM : FISH_STATE_TURN);
  invalidate(-1, -1);
}

void CBilaterusBone::followLeader(const CBilaterusBone& leader) {
  // With index 2 and a frame time of 1 the delay runs 4, 3, 2, 1, 0, -1. Only at -1 is a new speed
  // taken; the next update adds 4 again, so the speed then holds for several frames.
  if (m_followDelay >= 0) return;
  m_vx = leader.getX() - m_x;
  m_vy = leader.getY() - m_y;
}

// Frames 3 and -3 give the same blob, base + 2, and the sign only matters to the flags in draw. A
// frame of 0 would land one blob before the base.
u16 CBilaterusBone::bodyBlob() const { return static_cast<u16>(BONE_BODY_BASE[StyleIndex(m_style)] + std::abs(m_frame) - 1); }

QXBlobSize CBilaterusBone::getSize() {
  if (isHead()) return CFish::getSize();
  // The size depends on the style alone, so the clamping in update does not shift when m_frame
  // changes.
  return QXGetBlobSizeById(BONE_SIZE_BLOB[StyleIndex(m_style)]);
}

void CBilaterusBone::update() {
  CQXFApplication& application = *m_application;
  const i16 dt = static_cast<i16>(application.getClock()->gameFrameDelta());
  const i16 oldX = screenX();
  const i16 oldY = screenY();
  const i16 oldFrame = m_frame;
  bool frameChanged = false;
  if (isHead()) {
    frameChanged = m_body.update(application) != 0;
  } else {
    updateMotion();
  }
  const auto [w, h] = getSize();
  i16 sx = screenX();
  i16 sy = screenY();
  if (sx < LayoutTable[LAYOUT_SWIM_LEFT]) sx = LayoutTable[LAYOUT_SWIM_LEFT];
  if (sy < LayoutTable[LAYOUT_SWIM_TOP]) sy = LayoutTable[LAYOUT_SWIM_TOP];
  if (sx + w > LayoutTable[LAYOUT_SWIM_RIGHT]) sx = static_cast<i16>(LayoutTable[LAYOUT_SWIM_RIGHT] - w);
  if (sy + h > LayoutTable[LAYOUT_SWIM_FLOOR]) sy = static_cast<i16>(LayoutTable[LAYOUT_SWIM_FLOOR] - h);
  // The world position is rewritten only when the clamp moved the bone, so one inside the area is
  // not passed through the pixel conversion.
  if (sx != screenX()) m_x = application.toWorldX(sx);
  if (sy != screenY()) m_y = application.toWorldY(sy);
  if (!isHead()) {
    const i32 v = m_vx;
    if (m_style == BONE_MIDDLE) {
      // A speed of 600 gives frame 2, 0 gives 4, and anything below -300 gives -3.
      m_frame = v >= 800 ? 1 : v >= 500 ? 2 : v >= 300 ? 3 : v >= -300 ? 4 : -3;
    } else {
      m_frame = v >= 800 ? 1 : v >= 500 ? 2 : v >= -500 ? 3 : -2;
    }
  } else {
    u32 state = m_state;
    if (m_body.isFinished()) state = FISH_STATE_SWIM;
    // Tested after the finished animation, so a reversal wins over the return to swimming. A
    // previous speed of 0 counts as either side, so starting to move also turns.
    if ((m_prevVx <= 0 && m_vx > 0) || (m_prevVx >= 0 && m_vx < 0)) state = FISH_STATE_TURN;
    // A turn or its end shows another picture, even where the head holds still.
    if (state != m_state) {
      setAnimState(static_cast<i32>(state));
      frameChanged = true;
    }
  }
  if (frameChanged || oldX != screenX() || oldY != screenY() || oldFrame != m_frame) {
    invalidate(oldX, oldY);
    invalidate(-1, -1);
  }
  // The refill comes before the subtraction, which leaves a negative delay standing between two
  // updates for followLeader to see.
  if (m_followDelay < 0) m_followDelay = static_cast<i16>(m_followDelay + 2 * m_index);
  m_followDelay = static_cast<i16>(m_followDelay - dt);
  m_prevVx = m_vx;
  m_prevVy = m_vy;
}

void CBilaterusBone::draw(i32 layer) {
  if (isHead()) {
    CFish::draw(layer);
    return;
  }
  if (layer != m_layer) return;
  const Box box = screenBox();
  if (!isInRedrawArea(box)) return;
  const u16 flags = m_frame < 0 ? 0x1000 : 0;
  m_application->getGraphics()->drawBlob(bodyBlob(), box.x, box.y, flags, 255);
}

bool CBilaterusBone::tryEatFish() {
  CTank* tank = m_tank;
  // With the shelter pet present the mask is 28 instead of 31, so the stages with bits 1 and 2 are
  // not searched.
  const u32 stages = tank->petCountOf(PET_GUPPY_SHELTER) >= 1 ? 4 | 8 | 16 : 0x1F;
  CBase* fish = tank->findObject(OBJECT_CREATURE, FISH_KINDS, stages, 0, 0, 0, 0, 0, screenX(), screenY());
  if (fish == nullptr) return false;
  // Inner boxes: the middle three quarters of each picture.
  const auto inner = [](i32 x, i32 y, i32 w, i32 h, i32 box[4]) {
    // A picture 80 wide at x 100 gets an inner box from 110 to 170.
    box[0] = x + w / 8;
    box[1] = y + h / 8;
    box[2] = x + w * 7 / 8;
    box[3] = y + h * 7 / 8;
  };
  i32 own[4];
  i32 other[4];
  inner(screenX(), screenY(), getWidth(), getHeight(), own);
  inner(fish->screenX(), fish->screenY(), fish->getWidth(), fish->getHeight(), other);
  if (own[0] > other[2] || other[0] > own[2] || own[1] > other[3] || other[1] > own[3]) return false;
  fish->invalidate(-1, -1);
  fish->setRemove(1);
  AppPlaySound(m_application, SOUND_GULP, AppPanFromPosition(m_application, m_x));
  fish->die(false);
  return true;
}

void CBilaterusBone::eat(CBase*) {}
i16 CBilaterusBone::getHungerThreshold(i32) { return 1; }
i32 CBilaterusBone::getHungerState() { return 0; }
CBase* CBilaterusBone::findTarget(i32, i32) { return nullptr; }

i32 CBilaterusBone::serialise(CQXFStateStream& stream) {
  if (stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY) CBilaterusBone::reset();
  CFish::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_bilaterus_bone");
  record.field(m_flag).field(m_style).field(m_followDelay).field(m_index).field(m_prevVx).field(m_prevVy);
  record.field(m_frame);
  const bool styleKnown = m_style >= BONE_MIDDLE && m_style <= BONE_TRAILING_END;
  // These ranges protect the blob arithmetic in bodyBlob, which relies on a frame that is not 0,
  // and limit the index to 0 to 7.
  if (record.reading() && (!styleKnown || m_frame < -3 || m_frame > 4 || m_frame == 0 || m_index < 0 ||
                           m_index >= 8)) {
    record.fail(__LINE__, -4);
  }
  return record.status();
}
