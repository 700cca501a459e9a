/*
 * Flies a projectile from launch to explosion. init() picks the picture and has acquireTarget()
 * write the missile's own id into the target as its link id; the missile keeps no pointer, so
 * later steps find the target again through that id. Each update() steers, moves, clamps to the
 * swimming area and then tests for a hit, and explode() marks the missile for removal and frees
 * the target. m_spent changes the rules: a spent pet missile only bounces away, and a spent thrown
 * one, knocked back by a tap, hits whatever creature it finds.
 */
#include "game/world/app_object_missile.h"

#include <cstdlib>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_alien_seeker.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

constexpr char MISSILE_TAG[] = "objmiss";
constexpr i16 THROWN_ALPHA = 189;
// The homing rocket's frames, after its first blob: from straight down through level to straight up.
enum RocketFrame : i16 {
  ROCKET_DOWN,
  ROCKET_STEEP_DOWN,
  ROCKET_SHALLOW_DOWN,
  ROCKET_LEVEL,
  ROCKET_SHALLOW_UP,
  ROCKET_STEEP_UP,
  ROCKET_UP
};

// Edges count as touching: a box that ends at 50 meets one that starts at 50.
bool Meets(i32 ax, i32 ay, i32 aw, i32 ah, i32 bx, i32 by, i32 bw, i32 bh) {
  return ax <= bx + bw && bx <= ax + aw && ay <= by + bh && by <= ay + ah;
}

}  // namespace

CMissile::CMissile(CQXFObject* owner) : CBase(owner), m_animation() {
  setType(MISSILE_TYPE_ID, this);
  setName(MISSILE_TAG);
  m_animation.setParent(this);
}
CMissile::CMissile() {
  setType(MISSILE_TYPE_ID, this);
  m_animation.setParent(this);
}
CMissile::~CMissile() = default;
CQXFObject* CMissile::createInstance() { return new (std::nothrow) CMissile(); }

void CMissile::reset() {
  CBase::reset();
  m_category = OBJECT_MISSILE;
  m_x = m_y = m_vx = m_vy = m_targetVx = m_targetVy = m_ax = m_ay = 0;
  m_steerTimer = 0;
  m_type = 0;
  m_spent = 0;
  m_trailTimer = -1;
}

// The order matters: the id must exist before acquireTarget() writes it into the target, and the
// position must be set before the search, which starts from the centre of the picture's box.
void CMissile::init(u32 type, i32 x, i32 y, u8 facingRight) {
  reset();
  assignId();
  m_animation.reset();
  m_steerTimer = MISSILE_STEER_TIME;
  m_layer = 3;
  m_variant = 0;
  m_alpha = 255;
  setPosition(x, y);
  m_type = type;
  if (type == MISSILE_THROWN) {
    m_animation.setAnim(ANIM_GLOB_THROWN);
    m_animation.setAlpha(THROWN_ALPHA);
  } else if (type == MISSILE_PET) {
    m_variant = static_cast<i16>(QXRandom(4));
    m_animation.setAnim(ANIM_PET_MISSILE_1 + m_variant);
  } else if (type == MISSILE_HOMING) {
    m_trailTimer = 25;
  }
  acquireTarget();
  // acquireTarget() has already steered, so the launch picture and velocity replace what that
  // steering set. With no target the missile has exploded by now and gets neither.
  if (type == MISSILE_HOMING && m_remove == 0) {
    // Launched upward and sideways; the first steering comes a full steer time later.
    m_animation.reset();
    const i16 frame = static_cast<i16>(BLOB_HOMING_MISSILE_FIRST + ROCKET_STEEP_UP);
    // A negated blob number is used for flight to the left, here and in steerToTarget().
    m_animation.addFrame(facingRight != 0 ? frame : static_cast<i16>(-frame));
    m_animation.setFrameTime(0);
    m_animation.setLoopMode(3);
    m_animation.play();
    m_vy = m_targetVy = -MISSILE_SPEED;
    m_vx = m_targetVx = facingRight != 0 ? MISSILE_SPEED : -MISSILE_SPEED;
  }
}

