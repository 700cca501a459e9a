/*
 * Runs a dropped coin from its spawn to its end. spawnCoin makes one, and init gives it a kind,
 * place, timers and first motion. Each update moves the coin, keeps it in from the sides and
 * floor, acts on its motion, and redraws its old and new boxes if anything changed. A thrown coin
 * turns to sinking; a sinking one rests on the floor, then fades. A tap switches it to collected,
 * which pays the tank at the money counter. Values, pictures and sounds come from one table,
 * looked up by kind.
 */
#include "game/world/app_object_coin.h"

#include <new>

#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_state_stream.h"
#include "framework/qxf_ui_metrics.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_world_screens.h"
#include "app_layout_names.h"
#include "app_sound_names.h"
#include "app_anim_names.h"

namespace {

// What a coin eaten as food is worth.
constexpr i16 BEETLE_FOOD_VALUE = 1750;
constexpr i16 COIN_FOOD_VALUE = 2250;

struct CoinInfo {
  u32 kind;
  i32 value;
  i32 row;
  u32 sound;
};

// Matched by equality, so a mask of several kinds finds no row. The pearl shares the chest's
// picture, and the killer has a value because it too can be tapped and collected.
constexpr CoinInfo COINS[] = {
    {COIN_SILVER, 15, ANIM_COIN_SILVER, SOUND_COIN},
    {COIN_GOLD, 35, ANIM_COIN_GOLD, SOUND_COIN},
    {COIN_STAR, 40, ANIM_COIN_STAR, SOUND_COIN},
    {COIN_DIAMOND, 200, ANIM_COIN_DIAMOND, SOUND_COIN_BIG},
    {COIN_CHEST, 250, ANIM_COIN_CHEST, SOUND_TREASURE},
    {COIN_PET_MAKER, 1, ANIM_COIN_PET_MAKER, SOUND_COIN},
    {COIN_KILLER, 150, ANIM_COIN_KILLER, SOUND_COIN},
    {COIN_BEETLE, 150, ANIM_COIN_BEETLE, SOUND_COIN},
    {COIN_PEARL, 500, ANIM_COIN_CHEST, SOUND_TREASURE},
    {COIN_TREASURE, 2000, ANIM_COIN_TREASURE, SOUND_TREASURE},
};

const CoinInfo* FindCoin(u32 kind) {
  for (const CoinInfo& info : COINS) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}


}  // namespace

CCoin::CCoin(CQXFObject* owner) : CAnimatedItem(owner) {
  setType(COIN_TYPE_ID, this);
  setName("objcoin");
}

CCoin::CCoin() { setType(COIN_TYPE_ID, this); }

CQXFObject* CCoin::createInstance() { return new (std::nothrow) CCoin(); }

void CCoin::reset() {
  CBase::reset();
  m_animation.reset();
  m_category = OBJECT_COIN;
  m_kind = 0;
  m_motion = COIN_HELD;
  m_x = m_y = m_vx = m_vy = m_ax = m_ay = 0;
  m_floorTimer = 0;
  m_touchTimer = 0;
}

// reset comes first because it clears the kind, position and timers set below. A layer of -1
// becomes 0. A kind without a table row gets no animation here and is worth 0.
void CCoin::init(u32 kind, u32 motion, i32 x, i32 y, i32 layer) {
  reset();
  assignId();
  m_kind = kind;
  m_layer = static_cast<i8>(layer == -1 ? 0 : layer);
  m_x = x;
  m_y = y;
  m_floorTimer = 100;
  if (const CoinInfo* info = FindCoin(kind)) m_animation.setAnim(info->row);
  // Gives the killer coin 50 units of sinking time before it can harm a fish.
  if (kind == COIN_KILLER) m_touchTimer = 50;
  setMotion(motion);
}

i32 CCoin::getValue() const {
  const CoinInfo* info = FindCoin(m_kind);
  return info != nullptr ? info->value : 0;
}

