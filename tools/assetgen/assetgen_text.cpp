/*
 * Reads the game's texts, checks them and packs them into string sets for the resource builder.
 * AssetgenReadLanguages runs AssetgenReadStrings on each language file and then compares the ids
 * of every language with the English ones; AssetgenAddStrings turns the resulting maps into sets.
 * Within a file each line passes through parseText, the code page conversion, the length limit and
 * undrawable before it is stored, and the first fault ends the reading.
 */
#include "tools/assetgen/assetgen_text.h"

#include <algorithm>
#include <fstream>

#include "game/data/fonts/app_font_glyphs.h"
#include "platform/qx_resource.h"
#include "tools/assetgen/assetgen_source.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_qstb.h"

namespace {

// Compared with the size of the converted text, not with its UTF-8 bytes, and after each \n has
// become one character.
constexpr size_t kLongestText = 1000;
// Strings of one language spread over this many blocks, so that a lookup reads one small block.
constexpr u16 kBlocksPerLanguage = 32;

// The text after the id: line breaks resolved, quotes removed. False with a message.
bool parseText(const std::string& raw, std::string& text, std::string& message) {
  std::string body = raw;
  if (!body.empty() && body.front() == '"') {
    // A lone quote is both the first and the last character, so the length is tested as well.
    if (body.size() < 2 || body.back() != '"') return (message = "a quoted text must end with a quote", false);
    body = body.substr(1, body.size() - 2);
  }
  text.clear();
  for (size_t i = 0; i < body.size(); ++i) {
    // A backslash at the very end fails too, since no n can follow it.
    if (body[i] != '\\') {
      text += body[i];
    } else if (i + 1 < body.size() && body[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      return (message = "a backslash only starts a line break, \\n", false);
    }
  }
  return true;
}

// The first character the fonts cannot draw, as UTF-8, or nothing. Blanks, no-break spaces, line
// breaks and the markers #a to #z, which the screens replace, are not drawn themselves.
std::string undrawable(const std::string& utf8) {
  const std::u16string drawn = kAppFontCharacters;
  for (size_t i = 0; i < utf8.size();) {
    const u8 lead = static_cast<u8>(utf8[i]);
    // The lead byte tells the length of the sequence, and 0x7F >> n keeps its payload bits. For C3
    // A9, n is 2, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<u8>(utf8[i + k]) & 0x3F);
    const bool marker = c == '#' && i + 1 < utf8.size() && utf8[i + 1] >= 'a' && utf8[i + 1] <= 'z';
    // Only '#' with a letter a to z after it is skipped, both characters at once; any other '#'
    // must be among the drawn characters.
    if (marker) {
      i += 2;
      continue;
    }
    // The range is tested before the cast, which would otherwise cut a character above 0xFFFF down
    // to some other one that the fonts may draw.
    if (c != ' ' && c != 0xA0 && c != '\n' && (c > 0xFFFF || drawn.find(static_cast<char16_t>(c)) == std::u16string::npos)) {
      return utf8.substr(i, n);
    }
    i += n;
  }
  return {};
}

}  // namespace

bool AssetgenReadStrings(const std::filesystem::path& file, AssetgenStrings& strings, std::string& error) {
  std::vector<AssetgenLine> lines;
  if (!AssetgenReadLines(file, lines, error)) return false;
  // Cleared once the file is read; after a fault the map still holds the strings of the lines
  // before it.
  strings.clear();
  for (const auto& line : lines) {
    const std::string& s = line.text;
    const size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos || s[start] == '#') continue;
    const size_t idEnd = s.find_first_of(" \t", start);
    const std::string idText = s.substr(start, idEnd == std::string::npos ? std::string::npos : idEnd - start);
    // The order matters: at most five characters, all digits, leave std::stoul nothing to throw
    // on, and 65536 to 99999 are then caught by the range test.
    if (idText.empty() || idText.size() > 5 || !std::all_of(idText.begin(), idText.end(), ::isdigit) ||
        std::stoul(idText) > 0xFFFF) {
      return AssetgenFail(error, line, "expected <string id> <text>, the id a number from 0 to 65535");
    }
    const u16 id = static_cast<u16>(std::stoul(idText));
    const size_t textStart = idEnd == std::string::npos ? std::string::npos : s.find_first_not_of(" \t", idEnd);
    if (textStart == std::string::npos) return AssetgenFail(error, line, "string " + idText + " has no text (write \"\" for an empty one)");
    std::string raw = s.substr(textStart);
    // Quoted text is not trimmed, so blanks after the closing quote make parseText refuse the
    // line.
    if (raw.front() != '"') raw.erase(raw.find_last_not_of(" \t") + 1);
    std::string text, message;
    if (!parseText(raw, text, message)) return AssetgenFail(error, line, message);
    const std::vector<u8> ansi = QXResAnsiText(text);
    // This relies on the conversion writing '?' for a character it cannot map: question marks of
    // the text itself count on both sides, and any surplus shows a loss.
    if (std::count(ansi.begin(), ansi.end(), '?') != std::count(text.begin(), text.end(), '?')) {
      return AssetgenFail(error, line, "string " + idText + " has a character outside the Windows-1252 code page");
    }
    if (ansi.size() > kLongestText) return AssetgenFail(error, line, "string " + idText + " is longer than 1000 characters");
    if (const std::string missing = undrawable(text); !missing.empty()) {
      return AssetgenFail(error, line, "string " + idText + " has '" + missing + "', which the game's fonts do not draw");
    }
    // emplace leaves an existing entry alone and reports it, which is how a repeated id is
    // noticed.
    if (!strings.emplace(id, text).second) return AssetgenFail(error, line, "string " + idText + " is given twice");
  }
  return true;
}

