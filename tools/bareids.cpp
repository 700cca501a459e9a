// Stops the build on a bare id in the game's code: a number standing for a string, a menu command, an
// animation row, a blob, a sound, a layout entry, a form, a gadget or a sprite set that the data names,
// where the code is to write the name.
//   bareids <game source folder>
// The names come from the folder's data: text/names.txt (and text/1033.txt for the strings a name
// begins a run of), the `command` lines of screens/*.txt and the names after the form and gadget ids
// there, animations.txt and the `name` lines of the art descriptions (art/*.art), the names after the
// set ids of art/sets.txt, the sounds of sound/*.txt (sound 4000 alien-warning is SOUND_ALIEN_WARNING)
// and layout_fixed.txt. The code is every .h and .cpp under world/ and screens/,
// comments and string literals left out, a call over several lines taken as one line (the first); a
// number is read however it is written (0xAA7, 2'727). Refused:
//   - a number, with or without a suffix (2727u), that is a named menu command from 100 on or a
//     string from 2000 on, named or not (an unnamed one is written from the name of its run:
//     TEXT_PET_NAMES + 3), in a constant's definition as anywhere else. The game's own strings below
//     2000 (its name, version, OK) and the spare commands 16 and 17 share their numbers with everyday
//     quantities (1000 hundredths are ten seconds) and are not looked for;
//   - an animation row where the code picks an animation: on a line that calls setAnim( or sets or
//     compares a name holding "anim" (m_anim, swimAnimation) or row, a row of 100 or more anywhere,
//     and a row below 100 as setAnim's first argument or the value set or compared. A constant or
//     list that such a line picks from, or one whose name holds "anim", holds rows too. Row 0, the
//     empty animation, is what a zero start leaves and stays;
//   - a named blob where the code draws or measures one (drawBlob(, still(, blobWidth(, ...), and in
//     the definition of a constant whose name holds "blob" or that such a line uses;
//   - a sound on a line that plays one (AppPlaySound(, ...), and in a constant that such a line uses;
//   - a layout entry that AppLayoutValue reads, written there or as a constant;
//   - a form or gadget from 1000 on, on a line that names a form, an alert or a gadget (pushForm(,
//     event.gadgetId, ...), and in a constant that such a line uses; a gadget below 1000 (1 and 20 are
//     everyday numbers too) where a gadget stands: a gadget call's first argument, the value a gadget
//     id is set to or compared with. A constant whose name holds "gadget", "form" or "alert" holds
//     such ids too (a gadget below 1000 only as its whole value: in a sum it is an offset);
//   - a named sprite set where the code loads or unloads one (loadBlobSet(, ...), and in a constant
//     that such a line uses or whose name holds "blob set".
// Prints each bare id with the name to write, and fails.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/lib/resbuild_wave.h"

