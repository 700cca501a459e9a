// The sprite-set map of the pack (game/art/sets.txt): which set holds which blob ids, which art
// descriptions fill it, which sets are loaded only by a screen, and the background pictures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/qx_types.h"
#include "tools/assetgen/assetgen_names.h"

struct ArtIdRange {
  i32 first = 0;
  i32 last = 0;
};

struct ArtSet {
  u16 id = 0;
  bool screen = false;  // loaded by one screen while it is open; else at start-up, for good
  bool fonts = false;   // a font sheet: the font pipeline writes it
  std::vector<ArtIdRange> ranges;
  std::vector<std::string> sources;  // art descriptions, relative to the map's folder
  int line = 0;

  bool holds(i32 blobId) const;
};

struct ArtPicture {
  u16 id = 0;
  std::string source;
  i32 squareX = 40;          // where the 240 x 240 screen's view starts in the 320 x 240 drawing
  std::string squareSource;  // or a drawing of its own for that screen, 240 pixels wide
  int line = 0;
};

struct ArtSetMap {
  std::string file;
  std::vector<ArtSet> sets;
  std::vector<std::vector<u16>> apart;  // groups of sets never loaded together
  std::vector<ArtPicture> pictures;
  AssetgenNames names{"SPRITE_SET_", "u16"};  // of the sets the game's code loads by name

  const ArtSet* find(u16 setId) const;
  // True when both sets can be loaded at the same time.
  bool loadedTogether(u16 a, u16 b) const;
};

// Reads and checks the map: ids in range, no set or picture twice, and no blob id in two sets that
// are loaded together (font sheets share their moved glyphs among themselves). False with
// "file:line: message".
bool ArtReadSets(const std::filesystem::path& file, ArtSetMap& map, std::string& error);
