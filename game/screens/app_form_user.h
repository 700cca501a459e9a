// The invisible form at the bottom of the stack that holds the current player's progress: the profile
// (pets, stories, shop stage, adventure progress, money, options, records) and one saved game for each
// of the modes 1 to 3. Saving the stack into the player's database saves both.
#pragma once

#include <memory>
#include <string>

#include "framework/qxf_form.h"
#include "game/world/app_game_mode.h"
#include "game/world/app_pets.h"

class CAppApplication;
class CAppPreferences;
class CAppUserForm;
class CQXFFormHandler;
class CQXFRsrcDatabase;

constexpr u16 APP_FORM_USER = 1190;
constexpr u32 APP_RES_SAVED_GAME = QXFourCC("qpSV");
// A player's database is named by the name and this.
constexpr QXChar APP_USER_DB_SUFFIX[] = u"-GMUser";
constexpr size_t APP_USER_NAME_SIZE = 11;  // 10 characters and a terminating zero
constexpr u16 APP_SAVED_GAME_SLOTS = 3;
constexpr u32 APP_USER_PROFILE_SIZE = 213;
// What a saved game's record holds before the state: the checksum and the state's size.
constexpr u32 APP_SAVED_GAME_HEADER_SIZE = 6;
constexpr u32 APP_PET_FOURTH_SLOT = 0x1000000;
constexpr u32 APP_ALIEN_STORIES_ALL = 511;
constexpr i32 APP_SHELLS_MAX = 9999999;

// The player's progress; stored at the end of the user form's state in the order of its writer.
struct UserProfile {
  QXChar name[APP_USER_NAME_SIZE] = {};
  u32 chosenPets = 0;
  u32 unlockedPets = 0;  // bits 0 to 23 pets, bit 24 the fourth pet slot
  u32 petStories = 0;
  u32 alienStories = 0;
  u8 finalTankExits = 0;
  i32 shells = 0;
  u8 shopStage = 0;
  u8 petSlots = 0;
  i16 completions = 0;
  i8 furthestTank = 0;
  i8 furthestLevel = 0;
  i16 challengeTanks = 0;
  u32 gameMode = 0;
  u8 newGame = 0;
  u8 lastTankMode2 = 0;
  u8 lastTankMode3 = 0;
  i32 recordsMode3[5] = {};     // by tank, lower is better
  i32 recordsMode2[5] = {};     // by tank, higher is better
  i32 recordsMode1[5][5] = {};  // by tank and level; tanks 0-3 times (lower), tank 4 pets saved (higher)
  u8 allShopPets = 0;
  u8 allStories = 0;
  u8 sandbox = 0;
  u8 keypadCursor = 0;
  u8 currentTank = 0;
  u8 currentLevel = 0;
  u8 returning = 0;
  u8 reserved[10] = {};
};

// The application of a form or game object (its ancestor of type 1), or null.
CAppApplication* AppApplicationOf(const CQXFObject& object);
// The user form (not closing), found by its id through the application's form handler, or null.
CAppUserForm* AppFindUserForm(const CQXFObject& object);
CAppUserForm* AppFindUserForm(const CQXFFormHandler& forms);

// The name of a listed player's database ("<name>-GMUser"), or empty for an invalid index.
QXString AppUserDatabaseName(const CAppPreferences& preferences, i16 userIndex);
// The message (UserMessageCode) that refuses a typed name, or 0 for a name that may become a player:
// its file's name must come back as the same name, and the game's fonts must show every letter of it.
u32 AppRefuseUserName(const CAppApplication& application, const QXChar* name);

// Writes or reads the profile's 213 bytes; the first failing field is reported and answered.
i32 UserProfileSerialise(const CQXFObject& reporter, CQXFStateStream& stream, UserProfile& profile);

class CAppUserForm : public CQXFForm {
 public:
  CAppUserForm();
  ~CAppUserForm() override;
  static CQXFObject* createInstance();

  i32 serialise(CQXFStateStream& stream) override;
  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onAppActivate(i32 flag) override;

  // Profile life cycle. The user index is the preferences' list index.
  void resetProfile();
  i32 initProfile(i16 userIndex);
  i32 renameProfile(i16 userIndex, const QXChar* newName);
  i32 saveProfile(i16 userIndex);

