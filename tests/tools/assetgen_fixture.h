// A temporary folder of pipeline sources for the assetgen tests, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class AssetgenFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_assetgen_XXXXXX";
    // mkdtemp writes the folder's name into the pattern itself, so the pattern has to be a
    // writable array.
    dir = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Makes missing parent folders and replaces an older file of that name, so a test can loop over
  // versions of one source. The stream closes within its statement, before the path is returned.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir;
};