// A pet's missile prefers an enemy missile to an alien. With nothing to aim at, the missile
// explodes at once, and silently, because no object carries its id.
void CMissile::acquireTarget() {
  const Box box = screenBox();
  const i32 cx = box.x + box.w / 2;
  const i32 cy = box.y + box.h / 2;
  CBase* target = nullptr;
  if (m_type == MISSILE_PET) {
    target = m_tank->findObject(OBJECT_MISSILE, 0, 0, 0, 0, 0, 0, MISSILE_HOMING | MISSILE_THROWN, cx, cy);
    if (target == nullptr) target = m_tank->findObject(OBJECT_CREATURE, CREATURE_ALIEN, 0, 0, ALIEN_ALL, 0, 0, 0, cx, cy);
  } else {
    target = m_tank->findTargetFish(cx, cy);
  }
  if (target == nullptr) {
    explode();
    return;
  }
  // A target holds a single link id, so a second missile that picks the same target takes it over.
  // The first then finds nothing under its own id and explodes at its next hit test.
  target->setLinkId(m_id);
  steerToTarget();
}

void CMissile::explode() {
  // A missile can be told to explode more than once in a frame, for instance by two edges in a
  // corner. The guard keeps the tank's count from being lowered twice for it.
  if (m_remove != 0) return;
  m_remove = 1;
  CBase* target = m_tank->findByLink(m_id);
  invalidate(-1, -1);
  // Every missile that leaves lowers the count, so the tank can always fire again.
  m_tank->onMissileGone();
  // The sound is played only while a target is still linked. A missile whose link was dropped
  // beforehand, as by a tap, goes silently.
  if (target == nullptr) return;
  target->setLinkId(-1);
  AppPlaySound(m_application, SOUND_EXPLOSION, AppPanFromPosition(m_application, m_x));
}

CBase* CMissile::steerToTarget() {
  if (m_type == MISSILE_PET && m_spent != 0) return nullptr;
  CBase* target = m_tank->findByLink(m_id);
  if (target == nullptr) return nullptr;
  if (target->getCategory() == OBJECT_CREATURE) {
    auto* creature = static_cast<CFish*>(target);
    // The target is already dead: the missile keeps its present course, and the hit test still
    // gets the target.
    if (creature->isStarving()) return target;
    // The kind value first: the cast is worth making only for a rager.
    if (creature->getCreatureKind() == CREATURE_ALIEN && creature->getKindValue() == ALIEN_RAGER) {
      auto* seeker = dynamic_cast<CAlienSeeker*>(creature);
      if (seeker != nullptr && seeker->getAlienType() == ALIEN_RAGER && seeker->isRaging()) {
        // A raging target destroys the missile before contact. The target is returned all the
        // same, but update() makes no hit test once m_remove is set.
        explode();
        return target;
      }
    }
  }
  CQXFApplication& application = *m_application;
  const QXBlobSize own = getSize();
  const QXBlobSize aimed = target->getSize();
  const i32 w = application.toWorldX(own.width);
  const i32 h = application.toWorldY(own.height);
  // The distances run from the target's centre to the missile's, so a negative dx means that the
  // target is to the right and a negative dy that it is below.
  const i32 dx = (m_x + w / 2) - (target->getX() + application.toWorldX(aimed.width) / 2);
  const i32 dy = (m_y + h / 2) - (target->getY() + application.toWorldY(aimed.height) / 2);
  const i32 ax = std::abs(dx);
  const i32 ay = std::abs(dy);
  m_vx = dx < 0 ? MISSILE_SPEED : -MISSILE_SPEED;
  m_vy = dy < 0 ? MISSILE_SPEED : -MISSILE_SPEED;
  // An axis on which the centres are closer than the missile's own size is dropped, so the missile
  // flies straight along the other. With w and h of 40, dx -100 and dy 10 give m_vx 1000 and m_vy
  // 0. When both are that close, the longer distance keeps its axis, and a tie keeps the
  // horizontal one.
  if (ax >= w && ay < h) {
    m_vy = 0;
  } else if (ax < w && ay >= h) {
    m_vx = 0;
  } else if (ax < w && ay < h) {
    if (ax >= ay) {
      m_vy = 0;
    } else {
      m_vx = 0;
    }
  }
  // Up to here each velocity is 0 or 1000 either way. A thrown missile gets 1536 in place of the
  // 1000, and a pet's flies at 6000 after a missile or 3000 after an alien.
  if (m_type == MISSILE_THROWN) {
    if (m_vx != 0) m_vx = m_vx > 0 ? 1536 : -1536;
    if (m_vy != 0) m_vy = m_vy > 0 ? 1536 : -1536;
  } else if (m_type == MISSILE_PET) {
    const i32 factor = target->getCategory() == OBJECT_MISSILE ? 6 : 3;
    m_vx *= factor;
    m_vy *= factor;
  } else if (m_type == MISSILE_HOMING) {
    // The picture follows the course just chosen. A target 300 to the right and 100 above gives
    // the shallow upward frame; the same target to the left gives that frame's number negated.
    const bool down = m_vy > 0;
    RocketFrame turn = ROCKET_LEVEL;
    if (m_vx == 0) {
      turn = down ? ROCKET_DOWN : ROCKET_UP;
    } else if (m_vy == 0) {
      turn = ROCKET_LEVEL;
    } else if (ax > ay) {
      turn = down ? ROCKET_SHALLOW_DOWN : ROCKET_SHALLOW_UP;
    } else {
      // Equal distances take the steeper diagonal of their vertical direction.
      turn = down ? ROCKET_STEEP_DOWN : ROCKET_STEEP_UP;
    }
    const i16 frame = static_cast<i16>(BLOB_HOMING_MISSILE_FIRST + turn);
    m_animation.reset();
    m_animation.addFrame(m_vx < 0 ? static_cast<i16>(-frame) : frame);
    m_animation.setFrameTime(0);
    m_animation.setLoopMode(3);
    m_animation.play();
  }
  m_targetVx = m_vx;
  m_targetVy = m_vy;
  return target;
}

