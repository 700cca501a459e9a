// The 24 pets: one bit each, the same bit in the player's pet masks, the pet pickers and the tank.
#pragma once

#include <bit>

#include "base/qx_types.h"

enum PetId : u32 {
  PET_FLOOR_COLLECTOR = 0x1,
  PET_CHEST_HOLDER = 0x2,
  PET_RAMMER = 0x4,
  PET_GUPPY_MOTHER = 0x8,
  PET_FEEDER = 0x10,
  PET_SWIM_COLLECTOR = 0x20,
  PET_GOLD_MAKER = 0x40,
  PET_STRIKER = 0x80,
  PET_BOOSTER = 0x100,
  PET_GUPPY_SHELTER = 0x200,
  PET_SLOW_COINS = 0x400,
  PET_KILLER_COIN_MAKER = 0x800,
  PET_LEADER = 0x1000,
  PET_SEER = 0x2000,
  PET_FLINGER = 0x4000,
  PET_BOUNCER = 0x8000,
  PET_COIN_CHANGER = 0x10000,
  PET_BRUTE = 0x20000,
  PET_REVIVER = 0x40000,
  PET_PRESTO = 0x80000,
  PET_PELLET_EATER = 0x100000,
  PET_CHARM = 0x200000,
  PET_GUNNER = 0x400000,
  PET_ARM = 0x800000,
};

constexpr i32 PET_KINDS = 24;
constexpr u32 PET_ALL = 0xFFFFFF;
// The pets whose presence other objects ask about: the tank counts them and saves the counts.
constexpr u32 PET_COUNTED = PET_GUPPY_SHELTER | PET_SLOW_COINS | PET_LEADER | PET_SEER | PET_CHARM;

// The place of a pet's bit, 0 to 23.
constexpr i32 AppPetIndex(u32 petId) { return std::countr_zero(petId); }
