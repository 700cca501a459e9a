/*
 * Checks the player list and the best-value table that CAppPreferences holds, both in memory and
 * as one fixed-size record in the settings database. The storage tests run on a fixture that opens
 * the preferences first; they save through the class and compare raw bytes with a hand-built
 * record, or write odd records directly and see what load makes of them. The remaining tests never
 * save or load, so they need no open database.
 */
#include "game/screens/app_preferences.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/qx_bytes.h"
#include "base/qx_status.h"
#include "platform/qx_database_fixture.h"
#include "platform/qx_prefs.h"

namespace {

constexpr u32 kSavedType = QXFourCC("prSA");

class AppPreferencesTest : public QXStorageTest {
 protected:
  // The base fixture goes first, then the preferences are opened, because stored() dereferences
  // the settings database without checking it.
  void SetUp() override {
    QXStorageTest::SetUp();
    ASSERT_EQ(QXOpenPreferences(), QX_OK);
  }
  // Copies the raw record out, bypassing the class. A missing record gives an empty vector, so the
  // size assertions stop a test before it indexes into nothing.
  std::vector<u8> stored() {
    CQXResourceDatabase& db = *QXGetSettingsDatabase()->database();
    const u8* data = db.getResource(kSavedType, 0);
    return data ? std::vector<u8>(data, data + db.getResourceSize(kSavedType, 0)) : std::vector<u8>();
  }
};

// A name fills APP_NAME_SIZE big-endian 16-bit units whatever its length, with zeros behind it;
// fixed widths keep every later offset constant.
void WriteName(QXByteWriter& out, const char16_t* name) {
  size_t i = 0;
  for (; name[i] && i < APP_NAME_SIZE; ++i) out.u16be(name[i]);
  for (; i < APP_NAME_SIZE; ++i) out.u16be(0);
}

// The record laid out field by field as the preference block stores it, checksum left 0.
std::vector<u8> Fixture(const char16_t* tail) {
  // Offsets: 11 bytes of header, eight names of 22 bytes up to 187, 25 slots of 26 bytes up to
  // 837, the user count at 837, the current user at 839 and the tail from 841, 852 bytes in all.
  QXByteWriter out;
  out.u32be(0);
  out.u8v(0);
  out.u16be(0);
  out.u32be(0);
  WriteName(out, u"Alpha");
  WriteName(out, u"Beatrix");
  for (int i = 2; i < 8; ++i) WriteName(out, u"");
  for (int slot = 0; slot < 25; ++slot) {
    // Slot 7 is row 1, column 2 of a table five wide (1 * 5 + 2), the place AddTwoUsers submits
    // to.
    out.u32be(slot == 7 ? 95 : 0);
    WriteName(out, slot == 7 ? u"Beatrix" : u"....");
  }
  out.u16be(2);
  out.u16be(1);
  // Unlike the names, the tail is low byte first and stops after 11 bytes, in the middle of a
  // character: "Beatrix" ends at the low byte of its sixth letter.
  for (size_t i = 0; i < 11; ++i) out.u8v(static_cast<u8>(i % 2 == 0 ? tail[i / 2] & 0xFF : tail[i / 2] >> 8));
  return out.bytes();
}

// Adding a player also makes that player current, so Beatrix, index 1, is current afterwards; the
// record's last fields depend on it.
void AddTwoUsers(CAppPreferences& prefs) {
  i16 index = -1;
  EXPECT_EQ(prefs.addUser(u"Alpha", &index), 1);
  EXPECT_EQ(prefs.addUser(u"Beatrix", &index), 1);
  EXPECT_EQ(index, 1);
  prefs.submitBestRecord(1, 2, u"Beatrix", 95);
}

TEST_F(AppPreferencesTest, RecordIsTheFixturesBytes) {
  CAppPreferences prefs(nullptr);
  AddTwoUsers(prefs);
  ASSERT_EQ(prefs.save(), QX_OK);
  std::vector<u8> bytes = stored();
  ASSERT_EQ(bytes.size(), APP_PREFERENCES_SIZE);
  EXPECT_EQ(QXLoadU32le(bytes.data()), QXComputePrefsChecksum(bytes.data(), APP_PREFERENCES_SIZE));
  // The fixture carries no checksum, so the field is cleared here, after it has been checked by
  // itself.
  std::fill(bytes.begin(), bytes.begin() + 4, 0);
  const std::vector<u8> fixture = Fixture(u"Beatrix");
  ASSERT_EQ(bytes.size(), fixture.size());
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], fixture[i]) << "offset " << i;

  CAppPreferences back(nullptr);
  ASSERT_EQ(back.load(), QX_OK);
  EXPECT_EQ(back.getUserCount(), 2);
  EXPECT_EQ(back.getCurrentUser(), 1);
  QXChar name[APP_NAME_SIZE];
  ASSERT_EQ(back.getUserName(0, name), 1);
  EXPECT_EQ(QXString(name), u"Alpha");
  i16 value = 0;
  back.getBestRecord(1, 2, name, &value);
  EXPECT_EQ(value, 95);
  EXPECT_EQ(QXString(name), u"Beatrix");
}

