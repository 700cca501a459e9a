// The 24 pets, one row each: the bit that names the pet in the player's pet
// masks, the pet pickers and the tank, its class, its animations, its texts and
// what sets it apart. The pet classes, the tank, the fish and the pickers all
// read these rows; what a pet does beyond them is its class's code.
#pragma once

#include <array>
#include <bit>

#include "app_layout_names.h"
#include "base/qx_types.h"
#include "app_text_names.h"
#include "app_anim_names.h"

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
// The final tank starts with the first this many pets, one of each, and is won by saving them.
constexpr i32 PET_FINAL_TANK_PETS = 18;

// The class that implements a pet.
enum PetClass : u8 {
  PET_CLASS_NONE,
  PET_CLASS_CREATOR,
  PET_CLASS_UNIVERSAL,
  PET_CLASS_TAPPABLE,
  PET_CLASS_SEEKER
};

enum PetFlag : u8 {
  // The tank counts it, for the other objects ask whether one is in the tank;
  // the counts are saved.
  PET_FLAG_COUNTED = 1,
  // Put in its action state when an attack begins and when it ends.
  PET_FLAG_ALERTED = 2,
  // Walks the tank's floor.
  PET_FLAG_FLOOR_WALKER = 4,
  // Faces one way: never mirrored, never turns.
  PET_FLAG_ONE_WAY = 8,
  // A startle sends it off as it sends a fish.
  PET_FLAG_STARTLED = 16,
  // Seeks at every behaviour tick, whatever its urge, and faster than any fish.
  PET_FLAG_FAST_SEEKER = 32,
};

// A pet's texts are these plus its row's text number, which counts from 1.
enum PetText : u16 {
  PET_TEXT_TRADE = TEXT_FIRST_PET_TRADE - 1,
  PET_TEXT_NAME = TEXT_FIRST_PET_NAME - 1,
  PET_TEXT_DESCRIPTION = TEXT_FIRST_PET_DESCRIPTION - 1,
  PET_TEXT_STORY = TEXT_FIRST_PET_STORY - 1
};

struct PetRow {
  u32 id;
  PetClass petClass;
  // The body's animations in the swim, turn and action states, -1 for none;
  // where a class shows another at times, its code says when. The swim
  // animation is also the pet's picture in the pickers, and its first blob the
  // pet's figure in the parade of the game's end.
  i16 swim;
  i16 turn;
  i16 action;
  // A seeker's urge to seek (its hunger state) where the moment does not change
  // it.
  i8 urge;
  // A creator's time between makings, hundredths of a second (the charm's at
  // random up to 749 longer).
  i16 interval;
  // The number of its texts (PetText).
  u16 textNumber;
  // The layout entry of the y offset of its picture in a picker slot; the x
  // offset's is the next.
  u16 slotOffsetEntry;
  u8 flags;
};

