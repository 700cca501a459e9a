// The invisible form at the bottom of the stack that keeps the current player's progress (the profile)
// and one saved game for each of the modes 1 to 3. Saving the stack into the player's database saves
// both.
#pragma once

#include <memory>
#include <string>

#include "framework/qxf_form.h"
#include "game/world/app_pets.h"
#include "game/world/app_user_profile.h"

class CAppApplication;
class CAppPreferences;
class CAppUserForm;
class CQXFFormHandler;
class CQXFRsrcDatabase;

constexpr u16 APP_FORM_USER = 1190;
constexpr u32 APP_RES_SAVED_GAME = QXFourCC("qpSV");
// A player's database is named by the name and this.
constexpr QXChar APP_USER_DB_SUFFIX[] = u"-GMUser";
constexpr u16 APP_SAVED_GAME_SLOTS = 3;
// What a saved game's record holds before the state: the checksum and the state's size.
constexpr u32 APP_SAVED_GAME_HEADER_SIZE = 6;
// A pet's texts in the pet tables: its description, its name and its trade.
constexpr u32 APP_PET_INFO_TEXTS = 3;

// The application of a form or game object (its ancestor of type 1), or null.
CAppApplication* AppApplicationOf(const CQXFObject& object);
// The user form (not closing), found by its id through the application's form handler, or null.
CAppUserForm* AppFindUserForm(const CQXFObject& object);
CAppUserForm* AppFindUserForm(const CQXFFormHandler& forms);

// The name of a listed player's database ("<name>-GMUser"), or empty for an invalid index.
QXString AppUserDatabaseName(const CAppPreferences& preferences, i16 userIndex);
// Whether two database (or player) names are one, compared without regard to case as storage finds them.
bool AppSameDatabaseName(const QXString& a, const QXString& b);
// The message (UserMessageCode) that refuses a typed name, or 0 for a name that may become a player:
// its file's name must come back as the same name, and the game's fonts must show every letter of it.
u32 AppRefuseUserName(const CAppApplication& application, const QXChar* name);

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
  // Whether the last restore found a saved game it could not read (the slot was emptied), and whether
  // it read a file whose entry table was damaged.
  bool lostSavedGame() const { return m_lostSavedGame; }
  bool readDamagedTable() const { return m_readDamagedTable; }
  // Whether the last restore read the profile whole.
  bool profileRead() const { return m_profileRead; }
  // What the last restore left out of the file it read, as the line on stderr says it ("holds a
  // damaged saved game"): the next save would write over it.
  void noteDamage(const char* problem) {
    m_damage = problem;
    m_copyRefused = false;
  }
  // Keeps a copy of that file beside it, once, when the restore left something out; true when it is
  // kept or nothing was left out. While false, the player's saves leave the file as it is.
  bool keepDamagedCopy();

  // The pet tables of the pet choice, the egg reward and the sandbox panels.
  static void getPetInfo(u32 petBit, i16* animation, u16 textIds[APP_PET_INFO_TEXTS]);
  static i16 getAlienAnim(u32 alienBit);
  static i16 getFishAnim(u32 fishBit);
  // Records a result by the profile's rule and offers a new adventure record to the best-record table.
  void recordResult(u32 mode, i32 tank, i32 level, i32 value);

  // The player's progress, read and changed through its own rules.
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
  bool m_readDamagedTable = false;
  bool m_profileRead = false;
  QXString m_restoredFrom;
  std::string m_damage;
  bool m_copyRefused = false;
};
