#include "host/host_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host_settings.h"
#include "host/host_window.h"
#include "tests/host/host_test_folder.h"
#include "tests/host/host_without_rights.h"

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

// Two starts at once: the first to find no running instance holds the lock from then on, so the second
// finds it even before its window is made, and its window then takes that lock.
TEST(HostInstance, AStartThatFindsNoneHoldsTheLockUntilItsWindowTakesIt) {
  const HostSettings before = HostGetSettings();
  HostSettings settings = before;
  settings.runtimeDir = HostTestFolder("instance_claim").string();
  HostSetSettings(settings);
  const int self = static_cast<int>(getpid());
  // What a second start, another process of the same user, finds.
  const auto secondStartFinds = [] {
    std::string said;
    HostRunAs(getuid(), [] { std::fprintf(stderr, "%d", HostFindRunningInstance(u"InstanceTest", u"Race")); }, said);
    return said;
  };
  EXPECT_EQ(FindWindow(u"InstanceTest", u"Race"), nullptr);
  EXPECT_EQ(secondStartFinds(), std::to_string(self));
  {
    HostInstanceLock window, another;
    EXPECT_TRUE(window.acquire(u"InstanceTest", u"Race"));
    EXPECT_FALSE(another.acquire(u"InstanceTest", u"Race"));
    EXPECT_EQ(secondStartFinds(), std::to_string(self));
  }
  EXPECT_EQ(secondStartFinds(), "0");
  HostSetSettings(before);
}

// The lock is cut to the process id: a link in its place is not followed onto another file.
TEST(HostInstance, ALinkInPlaceOfTheLockIsNotFollowed) {
  const HostSettings before = HostGetSettings();
  HostSettings settings = before;
  const std::filesystem::path folder = HostTestFolder("instance_link");
  settings.runtimeDir = folder.string();
  HostSetSettings(settings);
  std::ofstream(folder / "Ann-GMUser.pdb") << "progress";
  std::filesystem::create_symlink(folder / "Ann-GMUser.pdb", folder / "InstanceTest-Title.lock");
  HostInstanceLock lock;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(lock.acquire(u"InstanceTest", u"Title"));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no lock against a second start can be made"), std::string::npos);
  std::stringstream kept;
  kept << std::ifstream(folder / "Ann-GMUser.pdb").rdbuf();
  EXPECT_EQ(kept.str(), "progress");
  HostSetSettings(before);
}

// Without a runtime folder the locks lie in /tmp, every user's side by side: another user's lock of
// the same game neither stops this user's nor is taken for it.
TEST(HostInstance, WithoutARuntimeFolderEachUserHasALockOfHisOwn) {
  const HostSettings before = HostGetSettings();
  HostSettings settings = before;
  settings.runtimeDir.clear();
  HostSetSettings(settings);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keptRuntime = runtime ? runtime : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string title = "Shared " + std::to_string(getpid());
  const QXString wide(title.begin(), title.end());
  // Another user's lock under the name a lock without the user's id would have.
  const std::string others = "/tmp/InstanceTest-Shared_" + std::to_string(getpid()) + ".lock";
  std::ofstream(others) << "1\n";
  ::chmod(others.c_str(), 0600);
  constexpr uid_t kOther = 65534;
  std::string said;
  const HostRightsRun run = HostRunAs(
      kOther,
      [&] {
        HostInstanceLock lock;
        std::fprintf(stderr, "%s", lock.acquire(u"InstanceTest", wide) ? "taken" : "refused");
      },
      said);
  std::filesystem::remove(others);
  std::filesystem::remove("/tmp/InstanceTest-Shared_" + std::to_string(getpid()) + "-" + std::to_string(kOther) + ".lock");
  if (runtime) ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
  HostSetSettings(before);
  if (run == HostRightsRun::CannotDrop) GTEST_SKIP() << "only root can take a lock as another user";
  EXPECT_EQ(run, HostRightsRun::Ran);
  EXPECT_EQ(said, "taken");
}

}  // namespace
