/*
 * Gives each swimming alien type its health, pictures, prey and reaction to taps on top of the
 * base alien's movement. The update runs the base first, then the minion and rage timers, and last
 * picks the picture from the resulting state. Taps and the glutton's own meals both end in
 * takeDamage(), which handles death, coins and removal. The rage flag ties several parts together:
 * it selects the animation table, stops the search for prey and turns taps into healing.
 */
#include "game/world/app_object_alien_seeker.h"

#include <algorithm>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_user_profile.h"
#include "game/world/app_world_screens.h"
#include "platform/qx_system.h"
#include "app_sound_names.h"
#include "app_text_names.h"
#include "app_anim_names.h"

namespace {

constexpr char SEEKER_TAG[] = "objaseek";

struct SeekerAnims {
  u32 type;
  i32 swim, turn, special;  // 0: the state has no picture of its own
};
constexpr SeekerAnims SEEKER_ANIMS[] = {
    {ALIEN_SWIMMER, ANIM_SWIMMER_SWIM, ANIM_SWIMMER_TURN, 0},
    {ALIEN_HUNTER, ANIM_HUNTER_SWIM, ANIM_HUNTER_TURN, 0},
    {ALIEN_GLUTTON, ANIM_GLUTTON_SWIM, ANIM_GLUTTON_TURN, ANIM_GLUTTON_EAT},
    {ALIEN_RAGER, ANIM_RAGER_SWIM, ANIM_RAGER_TURN, ANIM_RAGER_SPECIAL},
    {ALIEN_FINAL, ANIM_FINAL_SWIM, ANIM_FINAL_TURN, 0},
    {ALIEN_MINION, ANIM_MINION_SWIM, ANIM_MINION_TURN, 0},
};
// Replaces the rager's row of the table above while the rage flag is set.
constexpr SeekerAnims SEEKER_RAGING_ANIMS = {ALIEN_RAGER, ANIM_RAGER_RAGING_SWIM, ANIM_RAGER_RAGING_TURN,
                                             ANIM_RAGER_RAGING_SPECIAL};

// The final-tank exits of the profile; a damaged profile's count past 20 would leave the final enemy
// without health.
i32 FinalTankExits(const CTank& tank) {
  // Without a profile the count is 0, which leaves the final enemy at its full 20000 health.
  const UserProfile* user = tank.profile();
  return user != nullptr ? std::min<i32>(user->finalTankExits(), 20) : 0;
}

// The guppy stages an alien may take: the big ones only while the sheltering pet guards the small.
u32 PreyStages(const CTank& tank) { return tank.petCountOf(PET_GUPPY_SHELTER) >= 1 ? 4 | 8 | 16 : 0x1F; }

}  // namespace

CAlienSeeker::CAlienSeeker(CQXFObject* owner) : CAlien(owner) { setName(SEEKER_TAG); }
CAlienSeeker::CAlienSeeker() = default;
CAlienSeeker::~CAlienSeeker() = default;
CQXFObject* CAlienSeeker::createInstance() { return new (std::nothrow) CAlienSeeker(); }

// The spawn timer is not touched here; initType() starts it for the final enemy.
void CAlienSeeker::reset() {
  CAlien::reset();
  m_rageTimer = SEEKER_FIRST_RAGE;
  m_rage = 0;
  m_ragedOnce = 0;
}

void CAlienSeeker::initType(u32 type, i32 x, i32 y) {
  // Comes first, because the cases below override the general setup with values of the type.
  init(type, x, y);
  switch (type) {
    case ALIEN_SWIMMER:
      // The very first level has a weaker swimmer.
      m_health = m_tank->tankIndex() == 0 && m_tank->level() == 1 ? 200 : 240;
      break;
    case ALIEN_HUNTER:
      m_health = 520;
      break;
    case ALIEN_GLUTTON:
      m_health = 400;
      // Lets the glutton eat at once.
      m_eatCooldown = 0;
      m_behaviourTimer = getSeekInterval();
      break;
    case ALIEN_RAGER:
      m_speedClass = 4;
      m_health = 1040;
      m_rage = 0;
      setAnimState(FISH_STATE_SWIM);
      break;
    case ALIEN_FINAL: {
      const i32 exits = FinalTankExits(*m_tank);
      // Each exit takes off 500: 0 exits give 20000, 5 give 17500 and the capped 20 give 10000.
      // All of these fit the 16-bit health.
      m_health = static_cast<i16>(20000 - exits * 10000 / 20);
      m_spawnTimer = SEEKER_SPAWN_TIME;
      m_layer = 1;
      break;
    }
    case ALIEN_MINION:
      m_health = 1;
      // Taps cannot destroy a new minion until this cool-down has run out.
      m_hitCooldown = 75;
      m_eatCooldown = 100;
      // A minion skips the warp-in and shoots out at four times its target speed.
      m_warpPhase = ALIEN_ACTIVE;
      m_layer = 1;
      m_vx = m_targetVx * 4;
      m_vy = m_targetVy * 4;
      setAnimState(FISH_STATE_SWIM);
      break;
    default:
      m_health = 0;
      break;
  }
  // Taken after the switch, so each type starts with a full bar.
  m_maxHealth = m_health;
}