namespace {

namespace fs = std::filesystem;

using Names = std::map<long, std::string>;

constexpr long kFirstCheckedString = 2000;
constexpr long kFirstCheckedCommand = 100;
constexpr long kFirstScreenIdAnywhere = 1000;

const std::regex kNumber(R"((^|[^\w.'])(0[xX][\da-fA-F']+|0[bB][01']+|\d[\d']*)[uUlLzZ]*(?![\w.']))");
const std::regex kWord(R"(\b[A-Za-z_]\w*\b)");
// A constant or a list of constants: its name in group 1, its value in group 2.
const std::regex kDefinition(R"(\bconstexpr\s+[\w:<>]+\s+(\w+)\s*(?:\[\w*\])?\s*=\s*(\{[^}]*\}|[^;]+);)");
// A line that shows a string, or handles a menu command.
const std::regex kShowsString(R"(\b\w*(String|Alert|tellPlayer|Message)\w*\s*\(|\bTEXT_\w+)");
const std::regex kHandlesCommand(R"(\b(itemId|command|MENU_\w+)\b)");
// The name of a constant that says it holds a string or a menu command.
const std::regex kIdName(R"(.*(TEXT|MENU|Text|Menu|String|Hint|Message|Command).*)");
const std::regex kPicksAnimation(R"(setAnim\s*\(|\b(\w*[Aa]nim\w*|row)\s*(\[[^\]]*\])?\s*=(?!=))");
// Where a row stands on a line that picks one: setAnim's first argument, the value set or compared.
const std::regex kRowPlace(R"(setAnim\s*\(\s*(\w+)|\b\w*[Aa]nim\w*\s*(?:\[[^\]]*\])?\s*(?:==|!=|=)\s*(\w+))");
const std::regex kAnimationName(R"(.*[Aa]nim.*)");
const std::regex kDrawsBlob(R"(\b(drawBlob\w*|still|blob\w*)\s*\()");
const std::regex kBlobName(R"(.*(BLOB|Blob).*)");
const std::regex kPlaysSound(R"(\b\w*Sound\w*\s*\()");
const std::regex kSoundName(R"(.*(SOUND|Sound).*)");
// A line that names a form, an alert or a gadget.
const std::regex kHandlesScreen(R"(\b\w*(Form|FORM|Alert|ALERT|Gadget|GADGET|gadget)\w*\b)");
// Where a gadget stands on a line, a number or a constant, in group 1.
const std::regex kGadgetPlace(
    R"(\b\w*[Gg]adget\w*\s*(?:\(\s*(?:static_cast<\w+>\s*\(\s*)?|(?:==|!=|=)\s*)([\w']+))");
const std::regex kGadgetName(R"(.*(GADGET|[Gg]adget).*)");
const std::regex kFormName(R"(.*(FORM|Form|ALERT|Alert).*)");
const std::regex kLoadsSet(R"(\b\w*BlobSet\w*\s*\()");
const std::regex kSetName(R"(.*(BLOB_SET|BlobSet|SPRITE_SET).*)");
// The layout entry read, a number or a constant, in group 1.
const std::regex kLayoutPlace(R"(\bAppLayoutValue\s*\(\s*(?:static_cast<\w+>\s*\(\s*)?([\w']+)\s*\)?\s*\))");

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds the names of the lines that match, of ids from least on: the id in group 1, the name in group 2.
// An id of several names (gadgets of different forms) is written with any of them.
void ReadNames(const fs::path& file, const std::regex& pattern, long least, Names& names) {
  for (const std::string& line : Lines(file)) {
    std::smatch m;
    if (!std::regex_match(line, m, pattern) || std::stol(m[1]) < least) continue;
    std::string& name = names[std::stol(m[1])];
    if (name.empty()) name = m[2];
    else if ((' ' + name + ' ').find(' ' + m[2].str() + ' ') == std::string::npos) name += " or " + m[2].str();
  }
}

// The sounds of a sound list under the names the asset generator gives them.
void ReadSoundNames(const fs::path& file, Names& names) {
  Names words;
  ReadNames(file, std::regex(R"(\s*sound\s+(\d+)\s+([a-z0-9-]+)\s*)"), 0, words);
  for (const auto& [id, word] : words) names[id] = AuSoundConstantName(word);
}

// The strings from kFirstCheckedString on that have no name of their own, each under the name to write
// it by: the named string before it plus its distance.
void ReadUnnamedStrings(const fs::path& file, Names& named) {
  Names names;
  ReadNames(file.parent_path() / "names.txt", std::regex(R"(\s*(\d+)\s+(TEXT_\w+)\s*)"), 0, names);
  for (const std::string& line : Lines(file)) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(\s*(\d+)\s.*)"))) continue;
    const long id = std::stol(m[1]);
    if (id < kFirstCheckedString || names.count(id) != 0) continue;
    const auto next = names.upper_bound(id);
    if (next == names.begin()) {
      named[id] = "a string with no name: name it in text/names.txt";
      continue;
    }
    const auto run = std::prev(next);
    named[id] = run->second + " + " + std::to_string(id - run->first);
  }
}