  // Saved games, by slot (AppModeIndex of the mode). The form is the in-game form.
  i32 storeSavedGame(u16 slot, CQXFForm& form);
  i32 restoreSavedGame(u16 slot, CQXFForm& form, bool freeAfterwards);
  void clearSavedGame(u16 slot);
  void clearSavedGameSlot(u16 slot);
  bool hasSavedGame(u16 slot) const { return slot < APP_SAVED_GAME_SLOTS && m_saved[slot].size != 0; }
  u16 savedGameSize(u16 slot) const { return slot < APP_SAVED_GAME_SLOTS ? m_saved[slot].size : 0; }
  i32 serialiseSavedGame(u16 slot, CQXFStateStream& stream);
  // Reads the three saved games from the player's database; a record that is missing or damaged
  // leaves its slot empty.
  void readSavedGames(CQXFRsrcDatabase* database);
  // Whether the last restore found a saved game it could not read (the slot was emptied).
  bool lostSavedGame() const { return m_lostSavedGame; }
  // Whether the last restore read the profile whole, and the file it read the saved games from.
  bool profileRead() const { return m_profileRead; }
  const QXString& restoredFrom() const { return m_restoredFrom; }
  // What the last restore left out of the file it read, as the line on stderr says it ("holds a
  // damaged saved game"): the next save would write over it.
  void noteDamage(const char* problem) { m_damage = problem; }
  // Keeps a copy of that file beside it, once, when the restore left something out; true when it is
  // kept or nothing was left out. While false, the player's saves leave the file as it is.
  bool keepDamagedCopy();

  // Accessors of the profile in memory; nothing is saved by them.
  bool isPetUnlocked(u32 mask) const { return (m_profile.unlockedPets & mask) != 0; }
  void unlockPet(u32 bit);
  i32 countUnlockedPets() const;
  i32 countChosenPets() const;
  void setPetChosen(u32 mask, bool flag);
  bool isPetChosen(u32 mask) const { return (m_profile.chosenPets & mask) != 0; }
  static void getPetInfo(u32 petBit, i16* animation, u16 textIds[3]);
  // The pet a level earns (none once the adventure was completed), and the shop's bonus item of a
  // stage (none before the first completion).
  u32 getLevelPetBit(i32 tank, i32 level) const;
  u32 getShopPetBit(i32 stage) const;
  void setGameMode(u32 mode) { m_profile.gameMode = mode; }
  u32 getGameMode() const { return m_profile.gameMode; }
  void setNewGame(u8 flag) { m_profile.newGame = flag; }
  bool isNewGame() const { return m_profile.newGame != 0; }
  void setCurrentLevel(i32 tank, i32 level);
  void getFurthestLevel(i32* tank, i32* level) const;
  void raiseChallengeTanks(i16 n);
  void completeGame();
  void setShells(i32 n) { m_profile.shells = n > APP_SHELLS_MAX ? APP_SHELLS_MAX : n; }
  i32 getShopPrice() const { return (m_profile.shopStage + 4) * 5000; }
  bool unlockPetStory(u32 mask);
  bool unlockAlienStory(u32 mask);
  bool isPetStoryUnlocked(u32 mask) const { return (m_profile.petStories & mask) != 0; }
  bool isAlienStoryUnlocked(u32 mask) const { return (m_profile.alienStories & mask) != 0; }
  bool hasAnyStory() const { return m_profile.petStories != 0 || m_profile.alienStories != 0; }
  bool hasAllStories() const;
  bool hasAllStoriesButBoss() const;
  void countFinalTankExit();
  void recordResult(u32 mode, i32 tank, i32 level, i32 value);
  i32 getRecord(u32 mode, i32 tank, i32 level) const;
  void clearRecords();
  static i16 getAlienAnim(u32 alienBit);
  static i16 getFishAnim(u32 fishBit);

  // The profile fields the screens and the game world read and change directly.
  UserProfile& profile() { return m_profile; }
  const UserProfile& profile() const { return m_profile; }
  CAppApplication* application() const { return m_application; }

 private:
  struct SavedGame {
    u16 size = 0;
    std::unique_ptr<u8[]> buffer;
  };
  i32 writeSavedGames(CQXFStateStream& stream);
  void checkSandboxName(bool upperCase);

  UserProfile m_profile;
  CAppApplication* m_application = nullptr;
  CQXFFormHandler* m_formHandler = nullptr;
  SavedGame m_saved[APP_SAVED_GAME_SLOTS];
  bool m_lostSavedGame = false;
  bool m_profileRead = false;
  QXString m_restoredFrom;
  std::string m_damage;
};
