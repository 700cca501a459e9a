#include "game/world/app_user_profile.h"

#include "base/qx_status.h"
#include "framework/qxf_error.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_input_text.h"
#include "game/world/app_pets.h"

namespace {

i32 CountPetBits(u32 mask) {
  i32 count = 0;
  for (u32 bits = mask & PET_ALL; bits != 0; bits &= bits - 1) ++count;
  return count;
}

bool ValidPlace(i32 tank, i32 level) { return tank >= 0 && tank < TANK_COUNT && level >= 0 && level < TANK_LEVELS; }

}  // namespace

i32 UserProfileSerialise(const CQXFObject& reporter, CQXFStateStream& stream, UserProfile& p) {
  using S = CQXFStateStream;
  u16 mode = static_cast<u16>(p.gameMode);
  i32 status = S::serialiseInt32(stream, &p.unlockedPets, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.petStories, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.alienStories, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.chosenPets, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.shopStage, 1, 1);
  if (status == QX_OK) status = S::serialiseInt16(stream, &mode, 1, 1);
  if (status == QX_OK) status = S::serialiseInt16(stream, &p.completions, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.furthestTank, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.furthestLevel, 1, 1);
  if (status == QX_OK) status = S::serialiseInt16(stream, &p.challengeTanks, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.lastTankMode2, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.lastTankMode3, 1, 1);
  if (status == QX_OK) status = S::serialiseInt32(stream, &p.shells, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.newGame, 1, 1);
  if (status == QX_OK) status = S::serialiseWideChars(stream, APP_USER_NAME_SIZE, p.name, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.petSlots, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.keypadCursor, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.allShopPets, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.allStories, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.sandbox, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.returning, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.finalTankExits, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.currentTank, 1, 1);
  if (status == QX_OK) status = S::serialiseInt8(stream, &p.currentLevel, 1, 1);
  for (i32 tank = 0; tank < TANK_COUNT && status == QX_OK; ++tank) {
    status = S::serialiseInt32(stream, &p.recordsMode3[tank], 1, 1);
    if (status == QX_OK) status = S::serialiseInt32(stream, &p.recordsMode2[tank], 1, 1);
  }
  for (i32 tank = 0; tank < TANK_COUNT && status == QX_OK; ++tank) {
    status = S::serialiseInt32(stream, p.recordsMode1[tank], TANK_LEVELS, 1);
  }
  if (status == QX_OK) status = S::serialiseBytes(stream, sizeof p.reserved, p.reserved, 1);
  if (status != QX_OK) return QXFReport(reporter, status);
  if (stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY) {
    p.gameMode = mode;
    // A profile made on a device with a stylus may have the cursor off: without one it is the only way.
    if (!AppHasStylus()) p.keypadCursor = 1;
  }
  return QX_OK;
}

void UserProfile::unlockPet(u32 bit) {
  unlockedPets |= bit;
  if (bit & APP_PET_FOURTH_SLOT) petSlots = APP_PET_SLOTS_MAX;
}

i32 UserProfile::countUnlockedPets() const { return CountPetBits(unlockedPets); }

i32 UserProfile::countChosenPets() const { return CountPetBits(unlockedPets & chosenPets); }

void UserProfile::setPetChosen(u32 mask, bool flag) {
  if (flag) chosenPets |= mask;
  else chosenPets &= ~mask;
}

u32 UserProfile::getLevelPetBit(i32 tank, i32 level) const {
  if (completions != 0 || !ValidPlace(tank, level)) return 0;
  if (tank < TANK_FINAL - 1) return 1u << (TANK_LEVELS * tank + level);
  if (tank == TANK_FINAL - 1) return level == TANK_LEVELS - 1 ? 0 : 0x8000u << level;
  return PET_PRESTO;
}

u32 UserProfile::getShopPetBit(i32 stage) const {
  if (completions == 0 || stage < 0 || stage >= APP_LAST_SHOP_STAGE) return 0;
  return stage == APP_LAST_SHOP_STAGE - 1 ? APP_PET_FOURTH_SLOT : 0x100000u << stage;
}

void UserProfile::setCurrentLevel(i32 tank, i32 level) {
  currentTank = static_cast<u8>(tank);
  currentLevel = static_cast<u8>(level);
  if (tank * TANK_LEVELS + level > furthestTank * TANK_LEVELS + furthestLevel) {
    furthestTank = static_cast<i8>(tank);
    furthestLevel = static_cast<i8>(level);
  }
}

void UserProfile::getFurthestLevel(i32* tank, i32* level) const {
  if (tank) *tank = furthestTank;
  if (level) *level = furthestLevel;
}

void UserProfile::raiseChallengeTanks(i16 n) {
  if (n > challengeTanks) challengeTanks = n;
}

void UserProfile::completeGame() {
  ++completions;
  furthestTank = 0;
  furthestLevel = 0;
}

bool UserProfile::unlockPetStory(u32 mask) {
  petStories |= mask;
  allStories = hasAllStories() ? 1 : 0;
  return allStories != 0;
}

bool UserProfile::unlockAlienStory(u32 mask) {
  alienStories |= mask;
  allStories = hasAllStories() ? 1 : 0;
  return allStories != 0;
}

bool UserProfile::hasAllStories() const {
  return petStories == PET_ALL && alienStories == APP_ALIEN_STORIES_ALL;
}

bool UserProfile::hasAllStoriesButBoss() const {
  return petStories == PET_ALL && alienStories == (APP_ALIEN_STORIES_ALL & ~ALIEN_FINAL);
}

void UserProfile::countFinalTankExit() {
  if (finalTankExits < 20) ++finalTankExits;
}

std::optional<i16> UserProfile::recordResult(u32 mode, i32 tank, i32 level, i32 value) {
  if (!ValidPlace(tank, level)) return std::nullopt;
  switch (mode) {
    case GAME_MODE_ADVENTURE: {
      i32& stored = recordsMode1[tank][level];
      if (tank == TANK_FINAL) {
        // The pets saved on the final tank: more is better.
        finalTankExits = 0;
        if (stored != 0 && stored >= value) return std::nullopt;
        stored = value;
        return static_cast<i16>(value);
      }
      if (stored != 0 && stored <= value) return std::nullopt;
      stored = value;
      return static_cast<i16>(value / 100);
    }
    case GAME_MODE_TIME_TRIAL:
      if (recordsMode2[tank] == 0 || recordsMode2[tank] < value) recordsMode2[tank] = value;
      return std::nullopt;
    case GAME_MODE_CHALLENGE:
      if (recordsMode3[tank] == 0 || recordsMode3[tank] > value) recordsMode3[tank] = value;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

i32 UserProfile::getRecord(u32 mode, i32 tank, i32 level) const {
  if (!ValidPlace(tank, mode == GAME_MODE_ADVENTURE ? level : 0)) return -1;
  switch (mode) {
    case GAME_MODE_ADVENTURE:
      return recordsMode1[tank][level];
    case GAME_MODE_TIME_TRIAL:
      return recordsMode2[tank];
    case GAME_MODE_CHALLENGE:
      return recordsMode3[tank];
    default:
      return -1;
  }
}

void UserProfile::clearRecords() {
  for (i32 tank = 0; tank < TANK_COUNT; ++tank) {
    recordsMode2[tank] = 0;
    recordsMode3[tank] = 0;
    for (i32 level = 0; level < TANK_LEVELS; ++level) recordsMode1[tank][level] = 0;
  }
}
