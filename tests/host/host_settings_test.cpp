#include "host/host_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(HostSettings, AnEmptySaveFolderIsRefusedNotTakenAsTheDefault) {
  ::setenv("QX_SAVE_DIR", "", 1);
  ::testing::internal::CaptureStderr();
  HostLoadSettings();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(HostGetSettings().refused);
  EXPECT_NE(said.find("the save folder (QX_SAVE_DIR, save_dir) is set but empty"), std::string::npos) << said;
  ::unsetenv("QX_SAVE_DIR");
  HostLoadSettings();
  EXPECT_FALSE(HostGetSettings().refused);
}

}  // namespace
