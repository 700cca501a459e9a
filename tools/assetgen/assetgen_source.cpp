/*
 * Turns plain-text files into numbered lines and, for description files, into statements made of
 * tokens. AssetgenReadStatements takes a whole file through AssetgenReadLines, joins continued
 * lines and hands the joined text to split. Faults inside a file go through AssetgenFail with the
 * line the statement started on. Results travel only through the caller's vectors and error
 * string, so nothing is kept between calls.
 */
#include "tools/assetgen/assetgen_source.h"

#include <algorithm>
#include <fstream>

bool AssetgenReadLines(const std::filesystem::path& file, std::vector<AssetgenLine>& lines, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return (error = file.string() + ": cannot be read", false);
  lines.clear();
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Blank lines are stored too, so that numbers, counted from 1, match the place in the file.
    lines.push_back({file.string(), ++number, text});
  }
  return true;
}

std::vector<std::filesystem::path> AssetgenListFiles(const std::filesystem::path& dir, const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  // The order in which a directory is iterated is unspecified.
  std::sort(files.begin(), files.end());
  return files;
}

bool AssetgenFail(std::string& error, const AssetgenLine& line, const std::string& message) {
  error = line.file + ":" + std::to_string(line.number) + ": " + message;
  return false;
}

namespace {

// A quote opens quoted text only where a token starts: a"b stays one bare word, while "a"b gives
// the two tokens a and b, and "" gives an empty token.
bool split(const AssetgenLine& line, const std::string& text, std::vector<std::string>& tokens, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '"') {
      std::string token;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // The character after a backslash is taken as it stands, so \" does not end the token.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        token += text[i];
      }
      if (i >= text.size()) return AssetgenFail(error, line, "unterminated quoted text");
      ++i;
      tokens.push_back(token);
    } else {
      const size_t end = text.find_first_of(" \t", i);
      tokens.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? text.size() : end;
    }
  }
  return true;
}

}  // namespace

bool AssetgenReadStatements(const std::filesystem::path& file, std::vector<AssetgenStatement>& statements,
                            std::string& error) {
  std::vector<AssetgenLine> lines;
  if (!AssetgenReadLines(file, lines, error)) return false;
  statements.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t first = lines[i].text.find_first_not_of(" \t");
    if (first == std::string::npos || lines[i].text[first] == '#') continue;
    AssetgenStatement statement{lines[i], {}};
    std::string text = lines[i].text;
    // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // erases it all.
    auto trim = [](std::string& t) { t.erase(t.find_last_not_of(" \t") + 1); };
    trim(text);
    while (!text.empty() && text.back() == '\\') {
      text.pop_back();
      if (++i == lines.size()) return AssetgenFail(error, statement.line, "the last line ends in '\\'");
      // The joined line is not tested for '#', so a comment after a continued line becomes part of
      // the statement.
      text += ' ' + lines[i].text;
      trim(text);
    }
    if (!split(statement.line, text, statement.tokens, error)) return false;
    statements.push_back(std::move(statement));
  }
  return true;
}
