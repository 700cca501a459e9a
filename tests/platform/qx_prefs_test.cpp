/*
 * Checks how settings blocks are kept in one database file: defaults, exact sizes, checksums, and
 * what happens when the file is damaged, refused by the system or cannot be replaced. A run opens
 * the preferences, reads the platform blocks into global state, changes and writes them, and
 * closes, which leaves them on disk. Tests prepare files directly, then compare the global state,
 * the bytes on disk, the text on stderr and the notices kept for the window.
 */
#include "platform/qx_prefs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/qx_bytes.h"
#include "platform/qx_database_fixture.h"
#include "base/qx_status.h"
#include "tests/host/host_without_rights.h"
#include "tools/lib/resbuild.h"

namespace {

constexpr u32 kCreator = QXFourCC("QxGD");
// The two bytes are the ASCII letters p and r: block kId with flag 1 is stored as type prSA,
// resource id 0.
constexpr u16 kId = 0x7072;

// Adds the path of the settings file and a way to prepare its contents without going through the
// preferences code under test.
class PrefsTest : public QXStorageTest {
 protected:
  std::string settingsFile() const { return save + "/Glimmer-Settings.pdb"; }

  // A settings database holding the given blocks, written as another program would.
  void writeSettings(const std::vector<QXResBuildResource>& blocks) {
    QXResDatabaseBuilder db("Glimmer-Settings", QX_TYPE_PREF, kCreator);
    for (const auto& b : blocks) db.add(b.type, b.id, b.data);
    ASSERT_TRUE(db.write(settingsFile()));
  }
};

TEST_F(PrefsTest, FreshDeviceGetsDefaultsAndBothBlocksAtShutDown) {
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  // Opening alone creates the file, but at 80 bytes it cannot hold the 200 byte platform block
  // yet.
  EXPECT_EQ(readFile(settingsFile()).size(), 80u);
  ASSERT_EQ(QXReadPlatformPrefs(), QX_OK);
  const QXPlatformState& state = QXGetPlatformState();
  EXPECT_EQ(state.timerValue, 10);
  EXPECT_EQ(state.frameInterval, -1);
  EXPECT_EQ(state.currentRequest, 512u);
  EXPECT_EQ(state.pendingRequest, 512u);
  // The defaults equal a freshly constructed block except for soundMode 3. Both are compared in
  // encoded form, so padding inside the struct cannot matter.
  QXPlatformPrefs zero;
  zero.soundMode = 3;
  u8 expected[QX_PLATFORM_PREFS_SIZE], actual[QX_PLATFORM_PREFS_SIZE];
  QXEncodePlatformPrefs(zero, expected);
  QXEncodePlatformPrefs(QXGetPlatformPrefs(), actual);
  EXPECT_EQ(std::memcmp(expected, actual, sizeof expected), 0);

  QXGetPlatformPrefs().firstRunDone = 1;
  QXGetPlatformPrefs().orientation = 2;
  ASSERT_EQ(QXWritePlatformPrefs(), QX_OK);
  ASSERT_EQ(QXClosePreferences(), QX_OK);
  EXPECT_EQ(QXGetSettingsDatabase(), nullptr);

  // The file is read through the database class itself, so the sizes and offsets are checked apart
  // from the decoder: soundMode at 152, firstRunDone at 172, orientation at 196.
  CQXResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(u"Glimmer-Settings", kCreator, QX_TYPE_PREF, 1, 0), QX_OK);
  EXPECT_EQ(db.getResourceSize(QXFourCC("QXUN"), 0), 12u);
  ASSERT_EQ(db.getResourceSize(QXFourCC("QXSA"), 0), 200u);
  const u8* prefs = db.getResource(QXFourCC("QXSA"), 0);
  EXPECT_EQ(QXLoadU32le(prefs + 152), 3u);
  EXPECT_EQ(prefs[172], 1);
  EXPECT_EQ(QXLoadU32le(prefs + 196), 2u);
  // The frame interval of -1 is stored in 16 bits, hence 0xFFFF.
  EXPECT_EQ(QXLoadU16le(db.getResource(QXFourCC("QXUN"), 0) + 2), 0xFFFF);
  db.close();

  // The next start reads them back.
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  // Clears the values left in memory; otherwise the checks below would pass without anything being
  // read.
  QXGetPlatformPrefs() = QXPlatformPrefs{};
  QXReadPlatformPrefs();
  EXPECT_EQ(QXGetPlatformPrefs().firstRunDone, 1);
  EXPECT_EQ(QXGetPlatformPrefs().orientation, 2u);
}

