// A sandbox for storage tests: a temporary folder holding the registry file, the "SaveDir" and
// "InstallDir" folders and the current folder, with the shell's registry key, title and creator set.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/qx_types.h"
#include "host/host_files.h"
#include "host/host_settings.h"
#include "host/host_text.h"
#include "platform/qx_prefs.h"
#include "platform/qx_resource.h"
#include "platform/qx_shell.h"
#include "tests/host/host_test_folder.h"

// Tests derive from this to work on real files. Paths, registry key and creator are set in global
// state before the test body runs.
class QXStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = HostTestFolder("storage").string();
    save = root + "/save";
    install = root + "/install";
    current = root + "/current";
    for (const auto& dir : {save, install, current}) std::filesystem::create_directories(dir);
    // Has to be read before the switch below, because TearDown returns to it.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(current);
    // Starts from the present settings, so that the three paths are the only ones changed.
    HostSettings settings = HostGetSettings();
    settings.registryFile = root + "/registry.txt";
    settings.dataDir = install;
    settings.saveDir = save;
    HostSetSettings(settings);
    writeRegistry("");
    copyText(QXGetShellState().keyTextA, u"Software\\Tests\\Glimmer");
    copyText(QXGetShellState().title, u"Glimmer");
    QXGetAppInfo().creator = QXFourCC("QxGD");
  }

  void TearDown() override { std::filesystem::current_path(previous); }

  // The test key's values besides SaveDir and InstallDir, as "Name=value" lines.
  void writeRegistry(const std::string& extra) {
    // Rewrites the whole file, so values from an earlier call are dropped unless passed again. The
    // temporary stream closes at the end of the statement, leaving the file complete for the next
    // reader.
    std::ofstream(root + "/registry.txt") << "[Software\\Tests\\Glimmer]\nSaveDir=" << save << "\nInstallDir=" << install
                                          << "\n" << extra;
  }

  // The target needs room for the text and its closing zero.
  static void copyText(QXChar* out, const QXString& text) {
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
  }

  // A missing file gives an empty vector, the same as an empty file.
  static std::vector<u8> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void writeFile(const std::string& path, const std::vector<u8>& bytes) {
    // Binary mode keeps newline bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::string root, save, install, current;
  std::filesystem::path previous;
};
