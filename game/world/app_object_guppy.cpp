/*
 * Drives a guppy through hunger, feeding, growth, coin dropping and death. update lowers m_hunger,
 * has getHungerState turn it into a level from 0 to 5, and acts on a change: 4 brings the hungry
 * look, 5 brings death and fading. findTarget picks what the guppy seeks, and eat applies what it
 * reached, raising m_hunger and m_growth and moving m_stage on. m_stage in turn selects the
 * animation row and the coin kind. On the first level, level 4 reaches far below zero, so a
 * negative hunger is not yet death there.
 */
#include "game/world/app_object_guppy.h"

#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_tank.h"
#include "platform/qx_system.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// On the first level a guppy stays very hungry, not starving, until its hunger falls this far.
constexpr i16 FIRST_LEVEL_LAST_HUNGER = -2125;

// The highest hunger that still belongs to each level, 0 to 5. eat uses the same values as caps,
// so a change here moves both.
constexpr i16 HUNGER_THRESHOLD[6] = {3500, 2500, 2000, 1250, 750, 0};

// AnimDefTable rows by state (1 to 6) and stage (1, 2, 4, 8, 16).
constexpr i32 ANIM_ROW[6][5] = {
    {ANIM_GUPPY_SMALL_SWIM, ANIM_GUPPY_MEDIUM_SWIM, ANIM_GUPPY_LARGE_SWIM,
     ANIM_GUPPY_POTION_SWIM, ANIM_GUPPY_LAST_SWIM},
    {ANIM_GUPPY_SMALL_TURN, ANIM_GUPPY_MEDIUM_TURN, ANIM_GUPPY_LARGE_TURN,
     ANIM_GUPPY_POTION_TURN, ANIM_GUPPY_LAST_TURN},
    {ANIM_GUPPY_SMALL_EAT, ANIM_GUPPY_MEDIUM_EAT, ANIM_GUPPY_LARGE_EAT,
     ANIM_GUPPY_POTION_EAT, ANIM_GUPPY_LAST_EAT},
    {ANIM_GUPPY_SMALL_HUNGRY_SWIM, ANIM_GUPPY_MEDIUM_HUNGRY_SWIM, ANIM_GUPPY_LARGE_HUNGRY_SWIM,
     ANIM_GUPPY_LARGE_HUNGRY_SWIM, ANIM_GUPPY_LAST_HUNGRY_SWIM},
    {ANIM_GUPPY_SMALL_HUNGRY_TURN, ANIM_GUPPY_MEDIUM_HUNGRY_TURN, ANIM_GUPPY_LARGE_HUNGRY_TURN,
     ANIM_GUPPY_LARGE_HUNGRY_TURN, ANIM_GUPPY_LAST_HUNGRY_TURN},
    {ANIM_GUPPY_SMALL_DEAD, ANIM_GUPPY_MEDIUM_DEAD, ANIM_GUPPY_LARGE_DEAD,
     ANIM_GUPPY_LARGE_DEAD, ANIM_GUPPY_LAST_DEAD},
};

// Stages are bits and need mapping to table columns. A stage of 0, as left by reset, gives -1.
i32 StageIndex(u32 stage) {
  switch (stage) {
    case GUPPY_SMALL: return 0;
    case GUPPY_MEDIUM: return 1;
    case GUPPY_LARGE: return 2;
    case GUPPY_POTION: return 3;
    case GUPPY_LAST: return 4;
    default: return -1;
  }
}

}  // namespace

CGuppy::CGuppy(CQXFObject* owner) : CFish(owner) { setName("objguppy"); }

CGuppy::CGuppy() = default;

CQXFObject* CGuppy::createInstance() { return new (std::nothrow) CGuppy(); }

void CGuppy::reset() {
  CFish::reset();
  m_stage = 0;
  m_growth = 0;
  m_growthThreshold = 0;
  m_dropInterval = 0;
  m_dropTimer = 0;
  m_hidden = 0;
}

// Stage and speed class are set before setAnimState, which reads both. An x or y of -1 keeps the
// random place on that axis, so each can be given alone.
void CGuppy::init(u32 stage, u8 dropIn, i32 x, i32 y) {
  initFish(CREATURE_GUPPY, dropIn);
  m_layer = 1;
  m_stage = stage;
  m_growthThreshold = static_cast<i8>(QXRandom(3) + 4);
  m_speedClass = randomSpeedClass();
  m_hunger = static_cast<i16>(QXRandom(500) + 1000);
  m_dropInterval = static_cast<i16>(QXRandom(500) + 375);
  m_dropTimer = 0;
  m_alpha = 255;
  setAnimState(FISH_STATE_SWIM);
  placeRandomly();
  if (dropIn == 0) pickRandomMove();
  if (x != -1) m_x = x;
  if (y != -1) m_y = y;
}