TEST_F(AppPreferencesTest, WithoutACurrentUserTheTailIsTheLastHoldersName) {
  CAppPreferences prefs(nullptr);
  AddTwoUsers(prefs);
  // With a current player the tail held that player's name; clearing the choice makes it come from
  // the table, where 4, 4 is the last slot.
  ASSERT_TRUE(prefs.setCurrentUser(APP_NO_USER));
  prefs.submitBestRecord(4, 4, u"Zoltan", 3);
  ASSERT_EQ(prefs.save(), QX_OK);
  const std::vector<u8> bytes = stored();
  ASSERT_EQ(bytes.size(), APP_PREFERENCES_SIZE);
  const u8 expected[11] = {'Z', 0, 'o', 0, 'l', 0, 't', 0, 'a', 0, 'n'};
  EXPECT_EQ(std::vector<u8>(bytes.begin() + 841, bytes.end()), std::vector<u8>(expected, expected + 11));
}

TEST_F(AppPreferencesTest, RecordOfAnotherSizeIsAFirstStart) {
  // One byte short and one byte long of 852. Were the zeros accepted, the current user would read
  // as 0, not as APP_NO_USER.
  for (u32 size : {851u, 853u}) {
    std::vector<u8> bytes(size, 0);
    ASSERT_EQ(QXWritePreferencesChecked(APP_PREFERENCES_ID, 1, bytes.data(), size, 1), QX_OK);
    CAppPreferences prefs(nullptr);
    EXPECT_EQ(prefs.load(), QX_ERR_RECORD) << size;
    EXPECT_EQ(prefs.getCurrentUser(), APP_NO_USER);
  }
}

TEST_F(AppPreferencesTest, DamagedCountsAndNamesAreHeldInside) {
  std::vector<u8> bytes = Fixture(u"Beatrix");
  // The count claims 300 players where eight fit; load still succeeds but comes back with an empty
  // list, and the next player added gets index 0.
  QXStoreU16be(bytes.data() + 837, 300);
  for (size_t i = 11; i < 187; ++i) bytes[i] = 0x41;  // no terminator in any name
  ASSERT_EQ(QXWritePreferencesChecked(APP_PREFERENCES_ID, 1, bytes.data(), APP_PREFERENCES_SIZE, 1), QX_OK);
  CAppPreferences prefs(nullptr);
  ASSERT_EQ(prefs.load(), QX_OK);
  EXPECT_EQ(prefs.getUserCount(), 0);
  EXPECT_EQ(prefs.getCurrentUser(), APP_NO_USER);
  i16 index = -1;
  EXPECT_EQ(prefs.addUser(u"New", &index), 1);
  EXPECT_EQ(index, 0);
}