void CCoin::setMotion(u32 motion) {
  // Each motion starts from zero, so a case sets only what it needs and nothing is left from the
  // motion before.
  m_vx = m_vy = m_targetVx = m_targetVy = m_ax = m_ay = 0;
  m_motion = motion;
  switch (motion) {
    case COIN_SINKING:
      m_vy = 800;
      break;
    case COIN_COLLECTED: {
      const i32 cx = m_application->toWorldX(LayoutTable[LAYOUT_CASH_X] + LayoutTable[LAYOUT_CASH_WIDTH] / 2);
      const i32 cy = m_application->toWorldY(LayoutTable[LAYOUT_CASH_Y] + LayoutTable[LAYOUT_CASH_HEIGHT] / 2);
      // Both speeds come from the distance to the counter's centre, so the coin heads straight for
      // it from wherever it was tapped. The division comes first and truncates: distances of 5000
      // and 5025 both give 100 * 32 = 3200.
      m_vy = m_targetVy = ((cy - m_y) / 50) * 32;
      m_vx = m_targetVx = ((cx - m_x) / 50) * 32;
      // A coin tapped while fading is shown in full again for its flight.
      m_animation.setAlpha(255);
      break;
    }
    case COIN_THROWN_UP:
      // Starts fast upwards, with 48 as the acceleration and 800, the sinking speed, as the
      // target. update changes the motion to sinking once the coin is moving down.
      m_vy = -4608;
      m_targetVy = 800;
      m_ay = 48;
      break;
    case COIN_RISING:
      m_vy = m_targetVy = -800;
      break;
    default:
      break;
  }
}

void CCoin::update() {
  const i16 dt = static_cast<i16>(m_application->getClock()->gameFrameDelta());
  const i16 oldX = m_application->toScreenX(m_x);
  const i16 oldY = m_application->toScreenY(m_y);
  const auto [w, h] = getSize();

  // The pet slows only downward movement. The answer is kept because updateMotion may change m_vy,
  // and the restoring step below must match the halving done here.
  const bool slowed = m_tank->petCountOf(PET_SLOW_COINS) > 0 && m_vy > 0;
  if (slowed) {
    m_vy /= 2;
    m_targetVy /= 2;
    m_ay /= 2;
  }
  updateMotion();
  // Undoes the halving, or the coin would get slower on each update: 800 moves as 400 and is put
  // back to 800. An odd value loses one unit to the division.
  if (slowed) {
    m_vy *= 2;
    m_targetVy *= 2;
    m_ay *= 2;
  }

  // The screen position is worked out again only where the coin was moved back inside.
  i16 sx = m_application->toScreenX(m_x);
  i16 sy = m_application->toScreenY(m_y);
  if (sx < LayoutTable[LAYOUT_SWIM_LEFT]) {
    m_x = m_application->toWorldX(LayoutTable[LAYOUT_SWIM_LEFT]);
    sx = m_application->toScreenX(m_x);
  } else if (sx + w > LayoutTable[LAYOUT_SWIM_RIGHT]) {
    m_x = m_application->toWorldX(LayoutTable[LAYOUT_SWIM_RIGHT] - w);
    sx = m_application->toScreenX(m_x);
  }
  // There is no such limit at the top, because rising and collected coins finish their motion by
  // moving up past a given row.
  if (sy + h > LayoutTable[LAYOUT_SWIM_FLOOR]) {
    m_y = m_application->toWorldY(LayoutTable[LAYOUT_SWIM_FLOOR] - h);
    sy = m_application->toScreenY(m_y);
  }

  bool changed = m_animation.update(*m_application) != 0;

  switch (m_motion) {
    case COIN_SINKING:
      // The timer runs only while the coin touches the floor, so a long fall doesn't shorten its
      // rest. From 100, with a dt of 1, it drops below zero on the 101st update there, and the
      // fade from 255 at 3 a step then takes 85 updates.
      if (sy + h >= LayoutTable[LAYOUT_SWIM_FLOOR]) m_floorTimer = static_cast<i16>(m_floorTimer - dt);
      if (m_floorTimer < 0) {
        changed = true;
        m_animation.setAlpha(static_cast<i16>(m_animation.getAlpha() - 3 * dt));
        if (m_animation.getAlpha() <= 0) {
          m_animation.setAlpha(0);
          m_remove = 1;
          if (m_kind == COIN_KILLER) burstSparkles();
        }
      }
      if (m_kind == COIN_KILLER) {
        m_touchTimer = static_cast<i16>(m_touchTimer - dt);
        // Once the delay is over the timer is held at 0, so the search for a fish runs on each
        // further sinking update.
        if (m_touchTimer <= 0) {
          m_touchTimer = 0;
          killTouchingFish();
        }
      }
      break;
    case COIN_COLLECTED:
      // Payment waits for the coin to reach the counter's top row, not for the tap. The coin is
      // removed even when the tank has no screens and nothing is earned.
      if (m_y <= m_application->toWorldY(LayoutTable[LAYOUT_CASH_Y])) {
        m_remove = 1;
        if (m_tank->screens() != nullptr) m_tank->earn(getValue());
      }
      break;
    case COIN_THROWN_UP:
      // Ends the throw at the tank's top or as soon as the coin starts to fall, whichever comes
      // first.
      if (sy < LayoutTable[LAYOUT_TANK_TOP] || m_vy > 0) setMotion(COIN_SINKING);
      break;
    case COIN_RISING:
      // A rising coin that gets past the swim area is lost without paying.
      if (sy < LayoutTable[LAYOUT_SWIM_TOP]) m_remove = 1;
      break;
    default:
      break;
  }
  if (changed || sx != oldX || sy != oldY) {
    // Both boxes are the current picture's: its size is looked up once for the two.
    const QXBlobSize size = getSize();
    invalidateBox({oldX, oldY, size.width, size.height});
    invalidateBox({sx, sy, size.width, size.height});
  }
}

