/*
 * Moves pets toward a target and carries out what contact with it does. getHungerState tells how
 * eager the pet is, findTarget chooses what it goes for, and eat applies the effect, each
 * branching on the pet id. During an attack update also steers the fighters itself through
 * touchOrSeek or isTouchingTarget, and then settles one animation state for the frame. The attack
 * flag, the meal count and the guppy timer decide which targets are open at a given moment.
 */
#include "game/world/app_object_pet_seeker.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_alien_seeker.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_tank.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// Used for the second search when the first one finds a raging rager.
constexpr u32 ALIENS_BUT_RAGER_AND_FINAL = ALIEN_ALL & ~(ALIEN_RAGER | ALIEN_FINAL);
constexpr i32 FLOOR_FALL_SPEED = 1280;

u32 CoinSound(u32 kind) {
  if (kind == COIN_DIAMOND) return SOUND_COIN_BIG;
  if (kind == COIN_CHEST || kind == COIN_PEARL || kind == COIN_TREASURE) return SOUND_TREASURE;
  return SOUND_COIN;
}

// The damage of a hit by the fighter pet on an alien of the type.
i32 Damage(u32 pet, u32 type) {
  switch (pet) {
    case PET_RAMMER: return type == ALIEN_GLUTTON || type == ALIEN_LAUNCHER ? 1 : 2;
    case PET_STRIKER: return type == ALIEN_GLUTTON ? 2 : type == ALIEN_LAUNCHER || type == ALIEN_THROWER ? 1 : 4;
    // The brute, the only other pet for which eat asks the damage.
    default: return type == ALIEN_GLUTTON || type == ALIEN_LAUNCHER ? 2 : 6;
  }
}

