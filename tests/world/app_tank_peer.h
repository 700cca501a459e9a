// A level's state set directly, for tests that need a tank in a state that playing to it would take
// long to reach (a full weapon, aliens counted without aliens, a clock near its end).
#pragma once

#include <tuple>

#include "game/world/app_object_tank.h"

struct TankPeer {
  static i8& tankIndex(CTank& tank) { return tank.m_tankIndex; }
  static i8& level(CTank& tank) { return tank.m_level; }
  static i32& elapsedTime(CTank& tank) { return tank.m_elapsedTime; }
  static i32& objectIdCounter(CTank& tank) { return tank.m_objectIdCounter; }
  static u8& penRepeat(CTank& tank) { return tank.m_penRepeat; }
  static i16& alienTimer(CTank& tank) { return tank.m_alienTimer; }
  static i16& foodCount(CTank& tank) { return tank.m_foodCount; }
  static i16& weapon(CTank& tank) { return tank.m_weapon; }
  static i16& fishCount(CTank& tank) { return tank.m_fishCount; }
  static i16& alienCount(CTank& tank) { return tank.m_alienCount; }
  static i16& starcatcherCount(CTank& tank) { return tank.m_starcatcherCount; }
  static i16& petCountOf(CTank& tank, u32 petId) { return tank.petCounter(petId); }
  // Every field of the tank's own record (CTank::serialiseFields), in no particular order.
  static auto savedFields(CTank& t) {
    return std::tie(t.m_tankIndex, t.m_level, t.m_waveFlags, t.m_waveCount, t.m_foodPrice, t.m_elapsedTime,
                    t.m_objectIdCounter, t.m_penRepeatTimer, t.m_foodQuality, t.m_foodCount, t.m_weapon,
                    t.m_eggPieces, t.m_potion, t.m_fishCount, t.m_pelletCount, t.m_alienCount, t.m_petCount,
                    t.m_starcatcherCount, t.m_coinBoost, t.m_missileCount, t.m_alienTimer, t.m_reservedA,
                    t.m_reservedB, t.alienCounter(ALIEN_GLUTTON), t.alienCounter(ALIEN_FINAL),
                    t.petCounter(PET_SLOW_COINS), t.petCounter(PET_CHARM), t.petCounter(PET_GUPPY_SHELTER),
                    t.petCounter(PET_LEADER), t.petCounter(PET_SEER));
  }
  static i32 serialiseFields(CTank& tank, CQXFStateStream& stream) { return tank.serialiseFields(stream); }
};