// Whether the code so far ends in a number, so that a quote after it separates its digits.
bool EndsInNumber(const std::string& code) {
  size_t start = code.size();
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) != 0 || code[start - 1] == '_' ||
                       code[start - 1] == '\'')) {
    --start;
  }
  return start < code.size() && std::isdigit(static_cast<unsigned char>(code[start])) != 0;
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
    if (line[i] == '\'' && EndsInNumber(code)) {
      code += line[i];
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

// The game's code files in name order.
std::vector<fs::path> CodeFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".h" || path.extension() == ".cpp") files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The value of a number as the code writes it; one too large for any id is -1.
long Value(std::string text) {
  std::erase(text, '\'');
  const bool binary = text.size() > 1 && (text[1] == 'b' || text[1] == 'B');
  errno = 0;
  const long value = std::strtol(text.c_str() + (binary ? 2 : 0), nullptr, binary ? 2 : 0);
  return errno == 0 ? value : -1;
}

// The numbers of a piece of code.
std::vector<long> Numbers(const std::string& code) {
  std::vector<long> numbers;
  for (std::sregex_iterator it(code.begin(), code.end(), kNumber), end; it != end; ++it) {
    numbers.push_back(Value((*it)[2]));
  }
  return numbers;
}

// How far the parentheses of a piece of code stay open.
int OpenParentheses(const std::string& code) {
  return static_cast<int>(std::count(code.begin(), code.end(), '(') - std::count(code.begin(), code.end(), ')'));
}

struct Ids {
  Names named;    // named menu commands and strings
  Names unnamed;  // strings without a name of their own
  Names rows;     // animation rows but the empty one
  Names blobs;    // named blobs
  Names sounds;   // the sounds, by their generated names
  Names layout;   // the named layout entries
  Names forms;    // the named forms
  Names gadgets;  // the named gadgets
  Names sets;     // the named sprite sets
};

// What a constant is used as, where a line shows it.
enum Use : unsigned {
  kUsedAsId = 1,
  kUsedAsBlob = 2,
  kUsedAsSound = 4,
  kUsedAsLayout = 8,
  kUsedOnScreenLine = 16,
  kUsedAsGadget = 32,
  kUsedAsSet = 64
};

class FileCheck {
 public:
  FileCheck(const fs::path& file, std::string shown, const Ids& ids) : m_shown(std::move(shown)), m_ids(ids) {
    bool inBlock = false;
    for (const std::string& line : Lines(file)) m_code.push_back(Code(line, inBlock));
    // A line whose parentheses stay open goes on over the next ones: they are read as part of it.
    for (size_t n = 0; n < m_code.size(); ++n) {
      for (size_t next = n + 1; OpenParentheses(m_code[n]) > 0 && next < m_code.size(); ++next) {
        m_code[n] += ' ' + m_code[next];
        m_code[next].clear();
      }
    }
    for (size_t n = 0; n < m_code.size(); ++n) {
      std::smatch m;
      if (std::regex_search(m_code[n], m, kDefinition)) m_constants[m[1]] = {n, m[2], 0};
    }
  }

