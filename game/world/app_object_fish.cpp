/*
 * Gives the tank's creatures their shared swimming, feeding, fright, death and drawing. think runs
 * down a behaviour timer and, when it expires, either chases a target or picks a random move; both
 * mainly set target velocities and accelerations. update lets updateMotion act on these, then
 * pushes the creature back into the swim area and marks the changed boxes for redrawing. Hunger
 * steers much of this: it decides whether to seek, how fast, and whether a sign hangs over the
 * creature. initFish has to come before placeRandomly, which relies on the drop-in flag it sets.
 */
#include "game/world/app_object_fish.h"

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"

namespace {


// A random number below n, for ranges that a picture's size can make empty or negative.
i32 RandomBelow(i32 n) { return static_cast<i32>(QXRandom(static_cast<u32>(n < 1 ? 1 : n))); }

// The box as large as the blob around the same centre on each side where the box is smaller.
CFish::Box WidenTo(CFish::Box box, i16 w, i16 h) {
  // A box at x 10 and 20 wide, widened to 30, moves to x 5, so the centre stays at 20.
  if (box.w < w) {
    box.x = static_cast<i16>(box.x - (w - box.w) / 2);
    box.w = w;
  }
  if (box.h < h) {
    box.y = static_cast<i16>(box.y - (h - box.h) / 2);
    box.h = h;
  }
  return box;
}

}  // namespace

CFish::CFish(CQXFObject* owner) : CBase(owner) { setType(FISH_TYPE_ID, this); }

CFish::CFish() { setType(FISH_TYPE_ID, this); }

CFish::~CFish() = default;

void CFish::reset() {
  CBase::reset();
  m_body.reset();
  m_overlay.reset();
  m_category = OBJECT_CREATURE;
  m_kind = CREATURE_NONE;
  m_x = m_y = m_vx = m_vy = m_targetVx = m_targetVy = m_ax = m_ay = 0;
  m_behaviourTimer = getWanderInterval();
  m_speedClass = 0;
  m_state = FISH_STATE_SWIM;
  // The lowest value isStarving does not count as starving; at 0 think would stop choosing moves.
  m_hunger = 1;
  m_startleCooldown = 0;
  m_dropIn = 0;
  m_bubbleTimer = 0;
  m_hungerSign = false;
  m_moveMode = 0;
}

void CFish::initFish(u32 kind, u8 dropIn) {
  // Has to come first, as it clears the kind and the drop-in flag set below.
  reset();
  m_category = OBJECT_CREATURE;
  m_kind = kind;
  m_dropIn = dropIn;
  assignId();
  // A dropped-in creature makes its first choice of move after half the usual wait, and think ends
  // the drop at that moment.
  if (dropIn != 0) m_behaviourTimer = static_cast<i16>(getWanderInterval() / 2);
}

CFish::Box CFish::mouthBox() {
  // Takes an eighth off each side. A 64 by 48 picture at (100, 50) gives a 48 by 36 mouth at (108,
  // 56); sizes that are not multiples of 8 round down before the multiplication.
  Box box = screenBox();
  return {static_cast<i16>(box.x + box.w / 8), static_cast<i16>(box.y + box.h / 8),
          static_cast<i16>((box.w / 8) * 6), static_cast<i16>((box.h / 8) * 6)};
}

void CFish::placeRandomly() {
  // The creature's own size is taken off the range, so the whole picture lands inside the tank. If
  // it is larger than the tank, RandomBelow gives 0 and it starts at the left or top edge.
  i32 sx = LayoutTable[LAYOUT_TANK_LEFT] + RandomBelow(LayoutTable[LAYOUT_TANK_WIDTH] - getWidth());
  i32 sy = LayoutTable[LAYOUT_TANK_TOP] + RandomBelow(LayoutTable[LAYOUT_TANK_HEIGHT] - getHeight());
  if (m_dropIn != 0) {
    // Downward is positive. The fall starts at a fixed height with a speed of its own, and
    // sideways motion is cut to an eighth so that the creature drops nearly straight.
    sy = LayoutTable[LAYOUT_DROP_IN_Y];
    m_vy = FISH_STARTLE_SPEED;
    m_targetVy = 500;
    m_ay = 32;
    m_vx /= 8;
    m_targetVx /= 8;
    m_ax /= 8;
  }
  m_x = m_application->toWorldX(sx);
  m_y = m_application->toWorldY(sy);
}