bool CGuppy::onFirstLevel() const { return m_tank->tankIndex() == 0 && m_tank->level() == 0; }

i16 CGuppy::getHungerThreshold(i32 level) { return level >= 0 && level <= 5 ? HUNGER_THRESHOLD[level] : 0; }

// Finds the highest level whose threshold is not below the hunger: 1100 gives 3, since 1250 covers
// it and 750 does not. Above 3500 nothing matches and 5 remains, so hunger has to stay within the
// caps that eat applies.
i32 CGuppy::getHungerState() {
  i32 level = 5;
  for (i32 candidate = 5; candidate >= 0; --candidate) {
    if (getHungerThreshold(candidate) >= m_hunger) {
      level = candidate;
      break;
    }
  }
  if (level == 5 && onFirstLevel() && m_hunger > FIRST_LEVEL_LAST_HUNGER) level = 4;
  return level;
}

bool CGuppy::isStarving() { return m_hunger < 1 && (!onFirstLevel() || m_hunger < FIRST_LEVEL_LAST_HUNGER); }

u32 CGuppy::getKindValue() { return m_stage; }

bool CGuppy::wantsGuppyShelter() {
  return (m_stage == GUPPY_SMALL || m_stage == GUPPY_MEDIUM) && getHungerState() != 5 &&
         m_tank->alienCount() > 0 && m_tank->petCountOf(PET_GUPPY_SHELTER) > 0;
}

// A guppy let out appears where the pet is now, not where it went in.
void CGuppy::setHidden(CBase* pet, u8 hidden) {
  m_hidden = hidden;
  if (hidden == 0 && pet != nullptr) {
    m_x = pet->getX();
    m_y = pet->getY();
    m_behaviourTimer = 0;
  }
  invalidate(-1, -1);
}

void CGuppy::draw(i32 layer) {
  if (m_hidden == 0) CFish::draw(layer);
}

// The base's conditions are tested here first, so a startle that has no effect does not fill the
// timer. A full timer makes the next step in which update counts it drop a coin.
void CGuppy::startle(i32 direction) {
  if (m_startleCooldown != 0 || m_state == FISH_STATE_DEAD) return;
  CFish::startle(direction);
  m_dropTimer = m_dropInterval;
}

// m_state is stored even when the state or stage has no row; the animation then stays as it was.
// The speed class indexes FISH_FRAME_TIME and must be 0 to 6.
void CGuppy::setAnimState(i32 state) {
  m_state = static_cast<u32>(state);
  const i32 stage = StageIndex(m_stage);
  if (state < 1 || state > 6 || stage < 0) return;
  i16 frameTime = FISH_FRAME_TIME[m_speedClass];
  if (state == FISH_STATE_TURN) frameTime = 6;
  if (state == FISH_STATE_HUNGRY_TURN) frameTime = 1;
  if (state == FISH_STATE_DEAD) frameTime = 18;
  m_body.setAnim(ANIM_ROW[state - 1][stage]);
  m_body.setFrameTime(frameTime);
  m_body.setMirror(m_vx > 0 ? 1 : 0);
  m_body.invalidate(*m_application, m_application->toScreenX(m_x), m_application->toScreenY(m_y));
  // The potion stage shares the large stage's hungry and dead rows; this alpha applies to it in
  // every state.
  if (m_stage == GUPPY_POTION) m_body.setAlpha(189);
}

