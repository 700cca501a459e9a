// The whole asset pack from the sources under game/: the resource databases (type QRES, creator QxGD)
// and the music module in the data folder, and for the game's code the layout table's entries and the
// names of the layout entries, sounds, menu commands and strings it reads, and the animation table
// with the names of its rows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/art_pack.h"
#include "tools/assetgen/assetgen_anims.h"
#include "tools/assetgen/assetgen_screens.h"
#include "tools/assetgen/sound_pack.h"

struct AssetgenDatabaseReport {
  std::string file;
  size_t resources = 0;
  size_t bytes = 0;
};

struct AssetgenResult {
  std::vector<AssetgenDatabaseReport> databases;
  AssetgenScreenIndex screens;
  AssetgenLayout layout;
  AssetgenNames sounds = AssetgenSoundNames();
  AssetgenNames texts{"TEXT_", "u16"};
  AssetgenNames blobs = AssetgenBlobNames();
  AssetgenNames spriteSets{"SPRITE_SET_", "u16"};
  AssetgenAnimations animations;
};

// sourceDir is the repository's game/ folder. Writes every database into dataDir and
// app_layout_fixed.inc, app_layout_free.inc, app_layout_names.h, app_sound_names.h, app_menu_names.h, app_form_names.h,
// app_gadget_names.h, app_text_names.h, app_anim_table.inc, app_anim_names.h, app_blob_names.h and
// app_sprite_set_names.h into
// generatedDir (each only when its text changed, so the game is not rebuilt for nothing). False with "file:line: message" on the first fault in a source.
bool AssetgenBuildPack(const std::filesystem::path& sourceDir, const std::filesystem::path& dataDir,
                       const std::filesystem::path& generatedDir, AssetgenResult& result, std::string& error);