void CFish::setMoveMode(i32 mode) {
  m_moveMode = mode;
  const i32 s = FISH_SPEED[m_speedClass];
  const i32 a = FISH_ACCELERATION[m_speedClass];
  switch (mode) {
    case 1:
      // Almost no sideways motion, but the sign keeps the side it was heading for; a creature at
      // rest counts as heading left. The sinking speed is set at once, so no vertical acceleration
      // is needed.
      m_targetVx = m_vx > 0 ? 1 : -1;
      m_targetVy = 500;
      m_ax = 12;
      m_ay = 0;
      m_vy = 500;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      // Four diagonals, with negative y upward: 2 is right and up, 3 left and up, 4 left and down,
      // 5 right and down.
      m_targetVx = (mode == 2 || mode == 5) ? s : -s;
      m_targetVy = (mode == 2 || mode == 3) ? -s : s;
      m_ax = a;
      m_ay = a;
      break;
    case 6: {
      // Rises at a fixed 300 while holding its sideways course, except that a creature heading
      // left at the left border turns right.
      const i16 sx = m_application->toScreenX(m_x);
      if (m_vx < 0) {
        m_targetVx = sx > LayoutTable[LAYOUT_SWIM_LEFT] ? -s : s;
      } else {
        m_targetVx = sx < LayoutTable[LAYOUT_SWIM_RIGHT] ? s : -s;
      }
      m_targetVy = -300;
      m_ax = a;
      m_ay = 0;
      m_vy = -300;
      break;
    }
    // Another mode is stored but leaves the motion as it was.
    default:
      break;
  }
}

// QXRandom(6) gives 0 to 5, so the modes run from 1 to 6.
void CFish::pickRandomMove() { setMoveMode(static_cast<i32>(QXRandom(6)) + 1); }

void CFish::setHungerLevel(i32 level) {
  m_hunger = getHungerThreshold(level);
  m_state = FISH_STATE_SWIM;
  // The new hunger may bring or remove the sign, so its area is marked now and not at the next
  // update.
  noteHungerSign();
}

void CFish::noteHungerSign() {
  // m_hungerSign holds the last state seen here or in update, so an unchanged sign costs no
  // redraw.
  const bool sign = showsHungerSign();
  if (sign != m_hungerSign) invalidate(-1, -1);
  m_hungerSign = sign;
}

void CFish::update() {
  const i16 beforeX = screenX();
  const i16 beforeY = screenY();
  if (m_dropIn != 0) emitDropInBubbles();
  const bool frameChanged = m_body.update(*m_application) != 0;
  m_overlay.update(*m_application);
  // Motion may carry the creature past the border; keepInSwimArea then corrects it, and its result
  // is the position compared with the old one.
  updateMotion();
  // The picture stays the same for the rest of the update: its size is looked up once.
  const QXBlobSize size = getSize();
  const ScreenPoint at = keepInSwimArea(size);
  // Hunger changes between steps of the picture: the sign can come or go while the creature holds still.
  const bool sign = showsHungerSign();
  const bool moved = at.x != beforeX || at.y != beforeY;
  if (frameChanged || moved || sign != m_hungerSign) invalidateBox({beforeX, beforeY, size.width, size.height});
  // A fish that stayed put has just marked its box; marking it again adds nothing.
  if (moved) invalidateBox({at.x, at.y, size.width, size.height});
  m_hungerSign = sign;
}

// Gives 1 to 3; class 0 is what reset leaves.
i8 CFish::randomSpeedClass() { return static_cast<i8>(1 + QXRandom(3)); }

CFish::ScreenPoint CFish::keepInSwimArea(QXBlobSize picture) {
  ScreenPoint at{m_application->toScreenX(m_x), m_application->toScreenY(m_y)};
  const auto [w, h] = picture;
  if (at.x < LayoutTable[LAYOUT_SWIM_LEFT]) {
    // The corrected place is stored in world units and read back, so that the returned point
    // matches what later conversions of m_x will give.
    m_x = m_application->toWorldX(LayoutTable[LAYOUT_SWIM_LEFT]);
    at.x = m_application->toScreenX(m_x);
  } else if (at.x + w >= LayoutTable[LAYOUT_SWIM_RIGHT]) {
    // The right test includes the picture's width: with the border at 200 and a width of 30, an x
    // of 175 is put back to 170. Velocity is untouched, so the creature presses on the border
    // until its next move.
    m_x = m_application->toWorldX(LayoutTable[LAYOUT_SWIM_RIGHT] - w);
    at.x = m_application->toScreenX(m_x);
  }
  if (at.y < LayoutTable[LAYOUT_SWIM_TOP]) {
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_TOP]);
    at.y = m_application->toScreenY(m_y);
  } else if (at.y + h >= LayoutTable[LAYOUT_SWIM_FLOOR]) {
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_FLOOR] - h);
    at.y = m_application->toScreenY(m_y);
    // Reaching the floor ends the drop, and with it the trail of bubbles.
    m_dropIn = 0;
  }
  return at;
}

