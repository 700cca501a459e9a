/*
 * Splits a text file into numbered statements of blank-separated tokens and turns tokens into
 * range-checked numbers.
 */
#include "tools/assetgen/art_lines.h"

#include <charconv>
#include <fstream>
#include <sstream>

bool ArtReadStatements(const std::filesystem::path& file, std::vector<ArtStatement>& statements, std::string& error) {
  std::ifstream in(file);
  if (!in) return (error = file.string() + ": cannot read", false);
  // Cleared once the file is open, so a failed open leaves the caller's list as it was.
  statements.clear();
  std::string text;
  // Blank and comment lines are counted too, so the numbers match the file.
  for (int number = 1; std::getline(in, text); ++number) {
    // Cuts even inside a word: "a#b" leaves "a".
    if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    ArtStatement statement{number, {}};
    for (std::string word; words >> word;) statement.tokens.push_back(word);
    if (!statement.tokens.empty()) statements.push_back(std::move(statement));
  }
  return true;
}

bool ArtFail(std::string& error, const std::filesystem::path& file, int line, const std::string& message) {
  error = file.string() + ":" + std::to_string(line) + ": " + message;
  return false;
}

bool ArtParseInt(const std::string& text, i64 minimum, i64 maximum, i64& value) {
  const char* end = text.data() + text.size();
  const auto [at, status] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "12a" fails. A number out of range is still left in value.
  return status == std::errc() && at == end && value >= minimum && value <= maximum;
}

bool ArtParseNumber(const std::string& text, double minimum, double maximum, double& value) {
  const char* end = text.data() + text.size();
  const auto [at, status] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // Fixed format stops "1e3" at the 'e', so it is refused.
  return status == std::errc() && at == end && value >= minimum && value <= maximum;
}
