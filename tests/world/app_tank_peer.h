// A level's state set directly, for tests that need a tank in a state that playing to it would take
// long to reach (a full weapon, aliens counted without aliens, a clock near its end).
#pragma once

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
};