TEST_F(PrefsTest, SavedBlockOfAnotherSizeIsIgnored) {
  // Only exactly 200 bytes are accepted, neither one less nor one more. The state block beside it
  // is judged separately, so its timer value of 33 is taken in all three rounds.
  for (size_t size : {199u, 201u, 200u}) {
    SCOPED_TRACE(size);
    std::vector<u8> block(size, 0);
    block[172] = 1;
    QXStoreU32le(block.data() + 152, 7);
    std::vector<u8> state(12, 0);
    QXStoreU16le(state.data(), 33);
    writeSettings({{QXFourCC("QXSA"), 0, block}, {QXFourCC("QXUN"), 0, state}});
    ASSERT_EQ(QXOpenPreferences(), QX_OK);
    QXReadPlatformPrefs();
    EXPECT_EQ(QXGetPlatformPrefs().soundMode, size == 200 ? 7u : 3u);
    EXPECT_EQ(QXGetPlatformPrefs().firstRunDone, size == 200 ? 1 : 0);
    EXPECT_EQ(QXGetPlatformState().timerValue, 33);
    QXClosePreferences();
  }
}

TEST_F(PrefsTest, BlocksAreReplacedReadExactlyAndChecked) {
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  EXPECT_EQ(QXWritePreferences(kId, 1, "0123456789", 10), QX_OK);
  // A second write to the same block replaces the first, so the size stays 10 instead of growing
  // to 20.
  EXPECT_EQ(QXWritePreferences(kId, 1, "abcdefghij", 10), QX_OK);
  EXPECT_EQ(QXGetSettingsDatabase()->database()->getResourceSize(QXFourCC("prSA"), 0), 10u);
  // Flag 0 names a separate block under the same id, which has not been written.
  EXPECT_EQ(QXGetPreferenceSize(kId, 0), 0u);
  u8 buffer[12];
  std::memset(buffer, 0xEE, sizeof buffer);
  // Asking for 12 bytes of a 10 byte block fails as a whole; the buffer keeps its 0xEE and gets no
  // partial data.
  EXPECT_EQ(QXReadPreferences(kId, 1, buffer, 12, 0), QX_ERR_GENERAL);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(QXReadPreferences(kId, 1, buffer, 10, 0), QX_OK);
  EXPECT_EQ(std::memcmp(buffer, "abcdefghij", 10), 0);

  u8 block[8] = {0, 0, 0, 0, 1, 2, 3, 4};
  // The checksum is put into the first four bytes of the caller's own block, so those bytes must
  // be left free for it.
  ASSERT_EQ(QXWritePreferencesChecked(kId, 0, block, sizeof block, 1), QX_OK);
  EXPECT_EQ(QXLoadU32le(block), QXComputePrefsChecksum(block, sizeof block));
  EXPECT_NE(QXLoadU32le(block), 0u);
  EXPECT_EQ(QXReadPreferences(kId, 0, buffer, 8, 1), QX_OK);
  // Byte 4 is payload and byte 0 belongs to the stored checksum; damage to either fails a checked
  // read, while a read with the last argument 0 does not look.
  for (size_t at : {4u, 0u}) {
    SCOPED_TRACE(at);
    u8 damaged[8];
    std::memcpy(damaged, block, 8);
    damaged[at] ^= 0x10;
    ASSERT_EQ(QXWritePreferences(kId, 0, damaged, 8), QX_OK);
    EXPECT_EQ(QXReadPreferences(kId, 0, buffer, 8, 1), QX_ERR_GENERAL);
    EXPECT_EQ(QXReadPreferences(kId, 0, buffer, 8, 0), QX_OK);
  }
  // The checksum's constants are fixed: stored files stay readable across builds.
  EXPECT_EQ(QXComputePrefsChecksum(block, 4), QXComputePrefsChecksum(block, 0));
  EXPECT_EQ(QXComputePrefsChecksum(block, 8), 0x0BFD89C8u);
}