void CFish::emitDropInBubbles() {
  // reset leaves the timer at 0, so the first update with time passed releases a bubble. After
  // that, a guppy's 30 at 4 per frame runs to -2 on the eighth update.
  m_bubbleTimer = static_cast<i16>(m_bubbleTimer - m_application->getClock()->gameFrameDelta());
  if (m_bubbleTimer >= 0) return;
  if (CDecorationManager* decorations = AppGameDecorations(m_tank)) {
    CQXFGraphics* graphics = m_application->getGraphics();
    const Box box = screenBox();
    // A body narrower than the bubble still gets its bubble at its left edge.
    const i32 dx = RandomBelow(box.w - graphics->blobWidth(BLOB_BUBBLE));
    const i32 dy = RandomBelow(box.h - graphics->blobHeight(BLOB_BUBBLE));
    decorations->addRisingBubble(static_cast<i16>(box.x + dx), static_cast<i16>(box.y + dy), 50);
  }
  // Set again even when there was no decoration manager to take the bubble.
  m_bubbleTimer = m_kind == CREATURE_GUPPY ? 30 : m_kind == CREATURE_ULTRAVORE ? 5 : 15;
}

void CFish::think() {
  const i16 dt = static_cast<i16>(m_application->getClock()->gameFrameDelta());
  // A starving or dead creature makes no new choices; die sets the hunger to 0, so its sinking
  // motion is not overwritten.
  if (!isStarving()) {
    m_behaviourTimer = static_cast<i16>(m_behaviourTimer - dt);
    if (m_behaviourTimer < 0) {
      m_dropIn = 0;
      // While aliens are in the tank, hunger alone sends only aliens after a target.
      const bool hungry = (m_tank->alienCount() < 1 || m_kind == CREATURE_ALIEN) && getHungerState() > 2;
      const bool fastSeeker = m_kind == CREATURE_PET && AppPetHas(getPetId(), PET_FLAG_FAST_SEEKER);
      if (hungry || wantsGuppyShelter() || wantsShelter() || fastSeeker) {
        // Set before the call, because seekTarget replaces it with the longer wander wait when it
        // finds nothing.
        m_behaviourTimer = getSeekInterval();
        seekTarget();
      } else {
        m_behaviourTimer = getWanderInterval();
        pickRandomMove();
      }
    }
  }
  if (m_startleCooldown > 0) {
    m_startleCooldown = static_cast<i16>(m_startleCooldown - dt);
    // startle tests for exactly 0, and a negative value would not be counted any further, so the
    // creature could not be startled again.
    if (m_startleCooldown < 0) m_startleCooldown = 0;
  }
}