void CMissile::smokePuff() {
  CDecorationManager* decorations = AppGameDecorations(m_tank);
  if (decorations == nullptr) return;
  CQXFGraphics* graphics = m_application->getGraphics();
  const i16 bw = graphics->blobWidth(BLOB_SMOKE);
  const i16 bh = graphics->blobHeight(BLOB_SMOKE);
  const Box box = screenBox();
  // The puff is scattered around the missile's centre: a blob 10 wide shifts it by 5 down to -4.
  // The guard gives QXRandom at least 1 when the blob has no width.
  const i32 x = box.x + box.w / 2 + bw / 2 - QXRandom(bw > 0 ? bw : 1);
  const i32 y = box.y + box.h / 2 + bh / 2 - QXRandom(bh > 0 ? bh : 1);
  decorations->addEffect(ANIM_SMOKE, static_cast<i16>(x), static_cast<i16>(y), 20);
}

// Works in world units, so the picture's size and the layout's limits are converted first. A
// missile that is neither spent nor a pet's is merely held at the edge with its velocity
// unchanged.
void CMissile::keepInside() {
  CQXFApplication& application = *m_application;
  const QXBlobSize size = getSize();
  const i32 w = application.toWorldX(size.width);
  const i32 h = application.toWorldY(size.height);
  const i32 left = application.toWorldX(LayoutTable[LAYOUT_SWIM_LEFT]);
  const i32 right = application.toWorldX(LayoutTable[LAYOUT_SWIM_RIGHT]);
  const i32 top = application.toWorldY(LayoutTable[LAYOUT_SWIM_TOP]);
  const i32 bottom = application.toWorldY(LayoutTable[LAYOUT_SWIM_FLOOR]);
  const bool spentPet = m_type == MISSILE_PET && m_spent != 0;
  const bool spentThrown = m_type == MISSILE_THROWN && m_spent != 0;
  // At the sides and the top a spent pet missile bounces, with its target velocity turned as well
  // so that the two agree in direction. A spent thrown one ends there.
  const auto atSideOrTop = [&](i32& velocity, i32& target) {
    if (spentPet) {
      velocity = -velocity;
      target = -target;
    }
    if (spentThrown) explode();
  };
  if (m_x < left) {
    m_x = left;
    atSideOrTop(m_vx, m_targetVx);
  }
  if (m_y < top) {
    m_y = top;
    atSideOrTop(m_vy, m_targetVy);
  }
  if (m_x + w > right) {
    m_x = right - w;
    atSideOrTop(m_vx, m_targetVx);
  }
  if (m_y + h > bottom) {
    m_y = bottom - h;
    // The floor differs from the other edges: a pet missile still hunting is turned back up, while
    // a spent one ends here instead of bouncing.
    if (m_type == MISSILE_PET && m_spent == 0) {
      m_vy = -m_vy;
      m_targetVy = -m_targetVy;
    } else if (spentPet || spentThrown) {
      explode();
    }
  }
}

