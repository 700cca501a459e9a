#include "host/host_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/host_settings.h"

namespace {

TEST(HostInstance, OneHolderAtATimeFoundThroughItsProcessId) {
  EXPECT_EQ(HostFindRunningInstance(u"InstanceTest", u"Title / with: odd characters"), 0);
  {
    HostInstanceLock first, second;
    ASSERT_TRUE(first.acquire(u"InstanceTest", u"Title / with: odd characters"));
    EXPECT_FALSE(second.acquire(u"InstanceTest", u"Title / with: odd characters"));
    EXPECT_TRUE(second.acquire(u"InstanceTest", u"Another title"));
    EXPECT_EQ(HostFindRunningInstance(u"InstanceTest", u"Title / with: odd characters"), getpid());
    HostRaiseRunningInstance(getpid());  // never signals itself
    EXPECT_EQ(HostRaiseRequests(), 1u);
  }
  EXPECT_EQ(HostFindRunningInstance(u"InstanceTest", u"Title / with: odd characters"), 0);
}

// A lock folder that cannot hold the lock is said: without it two starts would save over each other.
TEST(HostInstance, ALockThatCannotBeMadeIsSaid) {
  const HostSettings before = HostGetSettings();
  HostSettings settings = before;
  settings.runtimeDir = "/nonexistent/lock/folder";
  HostSetSettings(settings);
  HostInstanceLock lock;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(lock.acquire(u"InstanceTest", u"Title"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no lock against a second start can be made at /nonexistent/lock/folder/InstanceTest-Title.lock "
                      "(No such file or directory)"),
            std::string::npos)
      << said;
  HostSetSettings(before);
}

}  // namespace
