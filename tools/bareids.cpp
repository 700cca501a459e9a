// Stops the build on a bare id in the game's code: a number standing for a string, a menu command or
// an animation row that the data names, where the code is to write the name.
//   bareids <game source folder>
// The names come from the folder's data: text/names.txt, the `command` lines of screens/*.txt and
// animations.txt. The code is every .h and .cpp under world/ and screens/, comments and string
// literals left out. Refused:
//   - a 3- or 4-digit number that is a named menu command or a named string from 2000 on, except in
//     the one-line definition of a named constant or of a named list of numbers alone (a constant
//     naming another thing of the same number, a blob, a time or a threshold, stays). The game's own
//     strings below 2000 (its name, version, OK) share their numbers with everyday quantities (1000
//     hundredths are ten seconds) and are not looked for;
//   - an animation row of 100 or more where the code picks an animation: on a line that calls
//     setAnim( or sets anim, animation or row.
// The tables that give such numbers for other things (the font glyph ranges) are not read. Prints
// each bare id with the name to write, and fails.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Names = std::map<long, std::string>;

const char* const kFixedTables[] = {"app_font_glyphs.h"};
constexpr long kFirstCheckedString = 2000;
// Rows below 100 are numbers of two digits, which count everything else too.
constexpr long kFirstCheckedRow = 100;

const std::regex kNumber(R"((^|[^\w.])(\d{3,4})(?![\w.]))");
const std::regex kDefinition(
    R"(\s*((inline|static)\s+)*constexpr\s+[\w:]+\s+\w+\s*=\s*-?\d+(\s*,\s*\w+\s*=\s*-?\d+)*\s*;\s*)"
    R"(|\s*((inline|static)\s+)*constexpr\s+[\w:]+\s+\w+(\[\w*\])?\s*=\s*\{[-\d,\s]*\};\s*)"
    R"(|\s*[A-Z][A-Z0-9_]*\s*=\s*\d+\s*,?\s*)");
const std::regex kPicksAnimation(R"(setAnim\s*\(|\b(anim|animation|row)\s*=[^=])");

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds the names of the lines that match, of ids from least on: the id in group 1, the name in group 2.
void ReadNames(const fs::path& file, const std::regex& pattern, long least, Names& names) {
  for (const std::string& line : Lines(file)) {
    std::smatch m;
    if (std::regex_match(line, m, pattern) && std::stol(m[1]) >= least) names[std::stol(m[1])] = m[2];
  }
}

// The code of a line: comments and string and character literals blanked. inBlock carries a /* */
// comment over lines.
std::string Code(const std::string& line, bool& inBlock) {
  std::string code;
  for (size_t i = 0; i < line.size(); ++i) {
    if (inBlock) {
      if (line.compare(i, 2, "*/") == 0) inBlock = false, ++i;
      continue;
    }
    if (line.compare(i, 2, "//") == 0) break;
    if (line.compare(i, 2, "/*") == 0) {
      inBlock = true;
      ++i;
      continue;
    }
    if (line[i] == '"' || line[i] == '\'') {
      const char quote = line[i];
      for (++i; i < line.size() && line[i] != quote; ++i) i += line[i] == '\\';
      code += ' ';
      continue;
    }
    code += line[i];
  }
  return code;
}

// The game's code files in name order, the fixed tables left out.
std::vector<fs::path> CodeFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    const bool fixed =
        std::find(std::begin(kFixedTables), std::end(kFixedTables), path.filename()) != std::end(kFixedTables);
    if ((path.extension() == ".h" || path.extension() == ".cpp") && !fixed) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Prints the file's bare ids as shown, and answers their count.
int CheckFile(const fs::path& file, const std::string& shown, const Names& named, const Names& rows) {
  int bare = 0;
  bool inBlock = false;
  const std::vector<std::string> lines = Lines(file);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string code = Code(lines[n], inBlock);
    const bool definition = std::regex_match(code, kDefinition);
    const bool picks = std::regex_search(code, kPicksAnimation);
    for (std::sregex_iterator it(code.begin(), code.end(), kNumber), end; it != end; ++it) {
      const long value = std::stol((*it)[2]);
      const auto id = named.find(value);
      const auto row = rows.find(value);
      const std::string* name = picks && row != rows.end()         ? &row->second
                                : !definition && id != named.end() ? &id->second
                                                                   : nullptr;
      if (name == nullptr) continue;
      std::printf("%s:%zu: %ld is %s: write the name\n", shown.c_str(), n + 1, value, name->c_str());
      ++bare;
    }
  }
  return bare;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bareids <game source folder>\n");
    return 2;
  }
  const fs::path game = argv[1];
  Names named, rows;
  ReadNames(game / "data/text/names.txt", std::regex(R"(\s*(\d+)\s+(TEXT_\w+)\s*)"), kFirstCheckedString, named);
  for (const auto& entry : fs::directory_iterator(game / "data/screens")) {
    ReadNames(entry.path(), std::regex(R"(\s*command\s+(\d+)\s+(MENU_\w+)\s*)"), 0, named);
  }
  ReadNames(game / "data/animations.txt", std::regex(R"(\s*(\d+)\s+(ANIM_\w+)\s.*)"), kFirstCheckedRow, rows);
  const fs::path top = fs::weakly_canonical(game).filename();
  int bare = 0;
  for (const char* folder : {"world", "screens"}) {
    for (const fs::path& file : CodeFiles(game / folder)) {
      bare += CheckFile(file, (top / fs::relative(file, game)).string(), named, rows);
    }
  }
  if (bare > 0) std::printf("%d bare ids in the game's code\n", bare);
  return bare > 0 ? 1 : 0;
}
