#include "host/host_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/host_system.h"

namespace {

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
    HostLoadSettings();
    EXPECT_FALSE(HostGetSettings().refused);
  }
  HostSetSettings(before);
}

}  // namespace