void CGuppy::update() {
  const i32 startVx = m_vx;
  const u32 startState = m_state;
  const i32 startLevel = getHungerState();
  const i16 startHunger = m_hunger;
  const i16 dt = static_cast<i16>(m_application->getClock()->gameFrameDelta());
  const bool alienAttack = m_tank->alienCount() > 0;

  // Hunger stands still during an alien attack, and stops falling once the guppy is starving,
  // which keeps the i16 from running down without end.
  if (!alienAttack && !isStarving()) m_hunger = static_cast<i16>(m_hunger - dt);
  const i32 level = getHungerState();
  if (level == 4 && startLevel != 4) {
    m_state = FISH_STATE_HUNGRY_SWIM;
    // Only shortens the timer, so a newly hungry guppy does not finish a long wander before it
    // seeks food.
    if (m_behaviourTimer > getSeekInterval()) m_behaviourTimer = getSeekInterval();
  }
  if (level == 5) {
    // The level at the start of the step limits this call to the step in which the guppy drops to
    // 5.
    if (startLevel != 5) die(true);
    if (m_application->toScreenY(m_y) + getHeight() >= LayoutTable[LAYOUT_FADE_LINE]) {
      // Fading waits until the body's lower edge reaches the fade line. From 255, a dt of 5 takes
      // 51 steps.
      m_alpha = static_cast<i16>(m_alpha - dt);
      if (m_alpha <= 0) {
        m_alpha = 0;
        m_remove = 1;
      }
      m_body.setAlpha(m_alpha);
      invalidate(-1, -1);
    }
  }
  if (onFirstLevel()) {
    // Each hint fires in the step that crosses its limit, such as -745 to -755 for -750. The
    // lowest limit is tested first, so a long step over several fires one hint.
    if (m_hunger < -2000 && startHunger >= -2000) {
      m_tank->fireEvent(HINT_GUPPY_FAMISHED);
    } else if (m_hunger < -750 && startHunger >= -750) {
      m_tank->fireEvent(HINT_GUPPY_HUNGRY);
    } else if (m_hunger < getHungerThreshold(5) && startHunger >= getHungerThreshold(5)) {
      m_tank->fireEvent(HINT_GUPPY_STARVING);
    }
  }

  CFish::update();
  think();

  if (level < 5) {
    const bool hungry = level == 4;
    if (m_body.isFinished()) m_state = hungry ? FISH_STATE_HUNGRY_SWIM : FISH_STATE_SWIM;
    // Compares the direction with the one before the move. Going from 0 to 12 counts as a turn, 12
    // to 0 does not. This follows the finished test so that a turn wins over plain swimming.
    if ((startVx <= 0 && m_vx > 0) || (startVx >= 0 && m_vx < 0)) {
      m_state = hungry ? FISH_STATE_HUNGRY_TURN : FISH_STATE_TURN;
    }
  }
  // Setting the animation only on a change keeps it from restarting at every step.
  if (m_state != startState) setAnimState(static_cast<i32>(m_state));

  // The timer stands still during an attack and for small guppies. With a coin boost, passing 88
  // is enough whatever the interval.
  if (m_stage != GUPPY_SMALL && !alienAttack && level != 5) {
    m_dropTimer = static_cast<i16>(m_dropTimer + dt);
    if (m_dropTimer > m_dropInterval || (m_dropTimer > 88 && m_tank->coinBoost() > 0)) dropCoin();
  }
}

// Silver is left for the medium stage, as update keeps small guppies out. The coin starts at the
// middle of the picture.
void CGuppy::dropCoin() {
  u32 kind = COIN_SILVER;
  if (m_stage == GUPPY_LARGE) kind = COIN_GOLD;
  if (m_stage == GUPPY_POTION) kind = COIN_STAR;
  if (m_stage == GUPPY_LAST) kind = COIN_DIAMOND;
  const i32 x = m_x + m_application->toWorldX(getWidth() / 2);
  const i32 y = m_y + m_application->toWorldY(getHeight() / 2);
  m_tank->spawnCoin(kind, COIN_SINKING, x, y, -1);
  m_dropTimer = 0;
  m_tank->fireEvent(HINT_GUPPY_COIN);
}

// Shelter comes before food: first the guppy shelter pet, then the leader, then something to eat.
CBase* CGuppy::findTarget(i32 x, i32 y) {
  const i16 sx = m_application->toScreenX(x);
  const i16 sy = m_application->toScreenY(y);
  if (wantsGuppyShelter() && m_tank->petCountOf(PET_GUPPY_SHELTER) > 0) {
    return m_tank->findObject(OBJECT_CREATURE, CREATURE_PET, 0, PET_GUPPY_SHELTER, 0, 0, 0, 0, -1, -1);
  }
  if (wantsShelter() && m_tank->petCountOf(PET_LEADER) > 0) {
    return m_tank->findObject(OBJECT_CREATURE, CREATURE_PET, 0, PET_LEADER, 0, 0, 0, 0, -1, -1);
  }
  constexpr u32 PELLETS = FOOD_QUALITY_1 | FOOD_QUALITY_2 | FOOD_QUALITY_3 | FOOD_POTION;
  // Below 375, half of 750, a guppy up to the large stage also goes for the pet maker coin.
  if (m_hunger < getHungerThreshold(4) / 2 && m_stage <= GUPPY_LARGE) {
    return m_tank->findObject(OBJECT_COIN | OBJECT_FOOD, 0, 0, 0, 0, PELLETS, COIN_PET_MAKER, 0, sx, sy);
  }
  return m_tank->findObject(OBJECT_FOOD, 0, 0, 0, 0, PELLETS, 0, 0, sx, sy);
}