i32 CCoin::handleTap(i32 layer, const TapRect& rect, i32 repeat) {
  // Returns 2 when the tap is not for this coin and 1 when it is taken. Refusing a coin already
  // collected keeps a second tap from restarting its flight and sound.
  if (layer != m_layer || m_motion == COIN_COLLECTED || repeat != 0) return 2;
  const auto [w, h] = getSize();
  const i32 left = m_application->toScreenX(m_x) - w;
  const i32 top = m_application->toScreenY(m_y) - h;
  if (rect.x > left + 2 * w || left > rect.x + rect.width || rect.y > top + 2 * h || top > rect.y + rect.height) {
    return 2;
  }
  setMotion(COIN_COLLECTED);
  if (const CoinInfo* info = FindCoin(m_kind)) AppPlaySound(m_application, info->sound, AppPanFromPosition(m_application, m_x));
  return 1;
}

void CCoin::burstSparkles() {
  AppBurstEffects(m_tank, m_application->toScreenX(m_x), m_application->toScreenY(m_y), getWidth(),
                  getHeight());
}

void CCoin::killTouchingFish() {
  const i16 sx = m_application->toScreenX(m_x);
  const i16 sy = m_application->toScreenY(m_y);
  const auto [w, h] = getSize();
  constexpr u32 STAGES = GUPPY_SMALL | GUPPY_MEDIUM | GUPPY_LARGE | GUPPY_POTION | GUPPY_LAST;
  // Asks for one creature of the listed kinds, giving the coin's centre as the point. Only that
  // one is tested, so a call kills one fish at most.
  CBase* found = m_tank->findObject(OBJECT_CREATURE, CREATURE_GUPPY | CREATURE_CARNIVORE | CREATURE_STARCATCHER,
                                    STAGES, 0, 0, 0, 0, 0, static_cast<i16>(sx + w / 2), static_cast<i16>(sy + h / 2));
  if (found == nullptr) return;
  const i32 fx = m_application->toScreenX(found->getX());
  const i32 fy = m_application->toScreenY(found->getY());
  // The boxes must overlap or share an edge; otherwise the coin stays and searches again on the
  // next update.
  if (fx > sx + w || sx > fx + found->getWidth() || fy > sy + h || sy > fy + found->getHeight()) return;
  found->die(true);
  m_remove = 1;
  AppPlaySound(m_application, SOUND_EXPLOSION, AppPanFromPosition(m_application, m_x));
  burstSparkles();
}

void CCoin::getEatValue(i16& foodValue, i32& capLevel, i16& growth) {
  foodValue = m_kind == COIN_BEETLE ? BEETLE_FOOD_VALUE : COIN_FOOD_VALUE;
  capLevel = 0;
  growth = 0;
}

i32 CCoin::serialise(CQXFStateStream& stream) {
  // Reading starts from a cleared coin with its animation tied to it again. Base, animation and
  // own fields then pass in one order for both reading and writing, so a change to that order
  // makes existing saves unreadable.
  if (AppStreamReads(stream)) {
    CCoin::reset();
    m_animation.setParent(this);
  }
  CBase::serialise(stream);
  m_animation.serialise(stream);
  return AppFieldRecord(stream, *this, "app_object_coin")
      .field(m_kind)
      .field(m_motion)
      .field(m_floorTimer)
      .field(m_touchTimer)
      .status();
}

// Returns null when memory runs out, so callers must allow for no coin.
CBase* CTank::spawnCoin(u32 kind, i32 motion, i32 x, i32 y, i8 layer) {
  auto* coin = new (std::nothrow) CCoin(this);
  if (coin == nullptr) return nullptr;
  coin->init(kind, static_cast<u32>(motion), x, y, layer);
  return adopt(coin);
}