bool Overlap(const CFish::Box& a, const CFish::Box& b) {
  // Edges that just meet count as overlapping: a box from 0 to 10 overlaps one that starts at 10.
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

CPetSeeker::CPetSeeker(CQXFObject* owner) : CPet(owner) { setName("objpseek"); }

CPetSeeker::CPetSeeker() = default;

CQXFObject* CPetSeeker::createInstance() { return new (std::nothrow) CPetSeeker(); }

void CPetSeeker::reset() {
  CPet::reset();
  m_meals = 0;
  m_guppyTimer = 0;
  m_pulseFalling = 0;
  m_pulseAlpha = 0;
  m_touchCooldown = 0;
}

void CPetSeeker::initPet(u32 petId, i32 x, i32 y) {
  CPet::initPet(petId, x, y);
  if (petId == PET_BOUNCER) {
    m_y = m_application->toWorldY(AppLayoutValue(LAYOUT_BOUNCER_TOP));
    m_vy = m_ay = 0;
  } else if (isBottomWalker()) {
    m_y = m_application->toWorldY(AppLayoutValue(LAYOUT_SWIM_FLOOR) - getHeight());
    m_vy = m_ay = 0;
  }
  // The class's own start height is set first so that a given y wins over it; -1 keeps the class's
  // height.
  if (y != -1) m_y = y;
  if (petId == PET_FLOOR_COLLECTOR) {
    m_speedClass = 1;
    // A speed of one unit keeps the sign, which is the direction the pet faces, while it hardly
    // moves.
    m_vx = m_targetVx = m_vx < 0 ? -1 : 1;
  }
  // The brute leaves guppies alone for its first 39.25 seconds outside attacks.
  if (petId == PET_BRUTE) m_guppyTimer = 3925;
  if (petId == PET_PELLET_EATER) {
    // Starts at 1 because eat tests the count before raising it: 0 is divisible by 135, so the
    // first pellet would pay a treasure. From 1, the third pellet brings the first coin.
    m_meals = 1;
    m_hunger = 113;
  }
  setAnimState(FISH_STATE_SWIM);
}

bool CPetSeeker::isBottomWalker() { return AppPetHas(m_petId, PET_FLAG_FLOOR_WALKER); }

i32 CPetSeeker::getHungerState() {
  if (inFinalTank()) return 0;
  const bool attack = underAttack();
  if (attack && (m_petId == PET_RAMMER || m_petId == PET_STRIKER)) return 3;
  if (!attack && m_petId == PET_FLOOR_COLLECTOR) return 3;
  // A meal sets m_hunger to 113 and update lowers it to 1 at the least, so the pet is eager again
  // after 112 hundredths of a second.
  if (m_petId == PET_PELLET_EATER) return m_hunger < 2 ? 3 : 0;
  return AppPetRow(m_petId).urge;
}

CBase* CPetSeeker::findTarget(i32 x, i32 y) {
  // Callers pass world units, while the tank's searches take screen coordinates.
  const i16 sx = m_application->toScreenX(x);
  const i16 sy = m_application->toScreenY(y);
  const bool fight = underAttack() && !inFinalTank();
  CBase* alien = nullptr;
  // A raging rager is passed over in favour of another alien, with the final alien left out as
  // well. The second search may find nothing, and the pet then has no target. The kind is checked
  // before the cast to CAlienSeeker, which holds only for that kind.
  auto alienSearch = [&]() {
    alien = m_tank->findObject(OBJECT_CREATURE, CREATURE_ALIEN, 0, 0, ALIEN_ALL, 0, 0, 0, sx, sy);
    auto* creature = static_cast<CFish*>(alien);
    if (alien != nullptr && creature->getKindValue() == ALIEN_RAGER &&
        static_cast<CAlienSeeker*>(creature)->isRaging()) {
      alien = m_tank->findObject(OBJECT_CREATURE, CREATURE_ALIEN, 0, 0, ALIENS_BUT_RAGER_AND_FINAL, 0, 0, 0, sx, sy);
    }
    return alien;
  };
  switch (m_petId) {
    case PET_REVIVER: return m_tank->findNearestFish(FISH_KINDS, 5, sx, sy);
    case PET_FLINGER:
      return m_tank->findObject(OBJECT_CREATURE, CREATURE_GUPPY | CREATURE_CARNIVORE | CREATURE_BREEDER |
                                                    CREATURE_ULTRAVORE, 0x1F, 0, 0, 0, 0, 0, sx, sy);
    case PET_FLOOR_COLLECTOR:
    case PET_SWIM_COLLECTOR: {
      u32 coins = COIN_SILVER | COIN_GOLD | COIN_DIAMOND | COIN_PEARL | COIN_TREASURE;
      // Stars are collected only while the tank has no starcatcher, which leaves them to the
      // starcatchers otherwise.
      if (m_tank->starcatcherCount() <= 0) coins |= COIN_STAR;
      return m_tank->findObject(OBJECT_COIN, 0, 0, 0, 0, 0, coins, 0, sx, sy);
    }
    case PET_RAMMER:
    case PET_STRIKER: return fight ? alienSearch() : nullptr;
    case PET_BOUNCER:
      return m_tank->findObject(OBJECT_COIN | OBJECT_FOOD, 0, 0, 0, 0, FOOD_KINDS, 0x3FF & ~COIN_BEETLE, 0, sx, sy);
    // Aliens come first in an attack; otherwise guppies, and only once the timer set by the last
    // one has run out.
    case PET_BRUTE:
      if (fight) return alienSearch();
      if (m_guppyTimer > 0) return nullptr;
      return m_tank->findObject(OBJECT_CREATURE, CREATURE_GUPPY, 1 | 2 | 4, 0, 0, 0, 0, 0, sx, sy);
    case PET_PELLET_EATER:
      if (underAttack() || inFinalTank()) return nullptr;
      return m_tank->findObject(OBJECT_FOOD, 0, 0, 0, 0, FOOD_KINDS, 0, 0, sx, sy);
    default: return nullptr;
  }
}

// Each branch for a peaceful pet returns on its own, so the code after the fighter test runs for
// the rammer, the striker and the brute alone. creature is null for coins and food, and each use
// of it tests for that.
void CPetSeeker::eat(CBase* target) {
  const u32 category = target->getCategory();
  auto* creature = category == OBJECT_CREATURE ? static_cast<CFish*>(target) : nullptr;
  if ((m_petId == PET_FLOOR_COLLECTOR || m_petId == PET_SWIM_COLLECTOR) && category == OBJECT_COIN) {
    auto* coin = static_cast<CCoin*>(target);
    AppPlaySound(m_application, CoinSound(coin->getCoinKind()), AppPanFromPosition(m_application, m_x));
    // The coin is not removed here; the changed motion takes it from the tank to the counter.
    coin->setMotion(COIN_COLLECTED);
    return;
  }
  if (m_petId == PET_BOUNCER) {
    // Only fully opaque coins and food are bounced, so one that is fading is left to fade.
    if (category == OBJECT_COIN && static_cast<CCoin*>(target)->animation().getAlpha() == 255) {
      static_cast<CCoin*>(target)->setMotion(COIN_THROWN_UP);
    } else if (category == OBJECT_FOOD && static_cast<CFood*>(target)->animation().getAlpha() == 255) {
      target->setVelocity(target->getVx(), -4000);
    }
    return;
  }
  if (m_petId == PET_FLINGER && creature != nullptr &&
      (creature->getCreatureKind() == CREATURE_GUPPY || creature->getCreatureKind() == CREATURE_CARNIVORE)) {
    // World y grows downward, so the negative speed throws the fish up, while its target velocity
    // of zero gives it no course of its own.
    creature->setVelocity(creature->getVx(), -4608);
    creature->setTargetVelocity(0, 0);
    creature->setAcceleration(120, 80);
    creature->setBehaviourTimer(60);
    // Without this test, contact in successive frames would restart the animation each time.
    if (m_state != PET_STATE_ACTION) {
      setAnimState(PET_STATE_ACTION);
      m_body.setFrameTime(1);
    }
    return;
  }
  if (m_petId == PET_REVIVER && creature != nullptr && creature->getHungerState() == 5) {
    creature->setHungerLevel(0);
    AppPlaySound(m_application, SOUND_REVIVE, AppPanFromPosition(m_application, m_x));
    // Its death counted it out of its kind too; without counting it in again the shop's limits drift.
    m_tank->onFishRevived(*creature);
    const u32 kind = creature->getCreatureKind();
    if (kind == CREATURE_STARCATCHER || kind == CREATURE_GUPPYCRUNCHER) creature->setAnimState(FISH_STATE_SWIM);
    return;
  }
  if (m_petId == PET_PELLET_EATER) {
    // Pellets stay uneaten during an attack, even when the pet touches one.
    if (underAttack()) return;
    target->invalidate(-1, -1);
    target->setRemove(1);
    // The largest step is tested first, since a multiple of 135 is also one of 45, 15 and 3. A
    // full round of 135 pellets pays one treasure, two pearls at 45 and 90, six diamonds and 36
    // stars. The treasure sets the count to 0 and the increment below makes it 1, where initPet
    // began.
    if (m_meals % 3 == 0) {
      u32 kind = COIN_STAR;
      if (m_meals % 135 == 0) {
        kind = COIN_TREASURE;
        m_meals = 0;
      } else if (m_meals % 45 == 0) {
        kind = COIN_PEARL;
      } else if (m_meals % 15 == 0) {
        kind = COIN_DIAMOND;
      }
      m_tank->spawnCoin(kind, COIN_THROWN_UP, centreX(), centreY(), -1);
    }
    m_hunger = 113;
    ++m_meals;
    return;
  }
  if (m_petId != PET_RAMMER && m_petId != PET_STRIKER && m_petId != PET_BRUTE) return;
  if (creature != nullptr && creature->getCreatureKind() == CREATURE_ALIEN) {
    auto* alien = static_cast<CAlien*>(creature);
    alien->takeDamage(Damage(m_petId, alien->getKindValue()));
    if ((m_petId == PET_STRIKER || m_petId == PET_BRUTE) && m_state != PET_STATE_ACTION) {
      setAnimState(PET_STATE_ACTION);
    }
    // Read after the damage, so the hit that brings this state about is the one that ends the
    // striking animation.
    if (m_petId == PET_STRIKER && alien->isStarving()) setAnimState(FISH_STATE_SWIM);
  } else if (m_petId == PET_BRUTE && creature != nullptr && creature->getCreatureKind() == CREATURE_GUPPY) {
    creature->die(false);
    AppPlaySound(m_application, SOUND_GULP, AppPanFromPosition(m_application, m_x));
    creature->invalidate(-1, -1);
    creature->setRemove(1);
    // Closes the guppy search in findTarget until update has counted this down.
    m_guppyTimer = 3925;
  }
  // From here on only the hit effect is at stake: without a manager or memory it is left out, and
  // the damage stands.
  if (CDecorationManager* decorations = AppGameDecorations(m_tank)) {
    auto* hit = new (std::nothrow) CDecorationSparkle(decorations);
    if (hit == nullptr) return;
    hit->attach();
    i32 x = m_x;
    const i32 y = m_y + m_application->toWorldY(getHeight() / 4);
    if (m_petId == PET_BRUTE) {
      x += m_application->toWorldX(getWidth());
    } else if (m_targetVx > 0) {
      x += m_application->toWorldX(getWidth() - m_application->getGraphics()->blobWidth(BLOB_CHOMP));
    }
    hit->setAnim(ANIM_CHOMP, 10, x, y, 0);
    decorations->add(hit);
  }
}

void CPetSeeker::contactSound() {
  AppPlaySound(m_application, SOUND_STARTLE, AppPanFromPositionUnscaled(m_application, screenX()));
  m_touchCooldown = 100;
}

// Returns null when there is no target; targetBox is then left as the caller set it.
CBase* CPetSeeker::targetAtCentre(bool& overlapping, Box& targetBox) {
  const Box box = screenBox();
  CBase* target = findTarget(m_application->toWorldX(box.x + box.w / 2), m_application->toWorldY(box.y + box.h / 2));
  overlapping = false;
  if (target == nullptr) return nullptr;
  targetBox = target->screenBox();
  overlapping = Overlap(box, targetBox);
  return target;
}

bool CPetSeeker::isTouchingTarget() {
  // Counted on each call, with or without a target, so a second call in a frame would shorten the
  // pause between sounds. touchOrSeek does the same; update calls only one of the two for a given
  // pet.
  m_touchCooldown -= frameDelta();
  bool overlapping = false;
  Box target{};
  if (targetAtCentre(overlapping, target) == nullptr) return false;
  const Box box = screenBox();
  // Besides overlapping, the target must stick out on both sides: a pet from 50 to 90 touches an
  // alien from 40 to 100, but not one from 60 to 120.
  const bool touching = overlapping && target.x < box.x && box.x + box.w < target.x + target.w;
  if (touching && m_touchCooldown < 0) contactSound();
  return touching;
}

void CPetSeeker::touchOrSeek() {
  bool overlapping = false;
  Box target{};
  CBase* found = targetAtCentre(overlapping, target);
  m_touchCooldown -= frameDelta();
  if (found == nullptr) return;
  // While the cooldown still runs, an overlapping pet keeps seeking; the frame with the sound is
  // the one that skips it.
  if (overlapping && m_touchCooldown < 0) {
    contactSound();
  } else {
    seekTarget();
  }
}

void CPetSeeker::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  const i16 moving = state == FISH_STATE_TURN ? 6 : speedFrameTime();
  const bool action = state == static_cast<i32>(PET_STATE_ACTION);
  i32 row = bodyAnim(state);
  // The floor collector stands on guard through an attack.
  if (m_petId == PET_FLOOR_COLLECTOR && action && underAttack()) row = ANIM_SNAILOR_GUARD;
  // Without a row the state has changed but the picture stays as it is.
  if (row < 0) return;
  // The reviver glows: its overlay is the animation two after its body's.
  const i32 overlay = m_petId == PET_REVIVER ? row + 2 : -1;
  const bool mirrored = !AppPetHas(m_petId, PET_FLAG_ONE_WAY);
  showAnim(row, m_petId == PET_FLINGER && action ? 1 : moving, overlay, mirrored);
}