void CFish::seekTarget() {
  const Box mouth = mouthBox();
  const i16 cx = static_cast<i16>(mouth.x + mouth.w / 2);
  const i16 cy = static_cast<i16>(mouth.y + mouth.h / 2);
  CBase* target = findTarget(m_application->toWorldX(cx), m_application->toWorldY(cy));
  if (target == nullptr) {
    m_behaviourTimer = getWanderInterval();
    pickRandomMove();
    return;
  }
  const auto [tw, th] = target->getSize();
  // A target 40 wide gives a side of 30, starting 5 in from its left edge.
  const i16 side = static_cast<i16>((tw / 8) * 6);
  const Box prey = {static_cast<i16>(m_application->toScreenX(target->getX()) + tw / 8),
                    static_cast<i16>(m_application->toScreenY(target->getY()) + th / 8), side, side};
  // Positive means the target lies to the left or above. The speeds below are chosen as magnitudes
  // and get their direction from these signs afterwards.
  const i16 dx = static_cast<i16>(cx - (prey.x + prey.w / 2));
  const i16 dy = static_cast<i16>(cy - (prey.y + prey.h / 2));
  const i32 adx = dx < 0 ? -dx : dx;
  const i32 ady = dy < 0 ? -dy : dy;

  // The farther the target, the faster the chase: 800 when near, 1000 at middle distance, 1280
  // beyond half the tank's width.
  if (adx > LayoutTable[LAYOUT_CHASE_NEAR_X]) {
    if (adx > LayoutTable[LAYOUT_TANK_HALF_WIDTH]) {
      m_ax = 80;
      m_targetVx = 1280;
    } else {
      m_ax = 48;
      m_targetVx = 1000;
    }
  } else {
    m_ax = 48;
    m_targetVx = 800;
  }
  const bool walker = isBottomWalker();
  if (!walker) {
    if (ady > LayoutTable[LAYOUT_CHASE_NEAR_Y]) {
      if (ady > LayoutTable[LAYOUT_TANK_HALF_WIDTH]) {
        m_ay = 80;
        m_targetVy = 1280;
      } else {
        m_ay = 48;
        m_targetVy = 1000;
      }
    } else {
      m_ay = 48;
      m_targetVy = dy > 0 ? 800 : 1000;
    }
    if (m_kind == CREATURE_PET && AppPetHas(getPetId(), PET_FLAG_FAST_SEEKER)) {
      // Replaces the speeds chosen by distance, on both axes.
      m_ax = m_ay = 120;
      m_targetVx = m_targetVy = 1536;
    }
  }
  if (getHungerState() == 4) {
    // At hunger level 4 the chase is a quarter faster: 1000 becomes 1250.
    m_targetVx = m_targetVx * 125 / 100;
    // A bottom walker's target vy is left as it was: raised at every seek it would grow without end.
    if (!walker) m_targetVy = m_targetVy * 125 / 100;
  }
  if (walker && adx < mouth.w / 2) {
    // A walker whose mouth is already under or over the target stops there instead of running past
    // it.
    m_vx = m_targetVx = m_vx > 0 ? 1 : -1;
    m_ax = 0;
  }
  if (dx > 0) m_targetVx = -m_targetVx;
  if (dy > 0) m_targetVy = -m_targetVy;
  if ((wantsGuppyShelter() && m_tank->petCountOf(PET_GUPPY_SHELTER) > 0) ||
      (wantsShelter() && m_tank->petCountOf(PET_LEADER) > 0)) {
    // A creature heading for shelter rushes: a target speed of 1000 with acceleration 48 becomes
    // 2000 with 96.
    m_ax *= 2;
    m_ay *= 2;
    m_targetVx *= 2;
    m_targetVy *= 2;
  }
  // Boxes that merely touch count as contact. The test runs only when a seek is due, so a creature
  // can pass over food between two seeks without eating it.
  if (mouth.y <= prey.y + prey.h && prey.y <= mouth.y + mouth.h && mouth.x <= prey.x + prey.w &&
      prey.x <= mouth.x + mouth.w) {
    eat(target);
  }
}

bool CFish::wantsShelter() {
  if (m_tank->petCountOf(PET_LEADER) <= 0) return false;
  if (m_kind == CREATURE_NONE || m_kind == CREATURE_STARCATCHER || m_kind == CREATURE_GUPPYCRUNCHER ||
      m_kind == CREATURE_PET || m_kind == CREATURE_ALIEN) {
    return false;
  }
  // Shelter matters only while aliens are present, and not at hunger state 5.
  return getHungerState() != 5 && m_tank->alienCount() > 0;
}

void CFish::handleStartleTap(i32 direction, i16 x, i16 y) {
  const Box box = screenBox();
  const i16 hb = m_application->getGraphics()->blobHeight(BLOB_OCTAVO_ARM);
  const bool inX = box.x <= x && x < box.x + box.w;
  // The tap counts if its own point, or the point one arm's height below it, falls in the box.
  // With an arm 30 high, a tap at y 75 hits a creature whose box begins at 100.
  const bool inY = (box.y <= y && y < box.y + box.h) || (box.y <= y + hb && y + hb < box.y + box.h);
  if (inX && inY) startle(direction);
}

void CFish::startle(i32 direction) {
  // A dead body only sinks: a dart would hold it up in the water for ever.
  if (m_startleCooldown != 0 || m_state == FISH_STATE_DEAD) return;
  AppPlaySound(m_application, SOUND_STARTLE, AppPanFromPosition(m_application, m_x));
  m_targetVx = direction < 0 ? -FISH_STARTLE_SPEED : FISH_STARTLE_SPEED;
  // The velocity starts at its target, so the dart is at full speed at once, level and without
  // building up.
  m_vx = m_targetVx;
  m_vy = m_targetVy = 0;
  m_startleCooldown = 100;
  // Keeps the dart going for one seek interval before think may choose another move.
  m_behaviourTimer = getSeekInterval();
}

void CFish::die(bool withSound) {
  if (withSound) AppPlaySound(m_application, SOUND_DEATH, AppPanFromPosition(m_application, m_x));
  // Makes isStarving true, which stops think from steering the body.
  m_hunger = 0;
  // A pet is not one of the tank's fish: the tank counts it out of the pets when it removes it.
  if (m_kind != CREATURE_PET) m_tank->onFishDied();
  // Sideways motion stops at once, while the vertical speed is left to build toward a sinking 800.
  m_vx = m_ax = m_targetVx = 0;
  m_ay = 32;
  m_targetVy = 800;
  setAnimState(FISH_STATE_DEAD);
  invalidate(-1, -1);
}

