// What a start on missing or damaged game data says: which file, which folder and what is wrong, and a
// start that cannot go on ends with that line instead of waiting on the load screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "framework/qxf_audio.h"
#include "host/headless/headless_hooks.h"
#include "host/host_text.h"
#include "platform/qx_database.h"
#include "platform/qx_sample.h"
#include "platform/qx_sound.h"
#include "tests/game/screens/app_front_door_stand.h"
#include "tests/host/host_without_rights.h"

namespace {

class StartMessagesTest : public FrontDoorTest {
 protected:
  // A copy of the build's game data in a folder of the test's own, used as the install folder.
  std::filesystem::path CopyData() {
    const std::filesystem::path data = folder_ / "gamedata";
    std::filesystem::create_directories(data);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QX_TEST_BINARY_DIR) / "data")) {
      std::filesystem::copy_file(entry.path(), data / entry.path().filename());
    }
    Settings().dataDir = data.string();
    return data;
  }


  // Starts; answers WinMain's code (0 when the program runs) and what stderr heard.
  int StartAndListen(std::string& said) {
    ::testing::internal::CaptureStderr();
    const int code = Start();
    if (code == 0) RunFor(300);
    said = ::testing::internal::GetCapturedStderr();
    return code;
  }

  // The name of the settings file among the saved files; empty without one.
  static std::string SettingsFileName(const std::map<std::string, std::vector<u8>>& files) {
    for (const auto& [name, bytes] : files) {
      if (name.find("-Settings.pdb") != std::string::npos) return name;
    }
    return {};
  }

  // The test's folder open to the user without rights, and without the lock the start before made.
  void OpenTheFolderToEveryone() {
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().extension() == ".lock") std::filesystem::remove(entry.path());
    }
  }
};

