#include "host/host_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/host_settings.h"
#include "host/host_text.h"
#include "tests/host/host_test_folder.h"
#include "tests/host/host_without_rights.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = HostTestFolder("registry").string();
    HostSettings settings = HostGetSettings();
    settings.registryFile = root + "/registry.txt";
    settings.dataDir = "/data/here";
    settings.saveDir = "/save/here";
    HostSetSettings(settings);
    std::ofstream(root + "/registry.txt") << "# a comment\n"
                                             "[SOFTWARE\\Apps\\Game]\n"
                                             "SaveDir0 = /media/card\n"
                                             "InstallDir=/opt/game\n"
                                             "[Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits]\n"
                                             "2=0x32\n";
  }

  // The value as UTF-8, or "<error N>".
  static std::string query(const QXChar* key, const QXChar* name, DWORD capacity = 256) {
    HKEY handle = nullptr;
    LONG result = RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &handle);
    if (result != ERROR_SUCCESS) return "<open " + std::to_string(result) + ">";
    QXChar value[128] = {};
    DWORD size = capacity;
    DWORD type = 0;
    result = RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) return "<error " + std::to_string(result) + ">";
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, (HostTextLength(value) + 1) * 2);
    return HostToUtf8(value);
  }

  std::string root;
};

TEST_F(RegistryTest, ValuesDefaultsAndSystemKeys) {
  struct Case {
    const QXChar* key;
    const QXChar* name;
    const char* expected;
  } cases[] = {
      {u"Software\\Apps\\Game", u"savedir0", "/media/card"},
      {u"Software\\Apps\\Game\\", u"InstallDir", "/opt/game"},
      {u"Software\\Apps\\Game", u"SaveDir", "/save/here"},
      {u"Software\\Apps\\Game", u"SaveDir1", "<error 2>"},
      {u"Software\\Apps\\Other", u"InstallDir", "/data/here"},
      {u"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits", u"2", "0x32"},
      {u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings", u"32", "<open 2>"},
      {u"System\\State\\Phone", u"Current Operator Name", "<open 2>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(HostToUtf8(c.key) + " " + HostToUtf8(c.name));
    EXPECT_EQ(query(c.key, c.name), c.expected);
  }
  EXPECT_EQ(query(u"Software\\Apps\\Game", u"SaveDir0", 8), "<error 234>");
}

// A folder the registry file names in place of the one a setting names is used, and said once a run,
// so that players saved elsewhere do not seem to vanish.
TEST_F(RegistryTest, AFolderTheFileNamesOverASettingIsSaidOnce) {
  std::ofstream(root + "/registry.txt") << "[Software\\Apps\\Game]\nSaveDir=/from/the/file\nInstallDir=/data/here\n";
  HostResetRegistry();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(query(u"Software\\Apps\\Game", u"SaveDir"), "/from/the/file");
  EXPECT_EQ(query(u"Software\\Apps\\Game", u"SaveDir"), "/from/the/file");
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string line = "the folder /from/the/file is used, as SaveDir in the registry file " + root +
                           "/registry.txt names it; QX_SAVE_DIR=/save/here is not";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find("glimmerdrench:"), said.rfind("glimmerdrench:")) << "once, and the install folder agrees";
}

// A registry file that is there but cannot be read is said once, not taken for an empty one: the
// folders it names would vanish from the search in silence.
TEST_F(RegistryTest, ARegistryFileThatCannotBeReadIsSaidOnce) {
  const HostPassableFolders passable(root);
  std::filesystem::permissions(root + "/registry.txt", std::filesystem::perms::none);
  std::string said;
  const HostRightsRun run = HostRunWithoutRights(
      [] {
        HostResetRegistry();
        std::fprintf(stderr, "%s|%s|", query(u"Software\\Apps\\Game", u"SaveDir0").c_str(),
                     query(u"Software\\Apps\\Game", u"SaveDir").c_str());
      },
      said);
  std::filesystem::permissions(root + "/registry.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  if (run == HostRightsRun::CannotDrop) GTEST_SKIP() << "the tests cannot become another user";
  ASSERT_EQ(run, HostRightsRun::Ran) << said;
  EXPECT_EQ(said, "glimmerdrench: the registry file " + root + "/registry.txt cannot be read (Permission denied); the keys "
                  "and folders it holds are left out\n<error 2>|/save/here|");

  HostSettings settings = HostGetSettings();
  settings.registryFile = root;  // a folder
  HostSetSettings(settings);
  HostResetRegistry();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(query(u"Software\\Apps\\Game", u"SaveDir0"), "<error 2>");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be read (Is a directory)"), std::string::npos);
}

// The default folders stand wherever the game is started from: an XDG variable counts only when it
// is an absolute path (the XDG rules ignore a relative one), and without HOME the password database
// names the home. What is not taken is said once a run.
TEST_F(RegistryTest, DefaultFoldersFollowTheSettingsAndNeverTheCurrentFolder) {
  HostSettings settings;
  HostSetSettings(settings);
  // The build's data folder, which the build makes.
  EXPECT_TRUE(std::filesystem::is_directory(HostToUtf8(HostDefaultInstallDir())));

  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string own = user->pw_dir;
  const std::string home = root + "/h\xc3\xb6me";  // a home whose name is not ASCII
  std::filesystem::create_directories(home + "/.config/glimmerdrench");
  std::ofstream(home + "/.config/glimmerdrench/registry.txt") << "[Software\\Apps\\Game]\nSaveDir0=/card\n";
  struct Case {
    const char* xdgData;    // null: unset
    const char* xdgConfig;  // null: unset
    const char* home;       // null: unset; "<test>": the test's own
    std::string saveDir;
    const char* card;       // SaveDir0 from the registry file under the test's home; null: another file is read
    std::vector<std::string> said;  // the lines, once each
  } cases[] = {
      {"/xdg/data", nullptr, "<test>", "/xdg/data/glimmerdrench", "/card", {}},
      {"", "", "<test>", home + "/.local/share/glimmerdrench", "/card", {}},
      {"data", "config", "<test>", home + "/.local/share/glimmerdrench", "/card",
       {"XDG_DATA_HOME=data is not an absolute path, and is ignored as the XDG rules say; " + home +
            "/.local/share is used",
        "XDG_CONFIG_HOME=config is not an absolute path, and is ignored as the XDG rules say; " + home +
            "/.config is used"}},
      {nullptr, nullptr, nullptr, own + "/.local/share/glimmerdrench", nullptr, {}},
      {nullptr, nullptr, "h\xc3\xb6me", own + "/.local/share/glimmerdrench", nullptr, {}},
  };
  const std::filesystem::path started = std::filesystem::current_path();
  const char* homeBefore = std::getenv("HOME");
  const std::string keptHome = homeBefore ? homeBefore : "";
  std::filesystem::current_path(root);  // where a relative folder would land
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveDir);
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", c.xdgData}, std::pair{"XDG_CONFIG_HOME", c.xdgConfig},
                                      std::pair{"HOME", c.home}}) {
      if (!value) ::unsetenv(name);
      else ::setenv(name, std::string(value) == "<test>" ? home.c_str() : value, 1);
    }
    HostResetRegistry();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(HostToUtf8(HostDefaultSaveDir()), c.saveDir);
    if (c.card) {
      EXPECT_EQ(query(u"Software\\Apps\\Game", u"SaveDir0"), c.card);
    }
    EXPECT_EQ(HostToUtf8(HostDefaultSaveDir()), c.saveDir);
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::string expected;
    for (const std::string& line : c.said) expected += "glimmerdrench: " + line + "\n";
    EXPECT_EQ(said, expected);
  }

  std::filesystem::current_path(started);
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) ::unsetenv(name);
  if (homeBefore) ::setenv("HOME", keptHome.c_str(), 1);
  else ::unsetenv("HOME");
}

