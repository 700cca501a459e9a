// Makes the game's asset pack:  assetgen <game source folder> <data folder> <generated folder>
// Prints each database's size; a fault in a source prints its file and line and fails.
#include <chrono>
#include <cstdio>

#include "tools/assetgen/assetgen_pack.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: assetgen <game source folder> <data folder> <generated folder>\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  AssetgenResult result;
  std::string error;
  if (!AssetgenBuildPack(argv[1], argv[2], argv[3], result, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  for (const auto& db : result.databases) {
    std::printf("assetgen: %-36s %6zu resources %9zu bytes\n", db.file.c_str(), db.resources, db.bytes);
  }
  std::printf("assetgen: %zu free layout entries used, pack made in %lld ms\n", result.layout.freeEntries().size(),
              static_cast<long long>(ms));
  return 0;
}