TEST_F(StartMessagesTest, AMissingMainDatabaseIsNamedByItsFileName) {
  const std::filesystem::path data = CopyData();
  std::filesystem::remove(data / "Glimmerdrench.pdb");
  std::string said;
  EXPECT_NE(StartAndListen(said), 0);
  EXPECT_NE(said.find("the game data Glimmerdrench.pdb is missing or is not game data; it was looked for in"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(data.string() + " (InstallDir)"), std::string::npos) << said;
}

TEST_F(StartMessagesTest, AMainDatabaseCutShortEndsTheStartWithALine) {
  const std::filesystem::path data = CopyData();
  std::vector<u8> main = ReadFile(data / "Glimmerdrench.pdb");
  ASSERT_GT(QXLoadU16be(&main[76]), 14);
  QXStoreU16be(&main[76], 14);
  WriteFile(data / "Glimmerdrench.pdb", main);
  std::string said;
  EXPECT_NE(StartAndListen(said), 0) << "not a load screen for good";
  EXPECT_NE(said.find("the game data Glimmerdrench.pdb is damaged"), std::string::npos) << said;
  EXPECT_NE(said.find(data.string() + " (InstallDir)"), std::string::npos) << said;
}

TEST_F(StartMessagesTest, MissingMusicAndSoundEffectsAreSaidAndTheGamePlaysOn) {
  const std::filesystem::path data = CopyData();
  std::filesystem::remove(data / "glimmerdrenchmaxima-music.it");
  std::filesystem::remove(data / "Glimmerdrench-Sound.pdb");
  std::string said;
  ASSERT_EQ(StartAndListen(said), 0);
  EXPECT_NE(said.find("the music " + data.string() + "/glimmerdrenchmaxima-music.it is missing or damaged"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(data.string() + "/Glimmerdrench-Sound.pdb is missing or damaged"), std::string::npos) << said;
}

TEST_F(StartMessagesTest, DamagedSoundEffectsAreNamedAndTheGamePlaysOnWithoutThem) {
  const std::filesystem::path data = CopyData();
  std::vector<u8> sound = ReadFile(data / "Glimmerdrench-Sound.pdb");
  for (const u16 id : {4003, 4017}) {
    const Span wave = ResourceSpan(sound, QX_TYPE_WAVE, id);
    ASSERT_GT(wave.end, wave.at + 36) << id;
    // The format chunk: no rate, no sample size.
    std::fill(sound.begin() + static_cast<long>(wave.at + 16), sound.begin() + static_cast<long>(wave.at + 36), 0);
  }
  WriteFile(data / "Glimmerdrench-Sound.pdb", sound);
  std::string said;
  ASSERT_EQ(StartAndListen(said), 0);
  EXPECT_NE(said.find("the sound effects 4003, 4017 in the game data " + data.string() +
                      "/Glimmerdrench-Sound.pdb are damaged; the game plays without them"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:")) << said;
  QXSample** samples = QXGetSampleTable();
  ASSERT_NE(samples, nullptr);
  EXPECT_EQ(samples[3], nullptr);
  EXPECT_EQ(samples[17], nullptr);
  EXPECT_NE(samples[4], nullptr);
  App()->getAudio()->playSound(4003, 8, 0, 64, 30);
  RunFor(300);
}

}  // namespace

namespace {

// The pictures' pack missing or damaged in each way a copy, a disk or another program may leave it: the
// start ends, and says which file, where and what is wrong, on stderr and in the message box the desktop
// shows, instead of a window with nothing in it.
TEST_F(StartMessagesTest, AMissingOrDamagedPicturePackEndsTheStartAndIsNamed) {
  const std::filesystem::path data = CopyData();
  const std::vector<u8> art = ReadFile(data / "Glimmerdrench-Art.pdb");
  const u16 count = QXLoadU16be(&art[76]);
  ASSERT_GT(count, 41u);
  using Edit = std::function<void(std::vector<u8>&)>;
  struct Case {
    const char* what;
    Edit edit;  // none: the file is taken away
    const char* said;
  } cases[] = {
      {"missing", nullptr, "the game data Glimmerdrench-Art.pdb is missing"},
      {"empty", [](std::vector<u8>& f) { f.clear(); }, "the game data Glimmerdrench-Art.pdb is missing"},
      {"only a header", [](std::vector<u8>& f) { f.resize(QX_DATABASE_HEADER_SIZE); }, "Glimmerdrench-Art.pdb is damaged"},
      {"cut at a tenth", [](std::vector<u8>& f) { f.resize(f.size() / 10); }, "Glimmerdrench-Art.pdb is damaged"},
      {"cut at half", [](std::vector<u8>& f) { f.resize(f.size() / 2); }, "Glimmerdrench-Art.pdb is damaged"},
      {"cut at nine tenths", [](std::vector<u8>& f) { f.resize(f.size() / 10 * 9); }, "Glimmerdrench-Art.pdb is damaged"},
      {"count 0", [](std::vector<u8>& f) { QXStoreU16be(&f[76], 0); }, "Glimmerdrench-Art.pdb is damaged"},
      {"count one short", [count](std::vector<u8>& f) { QXStoreU16be(&f[76], static_cast<u16>(count - 1)); },
       "Glimmerdrench-Art.pdb is damaged"},
      {"count one more", [count](std::vector<u8>& f) { QXStoreU16be(&f[76], static_cast<u16>(count + 1)); },
       "Glimmerdrench-Art.pdb is damaged"},
      {"count 65535", [](std::vector<u8>& f) { QXStoreU16be(&f[76], 0xFFFF); }, "Glimmerdrench-Art.pdb is damaged"},
      {"first offset 0", [](std::vector<u8>& f) { QXStoreU32be(&f[84], 0); }, "Glimmerdrench-Art.pdb is damaged"},
      {"an offset past the end", [](std::vector<u8>& f) { QXStoreU32be(&f[84 + 10 * 40], 0x7FFFFFFF); },
       "Glimmerdrench-Art.pdb is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(data / "Glimmerdrench-Art.pdb");
    if (c.edit) {
      std::vector<u8> damaged = art;
      c.edit(damaged);
      WriteFile(data / "Glimmerdrench-Art.pdb", damaged);
    }
    std::string said;
    EXPECT_NE(StartAndListen(said), 0) << "a window with nothing in it";
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find(data.string() + " (InstallDir)"), std::string::npos) << said;
    const std::vector<HostShownMessageBox>& boxes = HostHeadlessMessageBoxes();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const HostShownMessageBox& box) {
      return HostToUtf8(box.text).find(c.said) != std::string::npos;
    })) << "the desktop's message box";
  }
  // A folder in the file's place.
  std::filesystem::remove(data / "Glimmerdrench-Art.pdb");
  std::filesystem::create_directory(data / "Glimmerdrench-Art.pdb");
  std::string said;
  EXPECT_NE(StartAndListen(said), 0);
  EXPECT_NE(said.find("the game data Glimmerdrench-Art.pdb is missing"), std::string::npos) << said;
}

}  // namespace