// A user whom the password database does not know, without HOME: the folder the game started in
// stands for the home, and that is said. Only root can become such a user.
TEST_F(RegistryTest, WithoutHomeOrAPasswordEntryTheStartFolderStandsForTheHome) {
  constexpr uid_t kUnknown = 54321;
  ASSERT_EQ(getpwuid(kUnknown), nullptr);
  HostSetSettings(HostSettings{});
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(root);
  const char* homeBefore = std::getenv("HOME");
  const std::string keptHome = homeBefore ? homeBefore : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  std::string said;
  const HostPassableFolders passable(root);
  const HostRightsRun run = HostRunAs(kUnknown, [] {
    HostResetRegistry();
    std::fprintf(stderr, "%s|", HostToUtf8(HostDefaultSaveDir()).c_str());
    HostDefaultSaveDir();
  }, said);
  std::filesystem::current_path(started);
  if (homeBefore) ::setenv("HOME", keptHome.c_str(), 1);
  if (run == HostRightsRun::CannotDrop) GTEST_SKIP() << "only root can run as a user the password database does not know";
  EXPECT_EQ(run, HostRightsRun::Ran);
  EXPECT_EQ(said, "glimmerdrench: no home folder is known (HOME is not set and user 54321 has none in the password "
                  "database), so the folder the game started in, " + root + ", stands for it; set HOME, or "
                  "QX_SAVE_DIR for the saves\n" + root + "/.local/share/glimmerdrench|");
}

}  // namespace