// id, class, swim, turn, action, urge, interval, text number, slot offset
// entry, flags
inline constexpr PetRow PET_ROWS[PET_KINDS] = {
    {PET_FLOOR_COLLECTOR, PET_CLASS_SEEKER, ANIM_SNAILOR_WALK, ANIM_SNAILOR_TURN, ANIM_SNAILOR_COLLECT, 0, 0, 20,
     LAYOUT_SLOT_FLOOR_COLLECTOR_Y, PET_FLAG_ALERTED | PET_FLAG_FLOOR_WALKER},
    {PET_CHEST_HOLDER, PET_CLASS_CREATOR, ANIM_CLAMZY_SWIM, -1, ANIM_CLAMZY_OPEN, 0, 3600, 10,
     LAYOUT_SLOT_CHEST_HOLDER_Y, 0},
    {PET_RAMMER, PET_CLASS_SEEKER, ANIM_RAMHORN_SWIM, ANIM_RAMHORN_TURN, -1, 0, 0, 8,
     LAYOUT_SLOT_RAMMER_Y, PET_FLAG_STARTLED},
    {PET_GUPPY_MOTHER, PET_CLASS_CREATOR, ANIM_NANNY_SWIM, ANIM_NANNY_TURN, ANIM_NANNY_BIRTH, 0, 2325, 13,
     LAYOUT_SLOT_GUPPY_MOTHER_Y, 0},
    {PET_FEEDER, PET_CLASS_CREATOR, ANIM_CRUMBS_SWIM, ANIM_CRUMBS_TURN, -1, 0, 162, 24,
     LAYOUT_SLOT_OTHER_Y, PET_FLAG_STARTLED},
    {PET_SWIM_COLLECTOR, PET_CLASS_SEEKER, ANIM_SCOOPA_SWIM, -1, -1, 3, 0, 5,
     LAYOUT_SLOT_SWIM_COLLECTOR_Y, PET_FLAG_ONE_WAY},
    {PET_GOLD_MAKER, PET_CLASS_CREATOR, ANIM_GOLDIE_SWIM, ANIM_GOLDIE_TURN, -1, 0, 540, 21,
     LAYOUT_SLOT_GOLD_MAKER_Y, PET_FLAG_STARTLED},
    {PET_STRIKER, PET_CLASS_SEEKER, ANIM_CRABBIT_WALK, -1, ANIM_CRABBIT_STRIKE, 0, 0, 16,
     LAYOUT_SLOT_STRIKER_Y, PET_FLAG_FLOOR_WALKER | PET_FLAG_ONE_WAY},
    {PET_BOOSTER, PET_CLASS_UNIVERSAL, ANIM_SPARKWING_SWIM, ANIM_SPARKWING_TURN, -1, 0, 0, 9,
     LAYOUT_SLOT_BOOSTER_Y, PET_FLAG_STARTLED},
    {PET_GUPPY_SHELTER, PET_CLASS_UNIVERSAL, ANIM_SHELLTER_SWIM, ANIM_SHELLTER_TURN, ANIM_SHELLTER_PEEK, 0, 0, 22,
     LAYOUT_SLOT_GUPPY_SHELTER_Y, PET_FLAG_COUNTED | PET_FLAG_ALERTED | PET_FLAG_STARTLED},
    {PET_SLOW_COINS, PET_CLASS_UNIVERSAL, ANIM_DRIFTLY_SWIM, ANIM_DRIFTLY_TURN, -1, 0, 0, 17,
     LAYOUT_SLOT_SLOW_COINS_Y, PET_FLAG_COUNTED | PET_FLAG_STARTLED},
    {PET_KILLER_COIN_MAKER, PET_CLASS_CREATOR, ANIM_SPIKELING_SWIM, ANIM_SPIKELING_TURN, -1, 0, 1582, 18,
     LAYOUT_SLOT_KILLER_COIN_MAKER_Y, PET_FLAG_STARTLED},
    {PET_LEADER, PET_CLASS_UNIVERSAL, ANIM_MARLO_SWIM, ANIM_MARLO_TURN, -1, 0, 0, 7,
     LAYOUT_SLOT_LEADER_Y, PET_FLAG_COUNTED | PET_FLAG_STARTLED},
    {PET_SEER, PET_CLASS_UNIVERSAL, ANIM_OCULO_SWIM, ANIM_OCULO_TURN, -1, 0, 0, 3,
     LAYOUT_SLOT_SEER_Y, PET_FLAG_COUNTED | PET_FLAG_STARTLED},
    {PET_FLINGER, PET_CLASS_SEEKER, ANIM_FLIPPO_SWIM, -1, ANIM_FLIPPO_FLING, 3, 0, 15,
     LAYOUT_SLOT_FLINGER_Y, PET_FLAG_FLOOR_WALKER | PET_FLAG_ONE_WAY},
    {PET_BOUNCER, PET_CLASS_SEEKER, ANIM_BOING_SWIM, ANIM_BOING_TURN, -1, 4, 0, 11,
     LAYOUT_SLOT_BOUNCER_Y, PET_FLAG_STARTLED},
    {PET_COIN_CHANGER, PET_CLASS_TAPPABLE, ANIM_ALCHEMO_SWIM, ANIM_ALCHEMO_TURN, -1, 0, 0, 1,
     LAYOUT_SLOT_OTHER_Y, PET_FLAG_STARTLED},
    {PET_BRUTE, PET_CLASS_SEEKER, ANIM_BRUTUS_SWIM, ANIM_BRUTUS_TURN, -1, 3, 0, 6,
     LAYOUT_SLOT_BRUTE_Y, PET_FLAG_STARTLED},
    {PET_REVIVER, PET_CLASS_SEEKER, ANIM_LUMINA_SWIM, ANIM_LUMINA_TURN, -1, 3, 0, 2,
     LAYOUT_SLOT_REVIVER_Y, PET_FLAG_STARTLED | PET_FLAG_FAST_SEEKER},
    {PET_PRESTO, PET_CLASS_TAPPABLE, ANIM_ZADEZI_SWIM, ANIM_ZADEZI_TURN, -1, 0, 0, 14,
     LAYOUT_SLOT_PRESTO_Y, PET_FLAG_STARTLED},
    {PET_PELLET_EATER, PET_CLASS_SEEKER, ANIM_NIBBLET_SWIM, ANIM_NIBBLET_TURN, -1, 0, 0, 4,
     LAYOUT_SLOT_PELLET_EATER_Y, PET_FLAG_STARTLED},
    {PET_CHARM, PET_CLASS_CREATOR, ANIM_CHARMELLA_SWIM, ANIM_CHARMELLA_TURN, ANIM_CHARMELLA_CHARM, 0, 750, 12,
     LAYOUT_SLOT_CHARM_Y, PET_FLAG_COUNTED | PET_FLAG_STARTLED},
    {PET_GUNNER, PET_CLASS_CREATOR, ANIM_TORPA_SWIM, ANIM_TORPA_TURN, ANIM_TORPA_FIRE, 0, 250, 19,
     LAYOUT_SLOT_GUNNER_Y, PET_FLAG_ALERTED | PET_FLAG_STARTLED},
    {PET_ARM, PET_CLASS_TAPPABLE, ANIM_OCTAVO_SWIM, ANIM_OCTAVO_TURN, ANIM_OCTAVO_ARM_OUT, 0, 0, 23,
     LAYOUT_SLOT_ARM_Y, PET_FLAG_STARTLED},
};