// A damaged file is moved aside whole; the run starts from the defaults and saves again, and says so once.
TEST_F(PrefsTest, DamagedSettingsFileIsMovedAsideAndTheRunSavesAgain) {
  for (const std::vector<u8>& damaged : {std::vector<u8>{'G', 'a', 'r', 'b', 'a', 'g', 'e'}, std::vector<u8>{}}) {
    writeFile(settingsFile(), damaged);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(QXOpenPreferences(), QX_OK);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("was damaged; it is kept as " + settingsFile() + ".damaged"), std::string::npos) << said;
    // The first and the last match are the same, so exactly one message was printed.
    EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:"));
    EXPECT_EQ(readFile(settingsFile() + ".damaged"), damaged);
    QXReadPlatformPrefs();
    EXPECT_EQ(QXGetPlatformPrefs().soundMode, 3u);
    // Writing after the damage shows that the run got a working database and not just default
    // values in memory.
    ASSERT_EQ(QXWritePreferences(kId, 1, "kept", 4), QX_OK);
    QXClosePreferences();
    ASSERT_EQ(QXOpenPreferences(), QX_OK);
    u8 buffer[4];
    EXPECT_EQ(QXReadPreferences(kId, 1, buffer, 4, 0), QX_OK);
    EXPECT_EQ(std::memcmp(buffer, "kept", 4), 0);
    QXClosePreferences();
    // Frees the name, so that the next round's copy is again called .damaged without a number.
    std::filesystem::remove(settingsFile() + ".damaged");
  }
  // A second damaged file does not replace the first one kept.
  for (u8 mark : {u8{'x'}, u8{'y'}}) {
    writeFile(settingsFile(), {mark});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(QXOpenPreferences(), QX_OK);
    ::testing::internal::GetCapturedStderr();
    QXClosePreferences();
  }
  EXPECT_EQ(readFile(settingsFile() + ".damaged"), std::vector<u8>{'x'});
  EXPECT_EQ(readFile(settingsFile() + ".damaged-2"), std::vector<u8>{'y'});
}

TEST_F(PrefsTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  ASSERT_EQ(QXWritePreferences(kId, 1, "old!", 4), QX_OK);
  // Puts the old block on disk, so that there is a stored file to compare with after the failure.
  ASSERT_EQ(QXSavePreferences(), QX_OK);
  const std::vector<u8> before = readFile(settingsFile());
  ASSERT_EQ(QXWritePreferences(kId, 1, "new!", 4), QX_OK);
  HostFilesFailNextReplace(2);
  ::testing::internal::CaptureStderr();
  // Neither this save nor the one at closing may disturb the stored file, which must still hold
  // the old block byte for byte.
  QXSavePreferences();
  QXClosePreferences();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the settings could not be saved to " + settingsFile()), std::string::npos) << said;
  EXPECT_EQ(readFile(settingsFile()), before);
}

TEST_F(PrefsTest, ASaveFolderThatIsAFileIsSaidAtTheStart) {
  std::filesystem::remove_all(save);
  std::ofstream(save) << "not a folder";
  ::testing::internal::CaptureStderr();
  EXPECT_NE(QXOpenPreferences(), QX_OK);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the save folder " + save + "/ cannot be read (Not a directory)"), std::string::npos) << said;
  EXPECT_EQ(QXSettingsRefused(), QX_SETTINGS_FOLDER_REFUSED);
  // Closing is also called after an opening that failed. The folder is then put back in place of
  // the file.
  QXClosePreferences();
  std::filesystem::remove(save);
  std::filesystem::create_directories(save);
}

// A settings file or save folder that the system will not let this user read is no damage: it is
// said with the system's reason, nothing is moved or saved over it, and the start is told why.
TEST_F(PrefsTest, SettingsTheSystemRefusesAreLeftAsTheyAreAndSaid) {
  writeSettings({{QXFourCC("QXSA"), 0, std::vector<u8>(QX_PLATFORM_PREFS_SIZE, 0)}});
  const std::vector<u8> stored = readFile(settingsFile());
  // In the first case the folder is open to everyone, so only the file's own rights stand in the
  // way and a copy or replacement beside it would be possible; the single directory entry checked
  // below shows that none was made.
  const struct {
    const char* what;
    std::filesystem::perms folder, file;
    std::string said;
    QXSettingsRefusal refusal;
  } cases[] = {
      {"the settings file", std::filesystem::perms::all, std::filesystem::perms::none,
       "the settings file " + settingsFile() + " cannot be read (Permission denied); it is left as it is",
       QX_SETTINGS_FILE_REFUSED},
      {"the save folder", std::filesystem::perms::none, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
       "the save folder " + save + "/ cannot be read (Permission denied)", QX_SETTINGS_FOLDER_REFUSED},
  };
  const HostPassableFolders passable(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::permissions(settingsFile(), c.file);
    std::filesystem::permissions(save, c.folder);
    std::string said;
    // Root is not held back by permission bits, so the calls run as another user. The lambda
    // captures nothing and hands the refusal back as text on stderr, which arrives in said.
    const HostRightsRun run = HostRunWithoutRights(
        [] {
          QXOpenPreferences();
          QXReadPlatformPrefs();
          QXWritePlatformPrefs();
          std::fprintf(stderr, "refusal %d\n", static_cast<int>(QXSettingsRefused()));
          QXClosePreferences();
        },
        said);
    // The folder comes first, since the file cannot be reached through a folder without rights.
    // Both are restored before any skip or failed assertion can leave the test.
    std::filesystem::permissions(save, std::filesystem::perms::owner_all);
    std::filesystem::permissions(settingsFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (run == HostRightsRun::CannotDrop) GTEST_SKIP() << "the tests run as root and cannot become the user nobody";
    ASSERT_EQ(run, HostRightsRun::Ran) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("refusal " + std::to_string(c.refusal)), std::string::npos) << said;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(readFile(settingsFile()), stored);
  }
}

