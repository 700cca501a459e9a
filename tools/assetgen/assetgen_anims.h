// The animation table from game/data/animations.txt, one row a line in row order:
//   <row> <ANIM_NAME> <first blob> <frame time | c> <once | pingpong | loop | hold> <frame offsets>...
// (format described at the top of that file). Written for game/world as app_anim_table.inc, one
// initialiser line `{first blob, frame time, loop mode, {offsets}},` a row, and the names as
// app_anim_names.h.
#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/assetgen_names.h"

struct AssetgenAnimations {
  std::string tableText;
  AssetgenNames names{"ANIM_", "i32"};
};

// Reads the table; false with "file:line: message" on the first fault.
bool AssetgenReadAnimations(const std::filesystem::path& file, AssetgenAnimations& animations, std::string& error);