  // Prints the file's bare ids in line order, and answers their count.
  int run() {
    for (size_t n = 0; n < m_code.size(); ++n) {
      const std::string& code = m_code[n];
      const bool showsString = std::regex_search(code, kShowsString);
      if (!std::regex_search(code, kDefinition)) {
        for (const long value : Numbers(code)) {
          report(n, value, m_ids.named);
          if (showsString) report(n, value, m_ids.unnamed);
        }
      }
      if (showsString || std::regex_search(code, kHandlesCommand)) markConstants(code, kUsedAsId);
      if (std::regex_search(code, kDrawsBlob)) {
        for (const long value : Numbers(code)) report(n, value, m_ids.blobs);
        markConstants(code, kUsedAsBlob);
      }
      if (std::regex_search(code, kPlaysSound)) {
        for (const long value : Numbers(code)) report(n, value, m_ids.sounds);
        markConstants(code, kUsedAsSound);
      }
      if (std::regex_search(code, kHandlesScreen)) {
        for (const long value : Numbers(code)) reportScreenId(n, value);
        markConstants(code, kUsedOnScreenLine);
      }
      if (std::regex_search(code, kLoadsSet)) {
        for (const long value : Numbers(code)) report(n, value, m_ids.sets);
        markConstants(code, kUsedAsSet);
      }
      places(n, kLayoutPlace, m_ids.layout, kUsedAsLayout);
      places(n, kGadgetPlace, m_ids.gadgets, kUsedAsGadget);
      picksAnimation(n);
    }
    for (const auto& [name, constant] : m_constants) {
      if (std::regex_match(name, kAnimationName)) reportAll(constant.line, constant.value, m_ids.rows);
      held(constant, std::regex_match(name, kBlobName) || (constant.uses & kUsedAsBlob) != 0, m_ids.blobs);
      held(constant, std::regex_match(name, kSoundName) || (constant.uses & kUsedAsSound) != 0, m_ids.sounds);
      held(constant, (constant.uses & kUsedAsLayout) != 0, m_ids.layout);
      if (std::regex_match(name, kGadgetName) || (constant.uses & kUsedAsGadget) != 0) heldGadgets(constant);
      held(constant, std::regex_match(name, kFormName), m_ids.forms);
      held(constant, std::regex_match(name, kSetName) || (constant.uses & kUsedAsSet) != 0, m_ids.sets);
      if ((constant.uses & kUsedOnScreenLine) != 0) {
        for (const long value : Numbers(constant.value)) reportScreenId(constant.line, value);
      }
      if ((constant.uses & kUsedAsId) == 0 && !std::regex_match(name, kIdName)) continue;
      for (const long value : Numbers(constant.value)) {
        report(constant.line, value, m_ids.named);
        report(constant.line, value, m_ids.unnamed);
      }
    }
    for (const auto& [n, message] : m_messages) std::printf("%s:%zu: %s\n", m_shown.c_str(), n + 1, message.c_str());
    return static_cast<int>(m_messages.size());
  }

 private:
  struct Constant {
    size_t line;        // the line that defines it
    std::string value;  // what it is set to
    unsigned uses;      // the Uses of the lines that show it
  };

  void markConstants(const std::string& code, Use use) {
    for (std::sregex_iterator it(code.begin(), code.end(), kWord), end; it != end; ++it) {
      const auto constant = m_constants.find(it->str());
      if (constant != m_constants.end()) constant->second.uses |= use;
    }
  }

  // Reports the ids of `names` that a constant holds, when it holds such ids.
  void held(const Constant& constant, bool holds, const Names& names) {
    if (!holds) return;
    for (const long value : Numbers(constant.value)) report(constant.line, value, names);
  }

  // Reports the ids of `names` standing where the pattern's group 1 finds them on line n (the layout
  // entry AppLayoutValue reads, a gadget call's gadget), and marks the constants standing there.
  void places(size_t n, const std::regex& pattern, const Names& names, Use use) {
    const std::string& code = m_code[n];
    for (std::sregex_iterator it(code.begin(), code.end(), pattern), end; it != end; ++it) {
      const std::string place = (*it)[1];
      reportAll(n, place, names);
      markConstants(place, use);
    }
  }

  // Reports the rows where line n picks an animation: from 100 on anywhere on a line that sets one, any
  // where a row stands, and those of the constants that stand there.
  void picksAnimation(size_t n) {
    const std::string& code = m_code[n];
    if (std::regex_search(code, kPicksAnimation)) {
      for (const long value : Numbers(code)) {
        if (value >= 100) report(n, value, m_ids.rows);
      }
    }
    for (std::sregex_iterator it(code.begin(), code.end(), kRowPlace), end; it != end; ++it) {
      const std::string place = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      const auto constant = m_constants.find(place);
      if (constant != m_constants.end()) reportAll(constant->second.line, constant->second.value, m_ids.rows);
      else reportAll(n, place, m_ids.rows);
    }
  }