void CAlienSeeker::setAnimState(i32 state) {
  // The state is stored even if the alien is dead or the type has no picture for it; in those
  // cases the running animation is left alone.
  m_state = static_cast<u32>(state);
  if (!isAlive()) return;
  const SeekerAnims* anims = nullptr;
  if (m_alienType == ALIEN_RAGER && m_rage != 0) {
    anims = &SEEKER_RAGING_ANIMS;
  } else {
    for (const SeekerAnims& entry : SEEKER_ANIMS) {
      if (entry.type == m_alienType) anims = &entry;
    }
  }
  if (anims == nullptr) return;
  const i32 anim = state == FISH_STATE_SWIM ? anims->swim : state == FISH_STATE_TURN ? anims->turn
                   : state == FISH_STATE_EAT ? anims->special
                                             : 0;
  if (anim == 0) return;
  m_body.setAnim(anim);
  const bool eating = m_alienType == ALIEN_GLUTTON && state == FISH_STATE_EAT;
  // The glutton's eating runs at a frame time of 1; otherwise the speed class picks the time,
  // clamped to stay inside the table.
  m_body.setFrameTime(eating ? 1 : FISH_FRAME_TIME[std::clamp<i32>(m_speedClass, 0, FISH_SPEED_CLASSES - 1)]);
  m_body.setMirror(m_vx > 0 ? 1 : 0);
  m_body.play();
  invalidate(-1, -1);
}

void CAlienSeeker::toggleRage() {
  m_rage = m_rage != 0 ? 0 : 1;
  // A random head start below 250 out of 1000, so a phase, raging or calm, lasts about 750 to 1000
  // units of the timer.
  m_rageTimer = static_cast<i16>(QXRandom(250));
  if (m_rage != 0) {
    m_ragedOnce = 1;
    m_speedClass = 0;
  } else {
    m_tank->showMessage(-1, 0);
    AppPlaySound(m_application, SOUND_ALIEN_GROWL, AppPanFromPosition(m_application, m_x));
    m_speedClass = 5;
  }
  // Has to follow the changes of the flag and the speed class, since setAnimState() picks the
  // table and the frame time from them. The eat state stands for the rager's special picture.
  setAnimState(FISH_STATE_EAT);
}

void CAlienSeeker::update() {
  const i16 dt = frameDelta();
  // Taken before the base update, so a state changed in there or by toggleRage() also counts as a
  // change below.
  const u32 before = m_state;
  CAlien::update();
  if (m_alienType == ALIEN_FINAL && isAlive()) {
    m_spawnTimer = static_cast<i16>(m_spawnTimer - dt);
    if (m_spawnTimer <= 0) {
      m_spawnTimer = SEEKER_SPAWN_TIME;
      // Minions appear at the centre of the final enemy: half of its screen size, converted to
      // world units, is added to its corner.
      m_tank->spawnAlien(ALIEN_MINION, m_x + m_application->toWorldX(getWidth()) / 2,
                         m_y + m_application->toWorldY(getHeight()) / 2);
    }
  }
  if (m_alienType == ALIEN_RAGER && isAlive()) {
    m_rageTimer = static_cast<i16>(m_rageTimer + dt);
    if (m_rageTimer >= SEEKER_RAGE_TIME) toggleRage();
  }
  u32 state = m_state;
  if (m_body.isFinished()) state = FISH_STATE_SWIM;
  // Tested last, so a turn wins over the return to swimming.
  if (turned()) state = FISH_STATE_TURN;
  if (state != before) setAnimState(static_cast<i32>(state));
  // Stored after turned() has compared the old and the new velocity; earlier, no turn would ever
  // be seen.
  m_prevVx = m_vx;
  m_prevVy = m_vy;
}

i32 CAlienSeeker::handleTap(i32 layer, const TapRect& rect, i32) {
  if (!tapReaches(layer, rect)) return 2;
  // Outside the final tank taps do nothing to a glutton; there it loses health by eating.
  if (m_alienType == ALIEN_GLUTTON && m_tank->tankIndex() != TANK_FINAL) return 2;
  pushAway(rect, true);
  if (m_hitCooldown <= 0) {
    if (m_alienType == ALIEN_RAGER && m_rage != 0) {
      // A shot heals a raging rager by 12 for each weapon level plus 24: level 0 gives 24, level 3
      // gives 60. The cap of 2080 is twice its starting health.
      m_health = static_cast<i16>(std::min<i32>(m_health + (m_tank->weapon() + 2) * 12, SEEKER_RAGE_HEAL_CAP));
      invalidate(-1, -1);
      m_tank->fireEvent(HINT_RAGER_HEALED);
    } else {
      takeDamage(tapDamage());
    }
    // Low health brings on the first rage early. Since toggleRage() sets the flag, this happens at
    // most once, and not at all if the timer came first.
    if (m_alienType == ALIEN_RAGER && m_health < 100 && m_ragedOnce == 0 && isAlive()) toggleRage();
    m_hitCooldown = ALIEN_HIT_COOLDOWN;
  }
  return 2;
}

