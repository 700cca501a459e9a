// The game's one preference record (id 0x7072, saved kind): the list of player names with the current
// player, and the 5 x 5 table of best records with their holders' names.
#pragma once

#include "framework/qxf_preferences.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_user_profile.h"

constexpr u16 APP_PREFERENCES_ID = 0x7072;
constexpr u16 APP_PREFERENCES_SIZE = 852;
constexpr i16 APP_MAX_USERS = 8;
constexpr size_t APP_NAME_SIZE = APP_USER_NAME_SIZE;
// The best records, by tank and level.
constexpr i32 APP_BEST_ROWS = TANK_COUNT;
constexpr i32 APP_BEST_COLUMNS = TANK_LEVELS;
constexpr i16 APP_NO_USER = -1;

class CAppPreferences : public CQXFPreferences {
 public:
  explicit CAppPreferences(CQXFObject* parent);
  // Loads the record as the framework does; one that is stored but cannot be read, or missing from
  // a settings file that was there, is kept with the file in a copy beside it, said once on stderr,
  // and the defaults stand (-4 as for none).
  i32 loadOrKeepAside();

  void setDefaults() override;
  // CAppPreferences::serialise: every field of the record, in its stored order.
  i32 serialiseRecord(CQXFStateStream& stream) override;

  bool isValidUser(i16 index) const { return index >= 0 && index < m_userCount; }
  i16 getCurrentUser() const { return m_currentUser; }
  // A listed player or APP_NO_USER; anything else is refused (false) and changes nothing.
  bool setCurrentUser(i16 index);
  i16 getUserCount() const { return m_userCount; }
  // The operations below answer 1 when done and 0 when refused.
  i32 getUserName(i16 index, QXChar out[APP_NAME_SIZE]) const;
  // Null for an invalid index.
  const QXChar* userName(i16 index) const { return isValidUser(index) ? m_userNames[index] : nullptr; }
  i32 setUserName(i16 index, const QXChar* name);
  // The name followed by "-GMUser", cut to the capacity (terminator included).
  i32 getUserDatabaseName(i16 index, QXChar* out, size_t capacity) const;
  // The first user of exactly that name (case counts), or APP_NO_USER.
  i16 findUser(const QXChar* name) const;
  // The first user whose name is that one but for case, or APP_NO_USER: storage finds a player's file
  // without regard to case, so such a name is that player's.
  i16 findUserAnyCase(const QXChar* name) const;
  // Refused for a name of 11 characters or more, a ninth user or a name in the list but for case; the
  // new user becomes current.
  i32 addUser(const QXChar* name, i16* outIndex);
  i32 removeUser(i16 index);
  i32 clearUsers();

  void submitBestRecord(i32 row, i32 column, const QXChar* holder, i16 value);
  void getBestRecord(i32 row, i32 column, QXChar* outHolder, i16* outValue) const;
  void clearBestRecords();

 private:
  // The 11 bytes the record ends with: the current player's name (or with none the last holder's)
  // as held in memory, each character low byte first.
  void tailBytes(u8 out[APP_NAME_SIZE]) const;

  u8 m_reserved8 = 0;
  u16 m_reserved16 = 0;
  u32 m_reserved32 = 0;
  i32 m_bestValues[APP_BEST_ROWS * APP_BEST_COLUMNS] = {};
  QXChar m_bestHolders[APP_BEST_ROWS * APP_BEST_COLUMNS][APP_NAME_SIZE] = {};
  QXChar m_userNames[APP_MAX_USERS][APP_NAME_SIZE] = {};
  i16 m_currentUser = APP_NO_USER;
  i16 m_userCount = 0;
};
