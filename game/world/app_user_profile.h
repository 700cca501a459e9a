// The player's progress and its rules: the pets unlocked and chosen, the stories, the shop stage, the
// way through the adventure, the money carried between games, the options and the records. The user
// form keeps one and saves it with the player's database; the screens and the game world change it
// only through these rules.
#pragma once

#include <optional>

#include "base/qx_types.h"
#include "game/world/app_alien_types.h"
#include "game/world/app_game_mode.h"

class CQXFObject;
class CQXFStateStream;

constexpr size_t APP_USER_NAME_SIZE = 11;  // 10 characters and a terminating zero
constexpr u32 APP_USER_PROFILE_SIZE = 213;
constexpr u32 APP_PET_FOURTH_SLOT = 0x1000000;
// The pets a tank takes: a new player's slots, and all of them once the fourth slot is earned.
constexpr u8 APP_PET_SLOTS = 3;
constexpr u8 APP_PET_SLOTS_MAX = 4;
// The profile's shop stage counts the shop's bonus pets bought, up to this many.
constexpr u8 APP_LAST_SHOP_STAGE = 5;
constexpr u32 APP_ALIEN_STORIES_ALL = ALIEN_ALL;
constexpr i32 APP_SHELLS_MAX = 9999999;

// Stored at the end of the user form's state in the order of its writer (UserProfileSerialise); a
// profile made anew holds a new player's values.
struct UserProfile {
  QXChar name[APP_USER_NAME_SIZE] = {};
  u32 chosenPets = 0;
  u32 unlockedPets = 0;  // bits 0 to 23 pets, bit 24 the fourth pet slot
  u32 petStories = 0;
  u32 alienStories = 0;
  u8 finalTankExits = 0;
  i32 shells = 200;
  u8 shopStage = 0;
  u8 petSlots = APP_PET_SLOTS;
  i16 completions = 0;
  i8 furthestTank = 0;
  i8 furthestLevel = 0;
  i16 challengeTanks = 0;
  u32 gameMode = 0;
  u8 newGame = 0;
  u8 lastTankMode2 = 0;
  u8 lastTankMode3 = 0;
  i32 recordsMode3[TANK_COUNT] = {};               // by tank, lower is better
  i32 recordsMode2[TANK_COUNT] = {};               // by tank, higher is better
  i32 recordsMode1[TANK_COUNT][TANK_LEVELS] = {};  // by tank and level; times (lower), the final tank's
                                                   // pets saved (higher)
  u8 allShopPets = 0;
  u8 allStories = 0;
  u8 sandbox = 0;
  u8 keypadCursor = 1;
  u8 currentTank = 0;
  u8 currentLevel = 0;
  u8 returning = 0;
  u8 reserved[10] = {};

  bool isPetUnlocked(u32 mask) const { return (unlockedPets & mask) != 0; }
  void unlockPet(u32 bit);
  i32 countUnlockedPets() const;
  i32 countChosenPets() const;
  void setPetChosen(u32 mask, bool flag);
  bool isPetChosen(u32 mask) const { return (chosenPets & mask) != 0; }
  // The pet a level earns (none once the adventure was completed), and the shop's bonus item of a
  // stage (none before the first completion).
  u32 getLevelPetBit(i32 tank, i32 level) const;
  u32 getShopPetBit(i32 stage) const;
  void setGameMode(u32 mode) { gameMode = mode; }
  u32 getGameMode() const { return gameMode; }
  void setNewGame(u8 flag) { newGame = flag; }
  bool isNewGame() const { return newGame != 0; }
  void setCurrentLevel(i32 tank, i32 level);
  void getFurthestLevel(i32* tank, i32* level) const;
  void raiseChallengeTanks(i16 n);
  void completeGame();
  void setShells(i32 n) { shells = n > APP_SHELLS_MAX ? APP_SHELLS_MAX : n; }
  i32 getShopPrice() const { return (shopStage + 4) * 5000; }
  bool unlockPetStory(u32 mask);
  bool unlockAlienStory(u32 mask);
  bool isPetStoryUnlocked(u32 mask) const { return (petStories & mask) != 0; }
  bool isAlienStoryUnlocked(u32 mask) const { return (alienStories & mask) != 0; }
  bool hasAnyStory() const { return petStories != 0 || alienStories != 0; }
  bool hasAllStories() const;
  bool hasAllStoriesButBoss() const;
  void countFinalTankExit();
  // Keeps the result when it beats the record of its mode and place; a new adventure record answers
  // the value it offers the best-record table of its tank and level (pets saved on the final tank,
  // seconds elsewhere).
  std::optional<i16> recordResult(u32 mode, i32 tank, i32 level, i32 value);
  i32 getRecord(u32 mode, i32 tank, i32 level) const;
  void clearRecords();
};

// Writes or reads the profile's 213 bytes; the first failing field is reported and answered.
i32 UserProfileSerialise(const CQXFObject& reporter, CQXFStateStream& stream, UserProfile& profile);