void CGuppy::eat(CBase* target) {
  // Pets are sought but not consumed, so this returns before any feeding. The link id records
  // which pet holds the hidden guppy.
  if (target->getCategory() == OBJECT_CREATURE) {
    CFish* creature = static_cast<CFish*>(target);
    if (creature->getCreatureKind() == CREATURE_PET && creature->getPetId() == PET_GUPPY_SHELTER &&
        wantsGuppyShelter()) {
      m_hidden = 1;
      setLinkId(creature->getId());
    }
    return;
  }
  i16 foodValue = 0;
  i32 capLevel = 0;
  i16 growth = 0;
  target->getEatValue(foodValue, capLevel, growth);
  AppPlaySound(m_application, SOUND_EAT, AppPanFromPosition(m_application, m_x));
  // Added as i32 so the sum cannot wrap before the cap. Hunger 1000 plus 1250 is 2250, which a cap
  // level of 2 cuts to 2000.
  const i32 fed = m_hunger + foodValue;
  const i16 cap = getHungerThreshold(capLevel);
  m_hunger = static_cast<i16>(fed > cap ? cap : fed);
  noteHungerSign();
  target->invalidate(-1, -1);
  // The target is still read below, so this must only mark it, not free it.
  target->setRemove(1);
  m_speedClass = randomSpeedClass();

  // Whatever is neither creature nor food is cast to CCoin below, so findTarget may return only
  // these three categories.
  if (target->getCategory() == OBJECT_FOOD) {
    CFood* pellet = static_cast<CFood*>(target);
    const u32 kind = pellet->getFoodKind();
    if (kind == FOOD_POTION) {
      // The potion turns a large guppy into the potion stage and kills smaller ones; later stages
      // are only fed. Its growth of -1 is not added.
      if (m_stage == GUPPY_LARGE) {
        m_stage = GUPPY_POTION;
      } else if (m_stage == GUPPY_SMALL || m_stage == GUPPY_MEDIUM) {
        die(true);
        if (m_tank->tankIndex() == 1 && m_tank->level() == 0) m_tank->fireEvent(HINT_POTION_KILLED_GUPPY);
        pellet->burst();
        setAnimState(FISH_STATE_DEAD);
        return;
      }
    } else if ((m_stage == GUPPY_SMALL || m_stage == GUPPY_MEDIUM || m_stage == GUPPY_LARGE) &&
               m_state != FISH_STATE_DEAD) {
      // With a threshold of 5, growth 4 plus 2 reaches 6 and moves the stage on; the surplus is
      // dropped.
      m_growth = static_cast<i8>(m_growth + growth);
      if (m_growth >= m_growthThreshold) {
        AppPlaySound(m_application, SOUND_GROW, AppPanFromPosition(m_application, m_x));
        m_growth = 0;
        if (m_stage == GUPPY_SMALL) {
          m_stage = GUPPY_MEDIUM;
          m_tank->fireEvent(HINT_GUPPY_MEDIUM);
        } else if (m_stage == GUPPY_MEDIUM) {
          m_stage = GUPPY_LARGE;
          // A threshold of 5 becomes 50, or 17 pellets of growth 3. The product must fit an i8, so
          // the starting value may not exceed 12.
          m_growthThreshold = static_cast<i8>(m_growthThreshold * 10);
          m_tank->fireEvent(HINT_GUPPY_LARGE);
        } else {
          m_stage = GUPPY_LAST;
        }
      }
    }
  } else if (static_cast<CCoin*>(target)->getCoinKind() == COIN_PET_MAKER) {
    // The guppy is replaced by the new pet at its own position, and dies without sound.
    die(false);
    m_remove = 1;
    m_tank->spawnPet(PET_CHARM, m_x, m_y, 0);
  }
  // Set here because update sees no change of state when the guppy was already eating, and the
  // animation would not restart.
  setAnimState(FISH_STATE_EAT);
}

// The hunger is set after the base call so that it has the last word. At -2125 getHungerState
// gives 5, while 0 would give 4 on that level.
void CGuppy::die(bool withSound) {
  CFish::die(withSound);
  // The first level keeps the dead guppy at level 5 there, below its longer starving.
  if (onFirstLevel()) m_hunger = FIRST_LEVEL_LAST_HUNGER;
}

i32 CGuppy::serialise(CQXFStateStream& stream) {
  if (AppStreamReads(stream)) CGuppy::reset();
  CFish::serialise(stream);
  return AppFieldRecord(stream, *this, "app_object_guppy")
      .field(m_stage)
      .field(m_growth)
      .field(m_growthThreshold)
      .field(m_dropInterval)
      .field(m_dropTimer)
      .field(m_hidden)
      .status();
}

// Returns null when the guppy cannot be allocated, otherwise whatever adopt gives.
CBase* CTank::spawnGuppy(i32 stage, u8 dropIn, i32 x, i32 y) {
  auto* guppy = new (std::nothrow) CGuppy(this);
  if (guppy == nullptr) return nullptr;
  guppy->init(static_cast<u32>(stage), dropIn, x, y);
  return adopt(guppy);
}