// A value that the saved block itself shows to be wrong (out of its range, a language the game has not
// and the system did not give, a flag cleared that the values beside it show set): it is set right
// where one bit tells how, else it takes its first start's value; the rest stays, the file is kept in
// a copy, the line says what changed, and the start is told so for the window.
TEST_F(PrefsTest, ValuesTheSavedBlockShowsWrongAreSetRightAndSaid) {
  // The block before damage. Its values support each other, for example a finished first run
  // beside volumes and a language already chosen.
  QXPlatformPrefs set;
  set.soundMode = 3;
  set.firstRunDone = 1;
  set.soundInitialised = 1;
  set.musicVolume = 300;
  set.effectVolume = 400;
  set.effectsMuted = 1;
  set.languageId = 1031;
  set.orientation = 2;
  // One flipped bit can be undone: 1030 is 0x0406 and 7 is 0x0007, each one bit away from 1031,
  // 0x0407. A music volume of 0xFFFF is still at least 32767 with any single bit cleared, so it
  // falls back to 256. The last case is undamaged and must give neither a message nor a notice.
  const struct {
    const char* what;
    size_t at;
    u16 value;  // stored at `at`, one byte or two
    const char* said;
    QXPlatformPrefs expected;  // the block in force after the start
  } cases[] = {
      {"the language one bit off German", 194, 1030, "the language is set right", set},
      {"the language one bit off in its high byte", 194, 7, "the language is set right", set},
      {"the sound set-up flag cleared", 176, 0, "the sound set-up flag is set right", set},
      {"the first-run flag cleared", 172, 0, "the first-run flag is set right", set},
      {"the effects volume's top bit", 180, 400 | 0x8000, "the effects volume is set right", set},
      {"the music volume past every one bit", 178, 0xFFFF, "the music volume goes back to 256",
       [&] { QXPlatformPrefs p = set; p.musicVolume = 256; return p; }()},
      {"the effects mute", 183, 3, "the effects mute is set right", set},
      {"nothing", 0, 0, nullptr, set},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> block(QX_PLATFORM_PREFS_SIZE);
    QXEncodePlatformPrefs(set, block.data());
    // These three fields are single bytes; a 16-bit store would overwrite the byte after them too.
    if (c.said && (c.at == 172 || c.at == 176 || c.at == 183)) block[c.at] = static_cast<u8>(c.value);
    else if (c.said) QXStoreU16le(block.data() + c.at, c.value);
    std::vector<u8> state(QX_PLATFORM_STATE_SIZE);
    QXEncodePlatformState({10, -1, 512, 512}, state.data());
    writeSettings({{QXFourCC("QXSA"), 0, block}, {QXFourCC("QXUN"), 0, state}});
    const std::vector<u8> stored = readFile(settingsFile());
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(QXOpenPreferences(), QX_OK);
    QXReadPlatformPrefs();
    const std::string said = ::testing::internal::GetCapturedStderr();
    u8 expected[QX_PLATFORM_PREFS_SIZE], actual[QX_PLATFORM_PREFS_SIZE];
    QXEncodePlatformPrefs(c.expected, expected);
    QXEncodePlatformPrefs(QXGetPlatformPrefs(), actual);
    EXPECT_EQ(std::memcmp(expected, actual, sizeof expected), 0);
    if (c.said) {
      EXPECT_NE(said.find("the volumes, mutes and language in the settings file " + settingsFile() +
                          " was damaged; it is kept as " + settingsFile() + ".damaged; the values it holds whole stay, and " +
                          c.said),
                std::string::npos)
          << said;
      EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:")) << said;
      EXPECT_EQ(readFile(settingsFile() + ".damaged"), stored);
      EXPECT_EQ(QXSettingsNotices(), u32{QX_SETTINGS_PART_KEPT});
    } else {
      EXPECT_EQ(said, "");
      EXPECT_EQ(QXSettingsNotices(), 0u);
    }
    // Checked before closing: up to here the values are corrected in memory and the file itself is
    // not rewritten.
    EXPECT_EQ(readFile(settingsFile()), stored);
    QXClosePreferences();
    std::filesystem::remove(settingsFile() + ".damaged");
  }
}

