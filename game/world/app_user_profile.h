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
// The stored profile's size, summed from its field list.
extern const u32 APP_USER_PROFILE_SIZE;
constexpr u32 APP_PET_FOURTH_SLOT = 0x1000000;
// The pets a tank takes: a new player's slots, and all of them once the fourth slot is earned.
constexpr u8 APP_PET_SLOTS = 3;
constexpr u8 APP_PET_SLOTS_MAX = 4;
// The profile's shop stage counts the shop's bonus pets bought, up to this many.
constexpr u8 APP_LAST_SHOP_STAGE = 5;
constexpr u32 APP_ALIEN_STORIES_ALL = ALIEN_ALL;
constexpr i32 APP_SHELLS_MAX = 9999999;

// Stored at the end of the user form's state in the order of its field list (UserProfileRecord, which
// UserProfileSerialise follows); a profile made anew holds a new player's values. The screens and the
// world read its fields and change them only through its rules.
class UserProfile {
 public:
  // The user form's rules on the profile, under the user form's names (CAppUserForm::isPetUnlocked
  // and the others); the profile keeps them as it keeps the fields they change.
  bool isPetUnlocked(u32 mask) const { return (m_unlockedPets & mask) != 0; }
  void unlockPet(u32 bit);
  i32 countUnlockedPets() const;
  i32 countChosenPets() const;
  void setPetChosen(u32 mask, bool flag);
  bool isPetChosen(u32 mask) const { return (m_chosenPets & mask) != 0; }
  // The pet a level earns (none once the adventure was completed), and the shop's bonus item of a
  // stage (none before the first completion).
  u32 getLevelPetBit(i32 tank, i32 level) const;
  u32 getShopPetBit(i32 stage) const;
  void setGameMode(u32 mode) { m_gameMode = mode; }
  u32 getGameMode() const { return m_gameMode; }
  void setNewGame(u8 flag) { m_newGame = flag; }
  bool isNewGame() const { return m_newGame != 0; }
  void setCurrentLevel(i32 tank, i32 level);
  void getFurthestLevel(i32* tank, i32* level) const;
  void raiseChallengeTanks(i16 n);
  void completeGame();
  void setShells(i32 n) { m_shells = n > APP_SHELLS_MAX ? APP_SHELLS_MAX : n; }
  i32 getShopPrice() const { return (m_shopStage + 4) * 5000; }
  bool unlockPetStory(u32 mask);
  bool unlockAlienStory(u32 mask);
  bool isPetStoryUnlocked(u32 mask) const { return (m_petStories & mask) != 0; }
  bool isAlienStoryUnlocked(u32 mask) const { return (m_alienStories & mask) != 0; }
  bool hasAnyStory() const { return m_petStories != 0 || m_alienStories != 0; }
  bool hasAllStories() const;
  bool hasAllStoriesButBoss() const;
  void countFinalTankExit();
  // Keeps the result when it beats the record of its mode and place; a new adventure record answers
  // the value it offers the best-record table of its tank and level (pets saved on the final tank,
  // seconds elsewhere).
  std::optional<i16> recordResult(u32 mode, i32 tank, i32 level, i32 value);
  i32 getRecord(u32 mode, i32 tank, i32 level) const;
  void clearRecords();

  // What the screens set besides: the player's name (at most APP_USER_NAME_SIZE - 1 characters), the
  // sandbox opened to a special name, the tank last chosen for mode 2 or 3, the keypad-cursor option, and
  // the returning player the title greets.
  void setName(const QXChar* name);
  void openSandbox() { m_sandbox = 1; }
  void setLastTank(u32 mode, u8 tank);
  void setKeypadCursor(bool on) { m_keypadCursor = on ? 1 : 0; }
  void setReturning() { m_returning = 1; }
  // The next shop bonus item bought: the stage goes on, and the last one also opens the sandbox.
  void advanceShopStage();
  // Whether a profile read from a damaged file stands for the named player: its name, cut to its last
  // place, is the player's without regard to case, and its counts are in range.
  bool standsFor(const QXString& player);

  const QXChar* name() const { return m_name; }
  u32 unlockedPets() const { return m_unlockedPets; }
  u32 chosenPets() const { return m_chosenPets; }
  u32 petStories() const { return m_petStories; }
  u32 alienStories() const { return m_alienStories; }
  u8 finalTankExits() const { return m_finalTankExits; }
  i32 shells() const { return m_shells; }
  u8 shopStage() const { return m_shopStage; }
  u8 petSlots() const { return m_petSlots; }
  i16 completions() const { return m_completions; }
  i8 furthestTank() const { return m_furthestTank; }
  i16 challengeTanks() const { return m_challengeTanks; }
  // The tank last chosen for mode 2 or 3.
  u8 lastTank(u32 mode) const { return mode == GAME_MODE_CHALLENGE ? m_lastTankMode3 : m_lastTankMode2; }
  bool allShopPets() const { return m_allShopPets != 0; }
  bool allStories() const { return m_allStories != 0; }
  bool sandbox() const { return m_sandbox != 0; }
  bool keypadCursor() const { return m_keypadCursor != 0; }
  u8 currentTank() const { return m_currentTank; }
  u8 currentLevel() const { return m_currentLevel; }
  bool returning() const { return m_returning != 0; }

 private:
  // The stored record's field list.
  friend struct UserProfileRecord;
  // The tests set up a player's progress directly.
  friend struct UserProfilePeer;

  QXChar m_name[APP_USER_NAME_SIZE] = {};
  u32 m_chosenPets = 0;
  u32 m_unlockedPets = 0;  // bits 0 to 23 pets, bit 24 the fourth pet slot
  u32 m_petStories = 0;
  u32 m_alienStories = 0;
  u8 m_finalTankExits = 0;
  i32 m_shells = 200;
  u8 m_shopStage = 0;
  u8 m_petSlots = APP_PET_SLOTS;
  i16 m_completions = 0;
  i8 m_furthestTank = 0;
  i8 m_furthestLevel = 0;
  i16 m_challengeTanks = 0;
  u32 m_gameMode = 0;
  u8 m_newGame = 0;
  u8 m_lastTankMode2 = 0;
  u8 m_lastTankMode3 = 0;
  i32 m_recordsMode3[TANK_COUNT] = {};               // by tank, lower is better
  i32 m_recordsMode2[TANK_COUNT] = {};               // by tank, higher is better
  i32 m_recordsMode1[TANK_COUNT][TANK_LEVELS] = {};  // by tank and level; times (lower), the final tank's
                                                     // pets saved (higher)
  u8 m_allShopPets = 0;
  u8 m_allStories = 0;
  u8 m_sandbox = 0;
  u8 m_keypadCursor = 1;
  u8 m_currentTank = 0;
  u8 m_currentLevel = 0;
  u8 m_returning = 0;
  u8 m_reserved[10] = {};
};

// Writes or reads the profile's APP_USER_PROFILE_SIZE bytes; the first failing field is reported and
// answered.
i32 UserProfileSerialise(const CQXFObject& reporter, CQXFStateStream& stream, UserProfile& profile);