void CFish::draw(i32 layer) {
  if (layer != m_layer) return;
  const Box box = screenBox();
  // A creature dropping in starts above the top line, over the shop bar, until its first move keeps it
  // in the swim area: one that comes after the frame's moves (a purchase, the free guppy) shows then.
  if (box.y < LayoutTable[LAYOUT_SWIM_TOP] || !isInRedrawArea(box)) return;
  m_body.draw(*m_application, box.x, box.y);
  m_overlay.draw(*m_application, box.x, box.y);
  CQXFGraphics* graphics = m_application->getGraphics();
  // A linked creature carries a crosshair centred on its body, which may be larger than the body;
  // coveredBox allows for that.
  if (m_linkId != -1) {
    const i16 cw = graphics->blobWidth(BLOB_CROSSHAIR);
    const i16 ch = graphics->blobHeight(BLOB_CROSSHAIR);
    graphics->drawBlob(BLOB_CROSSHAIR, static_cast<i16>(box.x + (box.w - cw) / 2),
                       static_cast<i16>(box.y + (box.h - ch) / 2), 0, 85);
  }
  if (showsHungerSign()) {
    const i16 sw = graphics->blobWidth(BLOB_HINT_MARK);
    const i16 sh = graphics->blobHeight(BLOB_HINT_MARK);
    // The sign stands wholly above the body's box, so marking that box alone would leave it
    // behind.
    graphics->drawBlob(BLOB_HINT_MARK, static_cast<i16>(box.x + (box.w - sw) / 2), static_cast<i16>(box.y - sh), 0,
                       255);
  }
}

bool CFish::showsHungerSign() {
  if (m_tank->petCountOf(PET_SEER) <= 0 || m_kind == CREATURE_PET) return false;
  const i32 level = getHungerState();
  // Only levels 3 and 4 show the sign; above and below them there is none.
  return level == 3 || level == 4;
}

CFish::Box CFish::coveredBox(Box box) {
  CQXFGraphics* graphics = m_application->getGraphics();
  if (m_linkId != -1) box = WidenTo(box, graphics->blobWidth(BLOB_CROSSHAIR), graphics->blobHeight(BLOB_CROSSHAIR));
  // Room for the sign is added whenever such a pet is present, even if no sign shows, so one that
  // has just gone is cleared too. With y 100, height 40 and a sign 10 high, the box runs from 90
  // to 150.
  if (m_tank->petCountOf(PET_SEER) > 0) {
    const i16 sh = graphics->blobHeight(BLOB_HINT_MARK);
    box.y = static_cast<i16>(box.y - sh);
    box.h = static_cast<i16>(box.h + 2 * sh);
  }
  return box;
}

// The body alone gives the size; the overlay does not count toward borders or mouth.
QXBlobSize CFish::getSize() { return m_body.size(*m_application); }

void CFish::getEatValue(i16& foodValue, i32& capLevel, i16& growth) {
  foodValue = 2375;
  capLevel = 0;
  growth = 0;
}

u32 CFish::getPetId() { return 0; }

bool CFish::isBottomWalker() { return false; }

bool CFish::isStarving() { return m_hunger < 1; }

i16 CFish::getSeekInterval() { return 12; }

// Against a seek interval of 12, a chasing creature corrects its course about nine times as often
// as a wandering one changes it.
i16 CFish::getWanderInterval() { return 112; }

u32 CFish::getKindValue() { return 0; }

bool CFish::isPresto() { return false; }

void CFish::setGrowth(i8) {}

i32 CFish::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  if (reading) {
    // The qualified call clears this class's state without going through an override. It also
    // leaves the hunger sign off, so the next update marks the box if a sign is due.
    CFish::reset();
    m_body.setParent(this);
    m_overlay.setParent(this);
  }
  // One sequence serves both reading and writing: base, body, overlay, then the fields below.
  // Changing the order or the fields makes states saved earlier unreadable.
  CBase::serialise(stream);
  m_body.serialise(stream);
  m_overlay.serialise(stream);
  return AppFieldRecord(stream, *this, "app_object_fish")
      .field(m_kind)
      .field(m_hunger)
      .field(m_state)
      .field(m_moveMode)
      .field(m_behaviourTimer)
      .field(m_speedClass)
      .field(m_startleCooldown)
      .field(m_dropIn)
      .status();
}
