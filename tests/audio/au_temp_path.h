// A path in the temporary folder that only this process uses: every worktree's test run shares the
// folder, and runs of the same test in parallel must not meet in it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path AuTempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
}