bool AssetgenReadLanguages(const std::filesystem::path& textDir, AssetgenLanguages& languages, std::string& error) {
  languages.clear();
  for (const auto& file : AssetgenListFiles(textDir, ".txt")) {
    const std::string stem = file.stem().string();
    if (stem == kAssetgenTextNames) continue;
    if (stem.empty() || stem.size() > 5 || !std::all_of(stem.begin(), stem.end(), ::isdigit) || std::stoul(stem) > 0xFFFF) {
      return (error = file.string() + ": a text file is named by its language id (1033.txt)", false);
    }
    // The map entry is created first and filled in place, so after a failure languages may hold an
    // incomplete set.
    if (!AssetgenReadStrings(file, languages[static_cast<u16>(std::stoul(stem))], error)) return false;
  }
  const auto english = languages.find(QX_LANGUAGE_ENGLISH_US);
  if (english == languages.end()) return (error = (textDir / "1033.txt").string() + ": the English texts are missing", false);
  for (const auto& [language, strings] : languages) {
    const std::string file = (textDir / (std::to_string(language) + ".txt")).string();
    // The first loop finds ids the language lacks, the second ids that English lacks; passing both
    // means the two sets are equal. English is compared with itself and passes.
    for (const auto& [id, text] : english->second) {
      if (!strings.count(id)) return (error = file + ": string " + std::to_string(id) + " of 1033.txt is missing", false);
    }
    for (const auto& [id, text] : strings) {
      if (!english->second.count(id)) return (error = file + ": string " + std::to_string(id) + " is not in 1033.txt", false);
    }
  }
  return true;
}

bool AssetgenAddStrings(const AssetgenLanguages& languages, QXResDatabaseBuilder& db, std::string& error) {
  std::vector<QXResStringSet> sets;
  for (const auto& [language, strings] : languages) {
    QXResStringSet set;
    set.language = language;
    set.mode = 0;
    // sets.size() is the index of the set being built, so block ranges follow each other without
    // gaps: 0, 32, 64 and so on, in rising order of language id.
    set.firstBlock = static_cast<u16>(sets.size() * kBlocksPerLanguage);
    set.strings = strings;
    sets.push_back(std::move(set));
  }
  return QXResAddStringSets(db, 0, kBlocksPerLanguage, sets, error);
}