void CMissile::update() {
  const i16 dt = static_cast<i16>(m_application->getClock()->gameFrameDelta());
  // The animation marks its own picture's size: the box's is not looked up.
  m_animation.invalidate(*m_application, screenX(), screenY());
  // The target a steering found. Until the hit test only an explosion changes a link or a removal
  // flag, and an exploded missile makes no hit test, so the test takes the same target.
  CBase* steered = nullptr;
  // A homing missile steers only when its timer runs out, so it flies straight in between and can
  // be dodged. An unspent thrown missile and a pet's steer on each update.
  if (m_type == MISSILE_HOMING) {
    m_steerTimer = static_cast<i16>(m_steerTimer - dt);
    if (m_steerTimer < 0) {
      m_steerTimer = MISSILE_STEER_TIME;
      steered = steerToTarget();
    }
    m_trailTimer = static_cast<i16>(m_trailTimer - dt);
    if (m_trailTimer < 0) {
      smokePuff();
      m_trailTimer = 25;
    }
  } else if (m_type == MISSILE_THROWN) {
    if (m_spent == 0) {
      steered = steerToTarget();
    } else {
      m_steerTimer = static_cast<i16>(m_steerTimer - dt);
      if (m_steerTimer < 0) {
        m_steerTimer = MISSILE_STEER_TIME;
        steered = steerToTarget();
      }
    }
  } else if (m_type == MISSILE_PET) {
    steered = steerToTarget();
  }
  updateMotion();
  m_animation.update(*m_application);
  if (m_remove == 0) keepInside();
  // The box is taken after the clamping, so the redraw and the hit test use the place where the
  // missile is drawn.
  const Box box = screenBox();
  invalidateBox(box);
  if (m_remove == 0) checkHit(box, steered);
}

void CMissile::checkHit(const Box& box, CBase* linked) {
  if (m_type == MISSILE_PET && m_spent != 0) return;
  CBase* target = nullptr;
  // A tap has dropped the link of a knocked-back missile, so it looks for a creature near its
  // centre. Outside the final tank that may be an alien as well as a fish.
  if (m_type == MISSILE_THROWN && m_spent != 0) {
    const i32 cx = box.x + box.w / 2;
    const i32 cy = box.y + box.h / 2;
    target = m_tank->tankIndex() == TANK_FINAL
                 ? m_tank->findObject(OBJECT_CREATURE, CREATURE_PET, 0, 0xFFFFFFFF, 0, 0, 0, 0, cx, cy)
                 : m_tank->findObject(OBJECT_CREATURE, FISH_KINDS | CREATURE_ALIEN, 0x1F, 0, ALIEN_ALL, 0, 0, 0, cx, cy);
  } else {
    target = linked ? linked : m_tank->findByLink(m_id);
  }
  // This runs on each update, so a homing missile whose target has gone explodes at once and does
  // not wait for its next steering.
  if (target == nullptr) {
    explode();
    return;
  }
  const QXBlobSize aimed = target->getSize();
  if (!Meets(box.x, box.y, box.w, box.h, target->screenX(), target->screenY(), aimed.width, aimed.height)) return;
  bool hitMissile = false;
  switch (target->getCategory()) {
    case OBJECT_CREATURE: {
      auto* creature = static_cast<CFish*>(target);
      if (creature->getCreatureKind() == CREATURE_ALIEN) {
        auto* alien = static_cast<CAlien*>(creature);
        alien->setHitCooldown(ALIEN_HIT_COOLDOWN);
        alien->takeDamage(15);
        if (m_type == MISSILE_PET) {
          m_spent = 1;
        } else {
          // A knocked-back missile has no linked target, and explode() would be silent for it, so
          // the sound is played here.
          AppPlaySound(m_application, SOUND_EXPLOSION, AppPanFromPosition(m_application, m_x));
          explode();
          return;
        }
      } else if (creature->isStarving()) {
        // Already dead: not killed a second time.
      } else if (creature->getCreatureKind() == CREATURE_PET) {
        creature->die(false);
        creature->setRemove(1);
        // On the final tank the shooters' missiles hunt the pets. One killed here is lost as surely as
        // one a seeker eats; left out of the lost pets, the game's end would count it among the saved.
        if (m_tank->tankIndex() == TANK_FINAL && m_tank->screens() != nullptr) {
          m_tank->screens()->markPetEaten(creature->getPetId());
        }
      } else if (creature->getCreatureKind() == CREATURE_GUPPY) {
        auto* guppy = static_cast<CGuppy*>(creature);
        // A hidden guppy of stage 2 or lower survives the hit, but the missile is used up all the
        // same.
        if (!(guppy->isHidden() && guppy->getStage() <= 2)) guppy->die(false);
      } else {
        creature->die(false);
      }
      break;
    }
    case OBJECT_MISSILE:
      // The other missile leaves through its own explode(), which lowers the tank's count and
      // frees the target that it was chasing.
      static_cast<CMissile*>(target)->explode();
      hitMissile = true;
      break;
    default:
      target->invalidate(-1, -1);
      target->setRemove(1);
      break;
  }
  if (m_type == MISSILE_PET) {
    // The missile recoils and then sinks. One that hit at 3000 to the right leaves at 3000 to the
    // left, with a target velocity of 1500 to the left and 1000 downward. An alien it hit stays
    // linked until explode() clears the link.
    m_vx = -m_vx;
    m_vy = -m_vy;
    m_targetVx = m_vx / 2;
    m_targetVy = 1000;
    m_ax = m_ay = 32;
    m_spent = 1;
    if (hitMissile) explode();
    return;
  }
  // A knocked-back missile flies on after hitting a creature other than an alien and can hit more
  // of them before it reaches an edge.
  if (m_type == MISSILE_THROWN && m_spent != 0) return;
  explode();
}

