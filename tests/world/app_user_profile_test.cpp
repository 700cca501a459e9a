/*
 * Checks which results a player's profile keeps as records and when it offers one back to the
 * caller. The first test plays an earlier and a later result on a fresh profile for each row, then
 * reads the record back. The second keeps one profile throughout and compares its record tables
 * before and after results for places that do not exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "game/world/app_user_profile.h"
#include "tests/world/app_user_profile_peer.h"

namespace {

// A result played on a profile holding one earlier result in the same place.
struct RecordCase {
  u32 mode;
  i32 tank, level, earlier, result;
  i32 kept;
  // Empty when there is nothing to offer. An adventure time is offered in whole seconds, 6543 /
  // 100 = 65, but the final tank's count as it is, 7.
  std::optional<i16> offered;
};

}  // namespace

TEST(UserProfileRecords, AResultIsKeptWhenItBeatsTheRecordAndANewAdventureRecordIsOffered) {
  const RecordCase cases[] = {
      {GAME_MODE_ADVENTURE, 0, 1, 0, 6543, 6543, 65},      // the first time, in seconds
      {GAME_MODE_ADVENTURE, 2, 3, 5000, 4200, 4200, 42},   // faster
      {GAME_MODE_ADVENTURE, 2, 3, 4200, 5000, 4200, {}},   // slower
      {GAME_MODE_ADVENTURE, 2, 3, 4200, 4200, 4200, {}},   // as fast
      {GAME_MODE_ADVENTURE, 4, 2, 5, 7, 7, 7},             // more pets saved on the final tank
      {GAME_MODE_ADVENTURE, 4, 2, 7, 5, 7, {}},            // fewer
      {GAME_MODE_TIME_TRIAL, 1, 0, 300, 500, 500, {}},     // more money, no table entry
      {GAME_MODE_TIME_TRIAL, 1, 0, 500, 300, 500, {}},
      {GAME_MODE_CHALLENGE, 3, 0, 9000, 8000, 8000, {}},   // quicker
      {GAME_MODE_CHALLENGE, 3, 0, 8000, 9000, 8000, {}},
  };
  for (const RecordCase& c : cases) {
    UserProfile p;
    // An earlier result of 0 leaves the place as if never played, which is why 6543 is then kept
    // although lower times win there.
    p.recordResult(c.mode, c.tank, c.level, c.earlier);
    EXPECT_EQ(p.recordResult(c.mode, c.tank, c.level, c.result), c.offered) << c.mode << " " << c.result;
    EXPECT_EQ(p.getRecord(c.mode, c.tank, c.level), c.kept) << c.mode << " " << c.result;
  }
}

TEST(UserProfileRecords, TheFinalTankClearsItsExitsAndAPlaceOutsideTheTanksChangesNothing) {
  UserProfile p;
  for (int i = 0; i < 3; ++i) p.countFinalTankExit();
  p.recordResult(GAME_MODE_ADVENTURE, 4, 0, 9);
  p.recordResult(GAME_MODE_ADVENTURE, 4, 0, 3);
  EXPECT_EQ(p.finalTankExits(), 0) << "also when no record was beaten";
  // Copied after the final tank's results, so the tables compared below already hold a record.
  const UserProfile before = p;
  // Tank 5 is one past the final tank, 4.
  EXPECT_EQ(p.recordResult(GAME_MODE_ADVENTURE, 5, 0, 100), std::nullopt);
  EXPECT_EQ(p.recordResult(GAME_MODE_TIME_TRIAL, 0, 5, 100), std::nullopt);
  EXPECT_EQ(p.recordResult(GAME_MODE_SANDBOX, 0, 0, 100), std::nullopt);
  // Comparing whole tables also catches a result written into some other place, which reading back
  // a single record would miss.
  EXPECT_EQ(std::memcmp(UserProfilePeer::recordsMode1(before), UserProfilePeer::recordsMode1(p), sizeof UserProfilePeer::recordsMode1(p)), 0);
  EXPECT_EQ(std::memcmp(UserProfilePeer::recordsMode2(before), UserProfilePeer::recordsMode2(p), sizeof UserProfilePeer::recordsMode2(p)), 0);
  EXPECT_EQ(std::memcmp(UserProfilePeer::recordsMode3(before), UserProfilePeer::recordsMode3(p), sizeof UserProfilePeer::recordsMode3(p)), 0);
}