// An entry whose id became 0xFFFF (the id no look-up by id finds) is read back by its type.
TEST_F(PrefsTest, ABlockWhoseIdBecame0xFFFFIsReadBackByItsType) {
  writeSettings({{QXFourCC("prSA"), 0xFFFF, {'k', 'e', 'p', 't'}}});
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  const std::string said = ::testing::internal::GetCapturedStderr();
  u8 buffer[4] = {};
  // The block is asked for in the usual way, as kId with flag 1, although its entry in the file
  // carries 0xFFFF.
  EXPECT_EQ(QXReadPreferences(kId, 1, buffer, 4, 0), QX_OK);
  EXPECT_EQ(std::memcmp(buffer, "kept", 4), 0);
  EXPECT_NE(said.find("the entry table in the settings file"), std::string::npos) << said;
  EXPECT_EQ(QXSettingsNotices(), u32{QX_SETTINGS_PART_KEPT});
  QXClosePreferences();
}

// What befell the file is noted for the window: moved aside whole, or no copy of it possible.
TEST_F(PrefsTest, ASettingsFileMovedAsideOrNotKeptIsNotedForTheWindow) {
  writeFile(settingsFile(), {'x'});
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  EXPECT_EQ(QXSettingsNotices(), u32{QX_SETTINGS_PUT_ASIDE});
  QXClosePreferences();
  std::vector<u8> block(QX_PLATFORM_PREFS_SIZE);
  block[194] = 7;  // a language, and no first run
  writeSettings({{QXFourCC("QXSA"), 0, block}});
  // Takes every name from .damaged to .damaged-99, number 1 being the one without a suffix, so
  // that no name is left for a copy.
  for (int n = 1; n < 100; ++n) writeFile(settingsFile() + ".damaged" + (n > 1 ? "-" + std::to_string(n) : ""), {0});
  ASSERT_EQ(QXOpenPreferences(), QX_OK);
  QXReadPlatformPrefs();
  // Only this opening's notice may show; the one for the file put aside earlier must be gone.
  EXPECT_EQ(QXSettingsNotices(), u32{QX_SETTINGS_NO_COPY});
  QXClosePreferences();
  ::testing::internal::GetCapturedStderr();
}

// Without an open database blocks cannot be read or written and have size 0, yet closing and
// saving succeed, so shutdown code may call them regardless.
TEST_F(PrefsTest, WithoutAHolderBlocksFail) {
  u8 buffer[4];
  EXPECT_EQ(QXWritePreferences(kId, 1, "x", 1), QX_ERR_GENERAL);
  EXPECT_EQ(QXReadPreferences(kId, 1, buffer, 1, 0), QX_ERR_GENERAL);
  EXPECT_EQ(QXGetPreferenceSize(kId, 1), 0u);
  EXPECT_EQ(QXClosePreferences(), QX_OK);
  EXPECT_EQ(QXSavePreferences(), QX_OK);
}

TEST(PlatformBlocks, StoredLittleEndianAtTheirOffsets) {
  // Each field has its own byte pattern, so a swapped order or width would show: 10 becomes 0A 00,
  // -1 becomes FF FF, 0x01020304 becomes 04 03 02 01 and 256 becomes 00 01 00 00.
  QXPlatformState state{10, -1, 0x01020304, 256};
  u8 s[QX_PLATFORM_STATE_SIZE];
  QXEncodePlatformState(state, s);
  const u8 expected[] = {10, 0, 0xFF, 0xFF, 4, 3, 2, 1, 0, 1, 0, 0};
  EXPECT_EQ(std::memcmp(s, expected, sizeof expected), 0);
  const QXPlatformState back = QXDecodePlatformState(s);
  EXPECT_EQ(back.frameInterval, -1);
  EXPECT_EQ(back.currentRequest, 0x01020304u);

  QXPlatformPrefs prefs;
  prefs.musicVolume = 256;
  prefs.effectsMuted = 1;
  prefs.languageId = 1031;
  u8 p[QX_PLATFORM_PREFS_SIZE];
  QXEncodePlatformPrefs(prefs, p);
  // The offsets are written out as numbers because stored files depend on them; encoding and
  // decoding with the same wrong offset would still agree.
  EXPECT_EQ(QXLoadU16le(p + 178), 256);
  EXPECT_EQ(p[183], 1);
  EXPECT_EQ(QXLoadU16le(p + 194), 1031);
  EXPECT_EQ(QXDecodePlatformPrefs(p).languageId, 1031);
}

}  // namespace