TEST(AppPreferences, UserList) {
  CAppPreferences prefs(nullptr);
  EXPECT_EQ(prefs.getCurrentUser(), APP_NO_USER);
  // APP_NAME_SIZE is 11 units including the terminator, which leaves room for 10 characters.
  EXPECT_EQ(prefs.addUser(u"Abcdefghijk", nullptr), 0) << "11 characters";
  i16 index = -1;
  EXPECT_EQ(prefs.addUser(u"Abcdefghij", &index), 1) << "10 characters";
  EXPECT_EQ(prefs.addUser(u"", &index), 1) << "the create form refuses empty names, not the list";
  EXPECT_EQ(prefs.addUser(u"Alpha", &index), 1);
  // Storage finds a file whatever the case of its name: the same name but for case is the same player.
  for (const char16_t* same : {u"alpha", u"ALPHA", u"Alpha"}) EXPECT_EQ(prefs.addUser(same, &index), 0);
  EXPECT_EQ(prefs.findUser(u"alpha"), APP_NO_USER) << "case counts";
  EXPECT_EQ(prefs.findUserAnyCase(u"aLPHA"), 2);
  EXPECT_EQ(prefs.addUser(u"\u00e9t\u00e9", &index), 1);
  EXPECT_EQ(prefs.findUserAnyCase(u"\u00c9T\u00c9"), 3);
  EXPECT_EQ(prefs.addUser(u"\u00c9t\u00e9", &index), 0);
  for (const char16_t* name : {u"e", u"f", u"g", u"h"}) EXPECT_EQ(prefs.addUser(name, &index), 1);
  EXPECT_EQ(prefs.getUserCount(), 8);
  EXPECT_EQ(prefs.addUser(u"i", &index), 0) << "a ninth user";
  EXPECT_EQ(prefs.getCurrentUser(), 7);

  ASSERT_TRUE(prefs.setCurrentUser(2));
  // Alpha leaves index 2 and the later players move down one, so the unchanged index now means
  // another player.
  EXPECT_EQ(prefs.removeUser(2), 1);
  EXPECT_EQ(prefs.getCurrentUser(), 2) << "names the user that moved into its place";
  EXPECT_EQ(QXString(prefs.userName(2)), u"\u00e9t\u00e9");
  // Removing a player below the current one lowers the index from 2 to 1, so the same player stays
  // current.
  EXPECT_EQ(prefs.removeUser(0), 1);
  EXPECT_EQ(prefs.getCurrentUser(), 1);
  EXPECT_EQ(prefs.removeUser(6), 0);

  EXPECT_FALSE(prefs.setCurrentUser(6)) << "outside the list of 6";
  EXPECT_FALSE(prefs.setCurrentUser(-2));
  EXPECT_EQ(prefs.getCurrentUser(), 1);
  QXChar database[20];
  ASSERT_EQ(prefs.getUserDatabaseName(1, database, 20), 1);
  EXPECT_EQ(QXString(database), u"\u00e9t\u00e9-GMUser");
  EXPECT_EQ(prefs.getUserDatabaseName(6, database, 20), 0);
  EXPECT_EQ(prefs.setUserName(1, u"Omega"), 1);
  EXPECT_EQ(prefs.findUser(u"Omega"), 1);
  EXPECT_EQ(prefs.clearUsers(), 1);
  EXPECT_EQ(prefs.findUser(u"Omega"), APP_NO_USER);
}

TEST(AppPreferences, BestRecordsKeepTheBetterValue) {
  CAppPreferences prefs(nullptr);
  struct Case {
    i32 row;
    i16 first;
    i16 second;
    i16 kept;
  } cases[] = {{0, 50, 40, 40}, {0, 50, 60, 50}, {3, 50, 50, 50}, {4, 5, 7, 7}, {4, 7, 5, 7}};
  for (const Case& c : cases) {
    prefs.clearBestRecords();
    prefs.submitBestRecord(c.row, 1, u"First", c.first);
    prefs.submitBestRecord(c.row, 1, u"Second", c.second);
    QXChar holder[APP_NAME_SIZE];
    i16 value = 0;
    prefs.getBestRecord(c.row, 1, holder, &value);
    EXPECT_EQ(value, c.kept) << c.row << " " << c.first << " " << c.second;
  }
  prefs.clearBestRecords();
  QXChar holder[APP_NAME_SIZE];
  i16 value = -1;
  prefs.getBestRecord(2, 2, holder, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(QXString(holder), u"....");
  // Both submits miss the five by five table, one by column and one by row; the read that follows
  // is outside it too.
  prefs.submitBestRecord(0, 5, u"Out", 1);
  prefs.submitBestRecord(-1, 0, u"Out", 1);
  prefs.getBestRecord(5, 0, holder, &value);
  EXPECT_EQ(QXString(holder), u"....") << "out of range does nothing";
}

}  // namespace