CBase* CAlienSeeker::findTarget(i32 x, i32 y) {
  // The final enemy and a raging rager hunt nothing.
  if (m_alienType == ALIEN_FINAL || (m_alienType == ALIEN_RAGER && m_rage != 0)) return nullptr;
  const i16 sx = m_application->toScreenX(x);
  const i16 sy = m_application->toScreenY(y);
  if (m_tank->tankIndex() == TANK_FINAL) {
    return m_tank->findObject(OBJECT_CREATURE, CREATURE_PET, 0, 0xFFFFFFFF, 0, 0, 0, 0, sx, sy);
  }
  const u32 stages = PreyStages(*m_tank);
  // The glutton has its own search, as it takes food as well as fish.
  if (m_alienType == ALIEN_GLUTTON) return m_tank->findNearestPrey(stages, sx, sy);
  return m_tank->findObject(OBJECT_CREATURE, FISH_KINDS, stages, 0, 0, 0, 0, 0, sx, sy);
}

void CAlienSeeker::eat(CBase* target) {
  if (m_eatCooldown > 0) return;
  // A glutton finishes its eating animation before the next bite.
  if (m_alienType == ALIEN_GLUTTON && m_state == FISH_STATE_EAT && !m_body.isFinished()) return;
  target->invalidate(-1, -1);
  // Marks the target without deleting it, so it can still be used below.
  target->setRemove(1);
  // A bite also shields the alien from tap damage for one cool-down.
  m_hitCooldown = ALIEN_HIT_COOLDOWN;
  const bool creature = target->getCategory() == OBJECT_CREATURE;
  if (creature) {
    AppPlaySound(m_application, SOUND_GULP, AppPanFromPosition(m_application, m_x));
    target->die(false);
    if (m_tank->tankIndex() == TANK_FINAL && m_tank->screens() != nullptr) {
      m_tank->screens()->markPetEaten(static_cast<CFish*>(target)->getPetId());
    }
  }
  if (m_alienType != ALIEN_GLUTTON) return;
  setAnimState(FISH_STATE_EAT);
  AppPlaySound(m_application, SOUND_GULP, AppPanFromPosition(m_application, m_x));
  if (creature) {
    // Meals wear the glutton down: from 400 health, seven creatures (7 x 60 = 420) or five foods
    // of kind 8 (5 x 80 = 400) finish it.
    takeDamage(60);
    return;
  }
  if (target->getCategory() != OBJECT_FOOD) return;
  switch (static_cast<CFood*>(target)->getFoodKind()) {
    case 1: takeDamage(16); break;
    case 2: takeDamage(24); break;
    case 4: takeDamage(32); break;
    case 8: takeDamage(80); break;
    default: break;
  }
}

void CAlienSeeker::takeDamage(i32 amount) {
  loseHealth(amount);
  // Any hit destroys a minion, whatever the amount; it is removed at once and leaves no coin.
  if (m_alienType == ALIEN_MINION) {
    invalidate(-1, -1);
    die(true);
    m_remove = 1;
    return;
  }
  // The second test keeps an alien that is already dying from being killed again and dropping
  // another coin.
  if (m_health > 0 || !isAlive()) return;
  kill();
  dropCoin();
  if (m_alienType == ALIEN_GLUTTON) {
    invalidate(-1, -1);
    m_remove = 1;
    if (CDecorationManager* decorations = AppGameDecorations(m_tank)) {
      decorations->addDebrisBurst(screenX(), screenY(), getWidth(), getHeight(), 15, 255);
    }
  }
  if (m_alienType == ALIEN_FINAL) {
    m_tank->showTooltip(HUD_EGG, m_tank->keypadCursorOn() ? TEXT_TOOLTIP_EGG_KEYS : TEXT_TOOLTIP_EGG);
  }
}

i16 CAlienSeeker::getHungerThreshold(i32) { return m_hunger; }
i32 CAlienSeeker::getHungerState() { return isAlive() ? 3 : 5; }

void CAlienSeeker::die(bool withSound) {
  CAlien::die(withSound);
  m_tank->events().clearMessage();
}

i32 CAlienSeeker::serialise(CQXFStateStream& stream) {
  // Reading starts from the reset state, so nothing of the object's earlier rage is left over.
  if (stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY) CAlienSeeker::reset();
  CAlien::serialise(stream);
  AppFieldRecord record(stream, *this, "app_object_alien_seeker");
  record.field(m_rage).field(m_ragedOnce).field(m_rageTimer).field(m_spawnTimer);
  // A record whose type is none of the seeker types is refused; this is checked on reading only.
  if (record.reading() && (m_alienType & ALIEN_SEEKERS) == 0) record.fail(__LINE__, -4);
  return record.status();
}
