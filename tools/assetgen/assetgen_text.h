// The game's texts: one plain-text file per language under game/data/text/, named by the language id
// (1033.txt English, 1031.txt German, 1034.txt Spanish, 1036.txt French, 1040.txt Italian), made into
// one string set of 'qSTH'/'qSTB' blocks per language, which the resource manager picks by the
// player's language (English when a language has no set).
//
// A file, UTF-8, one string a line, lines kept sorted by id:
//   # a comment (a line whose first non-blank character is '#')
//   <id> <text>
// The id is a decimal string id (0 to 65535, once per file); the text is the rest of the line after
// the blanks that follow the id; \n is a line break. A text that must begin or end with blanks, or
// an empty one, is written in quotes: 2300 "  indented". Markers such as #a stay as they are; the
// screens replace them. Every other character must be one the game's fonts draw (the 146 of
// game/data/fonts/app_font_glyphs.h), a blank, a no-break space (U+00A0, which no line ends at: "Niv. 3"
// with one keeps the number with its word) or a line break: no ; & " # _ * \. A text longer than
// 1000 characters is refused.
//
// Every language must hold exactly the ids English holds. A fault stops the build with file and line.
//
// names.txt beside them names the strings the game's code shows (AssetgenReadNames: 2236
// TEXT_USER_ADD_FAILED), so the translations carry ids alone and the name of a string is kept in one
// place.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "base/qx_types.h"

class QXResDatabaseBuilder;

// The stem of the names file, which is no language.
inline constexpr const char* kAssetgenTextNames = "names";

using AssetgenStrings = std::map<u16, std::string>;  // id -> UTF-8 text
using AssetgenLanguages = std::map<u16, AssetgenStrings>;  // language id -> its strings

// Reads one language file; false with "file:line: message" on the first fault.
bool AssetgenReadStrings(const std::filesystem::path& file, AssetgenStrings& strings, std::string& error);
// Reads every language file of the folder and checks that each holds the ids of 1033.
bool AssetgenReadLanguages(const std::filesystem::path& textDir, AssetgenLanguages& languages, std::string& error);
// Adds the 'qSTH' header (id 0) and each language's 'qSTB' blocks.
bool AssetgenAddStrings(const AssetgenLanguages& languages, QXResDatabaseBuilder& db, std::string& error);
