/*
 * Feeds the settings loader through environment variables and a settings file, then checks the
 * process-wide settings and what was written to stderr. A test sets a variable, calls
 * HostLoadSettings and reads the outcome with HostGetSettings; HostSetSettings puts values in
 * directly, past the loader. Environment and settings outlive a test, so variables are unset again
 * and a copy saved at the start is put back. The README check stands apart: it compares the parsed
 * table with HostSettingRows in order.
 */
#include "host/host_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_system.h"

namespace {

// The README's table of host settings, row by row, the cells without the bars around them.
std::vector<std::vector<std::string>> ReadmeSettings() {
  std::ifstream readme(std::string(QX_TEST_SOURCE_DIR) + "/README.md");
  std::vector<std::vector<std::string>> rows;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    // A heading of this level opens or ends the section, so rows that look the same under another
    // heading are not taken.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Host settings";
    if (!inSection || line.rfind("| `QX_", 0) != 0) continue;
    std::vector<std::string> cells;
    // at stands on the space after a bar, and the next " |" ends the cell. In "| `QX_A` | 2 |" at
    // is 1 and bar 8, giving `QX_A`; then 10 and 12, giving 2; then at is 14, the line's length,
    // and the search ends.
    for (size_t at = 1, bar; (bar = line.find(" |", at)) != std::string::npos; at = bar + 2) {
      cells.push_back(line.substr(at + 1, bar - at - 1));
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST(HostSettings, TheReadmesTableIsTheSettingsRows) {
  const std::vector<std::vector<std::string>> readme = ReadmeSettings();
  // Fatal on a mismatch, because the loop below indexes the rows in the code by the README's
  // count.
  ASSERT_EQ(readme.size(), HostSettingRows().size());
  for (size_t i = 0; i < readme.size(); ++i) {
    const HostSettingRow& row = HostSettingRows()[i];
    const std::vector<std::string> expected = {std::string("`") + row.variable + "`", std::string("`") + row.key + "`",
                                               row.help, row.byDefault};
    EXPECT_EQ(readme[i], expected) << "README row " << i + 1;
  }
}

TEST(HostSettings, NumbersPastTheirRangeAreIgnoredNotWrapped) {
  // 2^32 + 3 and 2^32 + 1 would wrap to a zoom of 3 and one frame.
  ::setenv("QX_ZOOM", "4294967299", 1);
  ::setenv("QX_CLOSE_AFTER_FRAMES", "4294967297", 1);
  HostLoadSettings();
  EXPECT_EQ(HostGetSettings().zoom, 2);
  EXPECT_EQ(HostGetSettings().closeAfterFrames, 0u);
  ::setenv("QX_ZOOM", "3", 1);
  ::setenv("QX_CLOSE_AFTER_FRAMES", "100", 1);
  HostLoadSettings();
  EXPECT_EQ(HostGetSettings().zoom, 3);
  EXPECT_EQ(HostGetSettings().closeAfterFrames, 100u);
  ::unsetenv("QX_ZOOM");
  ::unsetenv("QX_CLOSE_AFTER_FRAMES");
}

TEST(HostSettings, TheLanguageIsWhatTheDeviceReports) {
  const HostSettings before = HostGetSettings();
  // A language id is a decimal number that fits 16 bits: 70000 would wrap to 4464, so it is
  // refused. Refused values leave 0, which stands for no language set, and a plain 0 means the
  // same.
  const struct {
    const char* value;
    u16 language;
  } cases[] = {{"1036", 1036}, {"3082", 3082}, {"fr", 0}, {"70000", 0}, {"0", 0}, {"-1031", 0}};
  for (const auto& c : cases) {
    ::setenv("QX_LANGUAGE", c.value, 1);
    HostLoadSettings();
    EXPECT_EQ(HostGetSettings().language, c.language) << c.value;
  }
  ::unsetenv("QX_LANGUAGE");
  // Set without a load, the language reaches GetUserDefaultLangID at once, so a change needs no
  // restart.
  HostSettings settings = before;
  settings.language = 1031;
  HostSetSettings(settings);
  EXPECT_EQ(GetUserDefaultLangID(), 1031) << "the headless device reports the setting";
  settings.language = 0;
  HostSetSettings(settings);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409) << "and English without one";
  HostSetSettings(before);
}

TEST(HostSettings, TheAudioGainIsWholeDecibelsFromNoneToForty) {
  const HostSettings before = HostGetSettings();
  // 0 is a gain in its own right, so refusal is marked with -1. The row for 41 follows the one for
  // 40 on purpose of order: a load that kept the last value would show 40 there, where the default
  // is expected.
  const struct {
    const char* value;
    int gain;
  } cases[] = {{"12", 12}, {"0", 0}, {"40", 40}, {"41", -1}, {"-6", -1}, {"loud", -1}, {"6.5", -1}};
  for (const auto& c : cases) {
    ::setenv("QX_AUDIO_GAIN", c.value, 1);
    ::testing::internal::CaptureStderr();
    HostLoadSettings();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // -1: refused, and the default stays.
    EXPECT_EQ(HostGetSettings().audioGain, c.gain >= 0 ? c.gain : HostSettings().audioGain) << c.value;
    EXPECT_EQ(said.empty(), c.gain >= 0) << said;
  }
  ::unsetenv("QX_AUDIO_GAIN");
  HostSetSettings(before);
}

// Every value a setting cannot take is said in one line that names what is used instead; spaces
// around a value do not change it.
TEST(HostSettings, AValueNotTakenIsSaidWithWhatIsUsedInstead) {
  const HostSettings before = HostGetSettings();
  const std::string folder = ::testing::TempDir();
  const struct {
    const char* variable;
    const char* value;
    const char* said;  // empty: taken, nothing said
  } cases[] = {
      {"QX_AUDIO_GAIN", " 20", ""},
      {"QX_AUDIO_GAIN", "20 ", ""},
      {"QX_AUDIO_GAIN", "loud", "audio_gain must be 0 to 40 (dB), not 'loud'; 20 is used"},
      {"QX_ZOOM", "9", "zoom must be 1 to 8, not '9'; 2 is used"},
      {"QX_ZOOM", "3 ", ""},
      {"QX_ROTATABLE", "maybe", "rotatable must be 1, yes, true, 0, no or false, not 'maybe'; no is used"},
      {"QX_ROTATABLE", "yes ", ""},
      {"QX_CLOSE_AFTER_FRAMES", "abc", "close_after_frames must be a count of frames, 0 for none, not 'abc'; 0 is used"},
      {"QX_CLOSE_AFTER_FRAMES", "-1", "not '-1'; 0 is used"},
      {"QX_BACKEND", "x11", "backend must be sdl or headless, not 'x11'; sdl is used"},
      {"QX_DEVICE", "phone", "not 'phone'; pocketpc is used"},
      {"QX_SCREEN", "big", "screen must be WIDTHxHEIGHT, not 'big'; 320x240 is used"},
      {"QX_SCREEN", " 240x320 ", ""},
      {"QX_SCREEN", "320x240x2", "not '320x240x2'; 320x240 is used"},
      {"QX_SCREEN", "320x240px", "not '320x240px'; 320x240 is used"},
      {"QX_SCREEN", "320x 240", "not '320x 240'; 320x240 is used"},
      {"QX_SCREEN", "+320x240", "not '+320x240'; 320x240 is used"},
      {"QX_SCREEN", "4294967616x240", "not '4294967616x240'; 320x240 is used"},  // 2^32 + 320
      {"QX_SCREEN", "0x240", "not '0x240'; 320x240 is used"},
      {"QX_SCREEN", "4097x240", "not '4097x240'; 320x240 is used"},
      {"QX_LANGUAGE", "fr", "not 'fr'; the system's language is used"},
      {"QX_REGISTRY", folder.c_str(), "registry must name a file, not the folder"},
      {"QX_SETTINGS", folder.c_str(), "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    ::setenv(c.variable, c.value, 1);
    ::testing::internal::CaptureStderr();
    // The variable is set for this one load and unset after it, so what is captured belongs to
    // this row alone.
    HostLoadSettings();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::unsetenv(c.variable);
    if (*c.said == 0) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      // The first newline has to be the last character. Empty output would pass here, since npos
      // equals size() - 1 for size 0, but it fails the search above.
      EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    }
  }
  ::setenv("QX_AUDIO_GAIN", " 20", 1);
  HostLoadSettings();
  EXPECT_EQ(HostGetSettings().audioGain, 20);
  ::setenv("QX_AUDIO_GAIN", "20 ", 1);
  HostLoadSettings();
  EXPECT_EQ(HostGetSettings().audioGain, 20);
  ::unsetenv("QX_AUDIO_GAIN");
  ::setenv("QX_REGISTRY", folder.c_str(), 1);
  ::testing::internal::CaptureStderr();
  HostLoadSettings();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(HostGetSettings().registryFile, "") << "the default registry file stays";
  ::unsetenv("QX_REGISTRY");

  // A line of the settings file without '=' is said with its number.
  const std::string file = folder + "/host-settings-lines.txt";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The comment counts as a line, which makes "fullscreen" the third. The good line before it must
  // still be taken, spaces around its '=' included: a bad line does not cost the rest of the file.
  std::fputs("# a comment\nzoom = 3\nfullscreen\n", f);
  std::fclose(f);
  ::setenv("QX_SETTINGS", file.c_str(), 1);
  ::testing::internal::CaptureStderr();
  HostLoadSettings();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::unsetenv("QX_SETTINGS");
  EXPECT_EQ(HostGetSettings().zoom, 3);
  EXPECT_NE(said.find("line 3 of '" + file + "' must be key=value, not 'fullscreen'"), std::string::npos) << said;
  std::remove(file.c_str());
  HostSetSettings(before);
}

TEST(HostSettings, AnEmptyFolderIsRefusedNotTakenAsTheDefault) {
  const HostSettings before = HostGetSettings();
  for (const char* variable : {"QX_SAVE_DIR", "QX_DATA_DIR", "QX_RUNTIME_DIR"}) {
    SCOPED_TRACE(variable);
    ::setenv(variable, "", 1);
    ::testing::internal::CaptureStderr();
    HostLoadSettings();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(HostGetSettings().refused);
    EXPECT_NE(said.find(std::string("(") + variable), std::string::npos) << said;
    EXPECT_NE(said.find("is set but empty"), std::string::npos) << said;
    ::unsetenv(variable);
    // The flag describes the latest load: with the variable gone it has to clear, or the next
    // variable's check would pass on a leftover.
    HostLoadSettings();
    EXPECT_FALSE(HostGetSettings().refused);
  }
  HostSetSettings(before);
}

}  // namespace
