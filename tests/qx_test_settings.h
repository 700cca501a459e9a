// The host settings a test or fuzz program runs with: read once from the environment, headless unless
// QX_BACKEND says otherwise, and with the files a host writes by default (registry, saves, instance
// locks, temporary files) inside the given folder of the program's own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/host_settings.h"

inline void QXLoadTestSettings(const std::filesystem::path& folder) {
  ::setenv("TMPDIR", folder.c_str(), 1);
  ::setenv("TEST_TMPDIR", folder.c_str(), 1);
  ::setenv("QX_BACKEND", "headless", 0);
  HostLoadSettings();
  HostSettings settings = HostGetSettings();
  if (settings.registryFile.empty()) settings.registryFile = (folder / "registry.txt").string();
  if (settings.saveDir.empty()) settings.saveDir = (folder / "save").string();
  if (settings.runtimeDir.empty()) settings.runtimeDir = folder.string();
  HostSetSettings(settings);
}

// A new folder under the system's temporary folder, or an empty path when none can be made.
inline std::filesystem::path QXMakeTestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qxtest-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}