  // Reports the gadgets a constant holds: from kFirstScreenIdAnywhere on anywhere, the ones below only
  // as its whole value, since in a sum (APP_GADGET_PANEL_ITEM + 1) they are offsets.
  void heldGadgets(const Constant& constant) {
    const bool plain = !std::regex_search(constant.value, kWord);
    for (const long value : Numbers(constant.value)) {
      if (plain || value >= kFirstScreenIdAnywhere) report(constant.line, value, m_ids.gadgets);
    }
  }

  // Reports a form or gadget from kFirstScreenIdAnywhere on, on line n.
  void reportScreenId(size_t n, long value) {
    if (value < kFirstScreenIdAnywhere) return;
    report(n, value, m_ids.forms);
    report(n, value, m_ids.gadgets);
  }

  // Reports the ids of `names` in a piece of line n.
  void reportAll(size_t n, const std::string& piece, const Names& names) {
    for (const long value : Numbers(piece)) report(n, value, names);
  }

  void report(size_t n, long value, const Names& names) {
    const auto id = names.find(value);
    if (id == names.end() || !m_reported.insert({n, value}).second) return;
    m_messages.emplace(n, std::to_string(value) + " is " + id->second + ": write the name");
  }

  std::string m_shown;
  const Ids& m_ids;
  std::vector<std::string> m_code;
  std::map<std::string, Constant> m_constants;
  std::set<std::pair<size_t, long>> m_reported;
  std::multimap<size_t, std::string> m_messages;  // by line, each line's in the order found
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bareids <game source folder>\n");
    return 2;
  }
  const fs::path game = argv[1];
  Ids ids;
  ReadNames(game / "data/text/names.txt", std::regex(R"(\s*(\d+)\s+(TEXT_\w+)\s*)"), kFirstCheckedString,
            ids.named);
  ReadUnnamedStrings(game / "data/text/1033.txt", ids.unnamed);
  for (const auto& entry : fs::directory_iterator(game / "data/screens")) {
    ReadNames(entry.path(), std::regex(R"(\s*command\s+(\d+)\s+(MENU_\w+)\s*)"), kFirstCheckedCommand, ids.named);
    ReadNames(entry.path(), std::regex(R"(\s*form\s+(\d+)\s+(APP_\w+)\b.*)"), 0, ids.forms);
    ReadNames(entry.path(), std::regex(R"(\s*[a-z]+\s+(\d+)\s+(APP_GADGET_\w+)\b.*)"), 0, ids.gadgets);
  }
  ReadNames(game / "art/sets.txt", std::regex(R"(\s*set\s+(\d+)\s+(SPRITE_SET_\w+)\b.*)"), 0, ids.sets);
  ReadNames(game / "data/animations.txt", std::regex(R"(\s*(\d+)\s+(ANIM_\w+)\s.*)"), 1, ids.rows);
  if (fs::is_directory(game / "art")) {
    for (const auto& entry : fs::directory_iterator(game / "art")) {
      if (entry.path().extension() == ".art") {
        ReadNames(entry.path(), std::regex(R"(\s*name\s+(\d+)\s+(BLOB_\w+)\s*)"), 0, ids.blobs);
      }
    }
  }
  if (fs::is_directory(game / "data/sound")) {
    for (const auto& entry : fs::directory_iterator(game / "data/sound")) ReadSoundNames(entry.path(), ids.sounds);
  }
  ReadNames(game / "data/layout_fixed.txt", std::regex(R"(\s*(\d+)\s+-?\d+\s+-?\d+\s+(LAYOUT_\w+)\s*)"), 0, ids.layout);
  const fs::path top = fs::weakly_canonical(game).filename();
  int bare = 0;
  for (const char* folder : {"world", "screens"}) {
    for (const fs::path& file : CodeFiles(game / folder)) {
      bare += FileCheck(file, (top / fs::relative(file, game)).string(), ids).run();
    }
  }
  if (bare > 0) std::printf("%d bare ids in the game's code\n", bare);
  return bare > 0 ? 1 : 0;
}
