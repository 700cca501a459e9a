// Builds one resource from a manifest block, for the tests of the structured writers.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/resbuild.h"

inline bool QXTestBuildBlock(const std::string& block, std::vector<u8>& out, std::string& error) {
  QXResDatabaseBuilder db;
  if (!QXResBuildFromManifest("database block\n" + block, ".", db, error)) return false;
  out = db.resources.at(0).data;
  return true;
}
