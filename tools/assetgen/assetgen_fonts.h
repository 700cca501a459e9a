// The game's bitmap fonts: each glyph of the character set rendered with FreeType into a blob of the
// font's line height (RGBA 4-4-4-4 with a run-length mask, so anti-aliased edges blend), or drawn pixel
// by pixel where the description draws it, placed at the blob the game's glyph lookup names, in the
// font's sprite set. The fonts are described in game/data/fonts/fonts.txt.
#pragma once

#include <filesystem>
#include <string>

class QXResDatabaseBuilder;

bool AssetgenAddFonts(const std::filesystem::path& fontDir, QXResDatabaseBuilder& db, std::string& error);
