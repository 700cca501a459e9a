// What a start on missing or damaged game data says: which file, which folder and what is wrong, and a
// start that cannot go on ends with that line instead of waiting on the load screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/qx_bytes.h"
#include "framework/qxf_audio.h"
#include "platform/qx_sample.h"
#include "platform/qx_sound.h"
#include "tests/game/screens/app_front_door_stand.h"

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
};

TEST_F(StartMessagesTest, AMissingMainDatabaseIsNamedForWhatItHolds) {
  const std::filesystem::path data = CopyData();
  std::filesystem::remove(data / "Glimmerdrench.pdb");
  std::string said;
  EXPECT_NE(StartAndListen(said), 0);
  EXPECT_NE(said.find("the game data with the screen modes is missing or damaged: only Glimmerdrench-Art.pdb, "
                      "Glimmerdrench-Sound.pdb were found, in"),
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
  EXPECT_NE(said.find("lacks what the game needs to start"), std::string::npos) << said;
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