namespace {

// Settings the system will not let this user read: a settings file, or the save folder itself. The
// start says so in the window as well as on stderr, and moves or saves nothing.
TEST_F(StartMessagesTest, SettingsTheSystemRefusesAreToldInTheWindow) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Ann");
  ASSERT_EQ(Stop(), 0);
  const std::map<std::string, std::vector<u8>> files = SavedFiles();
  const std::string settings = SettingsFileName(files);
  ASSERT_FALSE(settings.empty());
  // The user without rights may pass the sandbox and the folders above it, and use the sandbox's own.
  const HostPassableFolders passable(folder_.parent_path());
  OpenTheFolderToEveryone();
  const struct {
    const char* what;
    std::filesystem::perms folder, file;
    const char* told;
    std::string said;
  } cases[] = {
      {"the settings file", std::filesystem::perms::all, std::filesystem::perms::none, "The settings file could not be read.",
       "cannot be read (Permission denied); it is left as it is"},
      {"the save folder", std::filesystem::perms::none, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
       "The save folder could not be read.", "the save folder " + SaveFolder().string() + "/ cannot be read (Permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutSavedFiles(files);
    std::filesystem::permissions(SaveFolder() / settings, c.file);
    std::filesystem::permissions(SaveFolder(), c.folder);
    std::string said;
    const HostRightsRun run = HostRunWithoutRights(
        [this] {
          if (Start() != 0) return;
          for (const u16 text : App()->pendingNotices()) std::fprintf(stderr, "told %u\n", text);
          if (CQXFForm* alert = FindForm(APP_ALERT_MESSAGE)) {
            const QXChar* text = alert->getGadgetText(20);
            std::fprintf(stderr, "told '%s'\n", text ? HostToUtf8(text).c_str() : "");
          }
        },
        said);
    std::filesystem::permissions(SaveFolder(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(SaveFolder() / settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (run == HostRightsRun::CannotDrop) GTEST_SKIP() << "the tests run as root and cannot become the user nobody";
    EXPECT_EQ(run, HostRightsRun::Ran) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find(std::string("told '") + c.told), std::string::npos) << said;
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(SavedFiles(), files);
  }
}

}  // namespace

namespace {

// A save folder this user may read but not write: no settings file can be made, and the window says
// this run saves no settings. The current player whose file the system would not let this user read
// stays the current one, and is again once the rights are back.
TEST_F(StartMessagesTest, WhatTheSystemRefusesLeavesTheSettingsAndThePlayerAsTheyWere) {
  ASSERT_EQ(Start(), 0);
  CreatePlayer(u"Ann");
  ASSERT_EQ(Stop(), 0);
  std::map<std::string, std::vector<u8>> files = SavedFiles();
  const std::string settings = SettingsFileName(files);
  ASSERT_FALSE(settings.empty());
  const HostPassableFolders passable(folder_.parent_path());
  OpenTheFolderToEveryone();
  const auto tell = [this] {
    if (Start() != 0) return;
    for (const u16 text : App()->pendingNotices()) std::fprintf(stderr, "told %u\n", text);
    if (CQXFForm* alert = FindForm(APP_ALERT_MESSAGE)) {
      const QXChar* text = alert->getGadgetText(20);
      std::fprintf(stderr, "told '%s'\n", text ? HostToUtf8(text).c_str() : "");
    }
    RunFor(100);
    Stop();
  };

  std::map<std::string, std::vector<u8>> without = files;
  without.erase(settings);
  PutSavedFiles(without);
  // Readable and passable, but writable by no one: the user without rights is another user under root
  // and the tests' own user otherwise.
  std::filesystem::permissions(SaveFolder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  std::string said;
  HostRightsRun run = HostRunWithoutRights(tell, said);
  std::filesystem::permissions(SaveFolder(), std::filesystem::perms::owner_all);
  if (run == HostRightsRun::CannotDrop) GTEST_SKIP() << "the tests run as root and cannot become the user nobody";
  EXPECT_EQ(run, HostRightsRun::Ran) << said;
  EXPECT_NE(said.find("the settings file cannot be made at"), std::string::npos) << said;
  EXPECT_NE(said.find("told 'The settings file could not be made, so the settings are not saved this time.'"),
            std::string::npos)
      << said;
  EXPECT_EQ(SavedFiles(), without);

  PutSavedFiles(files);
  std::filesystem::permissions(SaveFolder(), std::filesystem::perms::all);
  std::filesystem::permissions(SaveFolder() / settings, std::filesystem::perms::all);
  std::filesystem::permissions(SaveFolder() / "Ann-GMUser.pdb", std::filesystem::perms::none);
  run = HostRunWithoutRights(tell, said);
  std::filesystem::permissions(SaveFolder(), std::filesystem::perms::owner_all);
  std::filesystem::permissions(SaveFolder() / "Ann-GMUser.pdb", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(run, HostRightsRun::Ran) << said;
  EXPECT_NE(said.find("Ann-GMUser.pdb cannot be read (Permission denied)"), std::string::npos) << said;
  ASSERT_EQ(Start(), 0);
  RunFor(100);
  ASSERT_GE(Prefs().getCurrentUser(), 0);
  EXPECT_EQ(QXString(Prefs().userName(Prefs().getCurrentUser())), u"Ann");
  ASSERT_NE(User(), nullptr);
  EXPECT_EQ(QXString(User()->profile().name()), u"Ann");
}

}  // namespace