constexpr bool AppIsPet(u32 petId) {
  return QXOneBit(petId) && (petId & PET_ALL) != 0;
}

// The place of a pet's bit, 0 to 23.
constexpr i32 AppPetIndex(u32 petId) { return std::countr_zero(petId); }

// What is no single pet: no class, no animations, no flags.
inline constexpr PetRow PET_ROW_NONE = {
    0, PET_CLASS_NONE, -1, -1, -1, 0, 0, 0, 0, 0};

constexpr const PetRow &AppPetRow(u32 petId) {
  return AppIsPet(petId) ? PET_ROWS[AppPetIndex(petId)] : PET_ROW_NONE;
}

// The layout entry of the y offset of a picture in a picker slot (the x
// offset's is the next); what is no pet (the fourth pet slot) takes the other
// slot's entries.
constexpr u16 AppPetSlotOffsetEntry(u32 petId) {
  return AppIsPet(petId) ? AppPetRow(petId).slotOffsetEntry
                         : LAYOUT_SLOT_OTHER_Y;
}

constexpr u16 AppPetText(const PetRow &pet, PetText text) {
  return static_cast<u16>(text + pet.textNumber);
}

// The mask of the pets with a flag.
constexpr u32 AppPetsWith(PetFlag flag) {
  u32 mask = 0;
  for (const PetRow &row : PET_ROWS)
    mask |= (row.flags & flag) != 0 ? row.id : 0;
  return mask;
}

// The pets with each flag, by the flag's bit.
inline constexpr std::array<u32, 8> PET_FLAG_PETS = [] {
  std::array<u32, 8> pets{};
  for (size_t bit = 0; bit < pets.size(); ++bit) pets[bit] = AppPetsWith(static_cast<PetFlag>(1u << bit));
  return pets;
}();

// Whether the pet has the flag: by the flag's pets, a constant for a constant flag, rather than through the
// pet's row, which every pet's update would read.
constexpr bool AppPetHas(u32 petId, PetFlag flag) {
  return flag != 0 && AppIsPet(petId) &&
         (petId & PET_FLAG_PETS[static_cast<size_t>(std::countr_zero(static_cast<u32>(flag)))]) != 0;
}