// Gives 1 when the tap took effect and 2 when it did not concern this missile. Pet missiles do not
// react to taps, while a thrown one already knocked back can be knocked again.
i32 CMissile::handleTap(i32 layer, const TapRect& rect, i32) {
  if (layer != m_layer || (m_type != MISSILE_HOMING && m_type != MISSILE_THROWN)) return 2;
  const Box box = screenBox();
  if (!Meets(box.x - box.w, box.y - box.h, box.w * 2, box.h * 2, rect.x, rect.y, rect.width, rect.height)) return 2;
  if (CBase* target = m_tank->findByLink(m_id)) target->setLinkId(-1);
  invalidate(-1, -1);
  if (m_type == MISSILE_HOMING) {
    explode();
    return 1;
  }
  m_spent = 1;
  m_animation.setAnim(ANIM_GLOB_KNOCKED_BACK);
  m_animation.setAlpha(THROWN_ALPHA);
  const i32 tapX = rect.x + rect.width / 2;
  const i32 tapY = rect.y + rect.height / 2;
  // The missile flies away from the tap: a tap at 90 on a missile centred at 100 sends it right at
  // 1536. A tap exactly on the centre sends it left and up.
  m_vx = m_targetVx = tapX < box.x + box.w / 2 ? 1536 : -1536;
  m_vy = m_targetVy = tapY < box.y + box.h / 2 ? 1536 : -1536;
  return 1;
}

void CMissile::draw(i32 layer) {
  if (layer != m_layer) return;
  m_animation.draw(*m_application, screenX(), screenY());
}

// By the animation, which marks nothing while it has no frames.
void CMissile::invalidateBox(const Box& picture) { m_animation.invalidate(*m_application, picture.x, picture.y); }

void CMissile::setAnimState(i32) {}
QXBlobSize CMissile::getSize() { return m_animation.size(*m_application); }

// A missile is worth nothing as food.
void CMissile::getEatValue(i16& foodValue, i32& capLevel, i16& growth) {
  foodValue = 0;
  capLevel = 0;
  growth = 0;
}

i32 CMissile::serialise(CQXFStateStream& stream) {
  const bool reading = stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
  if (reading) {
    // The reset comes before the fields are read and leaves the unsaved m_trailTimer at -1, so a
    // loaded homing missile puffs smoke on its first update.
    CMissile::reset();
    m_animation.setParent(this);
  }
  CBase::serialise(stream);
  m_animation.serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_missile");
  record.field(m_type).field(m_steerTimer).field(m_variant).field(m_spent);
  const bool known = m_type == MISSILE_HOMING || m_type == MISSILE_THROWN || m_type == MISSILE_PET;
  // A type outside the three known ones, or a variant outside the 0 to 3 that init() can draw,
  // marks the record as damaged.
  if (reading && (!known || m_variant < 0 || m_variant > 3)) record.fail(__LINE__, -4);
  return record.status();
}

// The cast is unchecked: the caller must pass an object that is a CMissile.
u32 AppMissileTypeOf(const CBase& missile) { return static_cast<const CMissile&>(missile).getMissileType(); }