void CPetSeeker::update() {
  const i32 startVx = m_vx;
  const u32 startState = m_state;
  const i16 dt = frameDelta();
  // Read once before the base step, so all the decisions below agree on whether there is an
  // attack.
  const bool attack = underAttack();
  bool refresh = false;
  CPet::update();
  if (isBottomWalker()) {
    m_vy = m_ay = 0;
    if (m_presto != 0) {
      // While its lower edge is above the floor, Zadezi in a walker's form drops almost straight
      // down, keeping only the sign of its sideways speed.
      if (screenY() + getHeight() < AppLayoutValue(LAYOUT_SWIM_FLOOR)) {
        m_vx = m_vx < 0 ? -1 : 1;
        m_ax = 0;
      }
      m_vy = FLOOR_FALL_SPEED;
    }
  }
  if (m_petId == PET_FLOOR_COLLECTOR && attack) m_vx = m_ax = 0;
  bool struck = false;
  if (m_petId == PET_STRIKER && attack) {
    seekTarget();
    if (isTouchingTarget()) {
      m_vx = m_ax = 0;
      struck = true;
    }
  }
  if (m_petId == PET_PELLET_EATER) {
    // Limits how fast the pellet eater can rise; its downward speed is untouched.
    if (m_targetVy < -300) m_targetVy = -300;
    m_hunger = static_cast<i16>(m_hunger - dt < 1 ? 1 : m_hunger - dt);
    m_speedClass = 1;
  }
  // At its top line the bouncer loses any upward speed, present or intended, so it cannot climb
  // past it.
  if (m_petId == PET_BOUNCER && screenY() <= AppLayoutValue(LAYOUT_BOUNCER_TOP)) {
    if (m_vy < 0) m_vy = 0;
    if (m_targetVy < 0) m_targetVy = 0;
  }
  if ((m_petId == PET_RAMMER || m_petId == PET_BRUTE) && attack) touchOrSeek();
  // The wait for the next guppy stands still during an attack and stops at zero.
  if (m_petId == PET_BRUTE && !attack) m_guppyTimer = static_cast<i16>(m_guppyTimer - dt < 0 ? 0 : m_guppyTimer - dt);

  if (m_body.isFinished()) m_state = FISH_STATE_SWIM;
  bool turn = Turned(startVx, m_vx);
  if (turn) m_state = FISH_STATE_TURN;
  if (AppPetHas(m_petId, PET_FLAG_ONE_WAY)) {
    // A pet drawn in one direction has no turn to show, so it goes back to the state it had at the
    // start of the frame.
    if (m_state == FISH_STATE_TURN) m_state = startState;
    turn = false;
  }
  // Comes after the turn test on purpose: stopping a striker that moved left takes m_vx from
  // negative to 0, which counts as a turn, and the strike has to win over it.
  if (struck && m_state != PET_STATE_ACTION) {
    m_state = PET_STATE_ACTION;
    refresh = true;
  }
  if (m_petId == PET_FLOOR_COLLECTOR && attack) {
    if (m_state != PET_STATE_ACTION) m_state = PET_STATE_ACTION;
    // Stopping for the guard can look like a turn too, from -1 to 0; clearing the flag keeps the
    // guard animation from starting over.
    turn = false;
  }
  if (m_state != startState || turn || refresh) setAnimState(static_cast<i32>(m_state));

  if (m_petId == PET_REVIVER) {
    // The glow climbs by dt to 255 and falls back to 0, about 5.1 seconds for a full round. It is
    // applied after setAnimState, so an overlay shown in this frame gets the right strength too.
    if (m_pulseFalling == 0) {
      m_pulseAlpha = static_cast<i16>(m_pulseAlpha + dt);
      if (m_pulseAlpha > 255) {
        m_pulseAlpha = 255;
        m_pulseFalling = 1;
      }
    } else {
      m_pulseAlpha = static_cast<i16>(m_pulseAlpha - dt);
      if (m_pulseAlpha < 0) {
        m_pulseAlpha = 0;
        m_pulseFalling = 0;
      }
    }
    m_overlay.setAlpha(m_pulseAlpha);
    m_overlay.invalidate(*m_application, screenX(), screenY());
  }
}

void CPetSeeker::startle(i32 direction) {
  if (AppPetHas(m_petId, PET_FLAG_STARTLED)) CFish::startle(direction);
}

i32 CPetSeeker::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CPetSeeker::reset();
  CPet::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_pet_seeker");
  // The touch cooldown is not in the record, so it is 0 after loading and the next update with a
  // fighter's contact test brings it below zero.
  record.field(m_meals).field(m_guppyTimer);
  refuseDamaged(record, PET_CLASS_SEEKER, __LINE__);
  return record.status();
}
