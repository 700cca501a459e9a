// The art of the pack: every sprite set of game/art/sets.txt (but the font sheets) as a "qBST", the
// background pictures as "qPLN", and the "qRIL" remaps that give the 240 x 240 screen its own
// versions (stored under the id + 1000) of the pictures and of sets drawn at other sizes there.
#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/assetgen_names.h"
#include "tools/lib/resbuild.h"

// Version ids of the 240 x 240 screen lie this far above the 320 x 240 ones.
constexpr u16 kArtSquareIdOffset = 1000;
// The graphics-mode ids of the 320 x 240 and the 240 x 240 screen.
constexpr u16 kArtWideMode = 69;
constexpr u16 kArtSquareMode = 67;

// names (when given) takes the names of the blobs, by id, and setNames those of the sprite sets.
bool AssetgenAddArt(const std::filesystem::path& artDir, QXResDatabaseBuilder& db, std::string& error,
                    AssetgenNames* names = nullptr, AssetgenNames* setNames = nullptr);

AssetgenNames AssetgenBlobNames();
