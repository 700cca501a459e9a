#include "host/host_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/host_settings.h"
#include "host/host_text.h"
#include "tests/host/host_test_folder.h"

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

TEST_F(RegistryTest, DefaultFoldersFollowTheSettings) {
  HostSetSettings(HostSettings{});
  // The build's data folder, which the build makes.
  EXPECT_TRUE(std::filesystem::is_directory(HostToUtf8(HostDefaultInstallDir())));
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(HostToUtf8(HostDefaultSaveDir()), "/xdg/data/glimmerdrench");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
