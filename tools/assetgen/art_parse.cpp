/*
 * Cuts trailing comments off statements, reports faults by file and line, and checks number tokens
 * against a range.
 */
#include "tools/assetgen/art_parse.h"

#include <algorithm>
#include <charconv>

std::vector<std::string> ArtTokens(const AssetgenStatement& statement) {
  // A '#' inside a word, as in "a#b", does not end the statement. One that is all comment gives an
  // empty list.
  const auto comment = std::find_if(statement.tokens.begin(), statement.tokens.end(),
                                    [](const std::string& t) { return t.starts_with('#'); });
  return {statement.tokens.begin(), comment};
}

bool ArtFail(std::string& error, const std::filesystem::path& file, int line, const std::string& message) {
  return AssetgenFail(error, AssetgenLine{file.string(), line, {}}, message);
}

bool ArtParseInt(const std::string& text, i64 minimum, i64 maximum, i64& value) {
  const char* end = text.data() + text.size();
  const auto [at, status] = std::from_chars(text.data(), end, value);
  // Trailing text such as "12a" fails, as does empty text. value may be overwritten even when the
  // range test fails.
  return status == std::errc() && at == end && value >= minimum && value <= maximum;
}

bool ArtParseNumber(const std::string& text, double minimum, double maximum, double& value) {
  const char* end = text.data() + text.size();
  const auto [at, status] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // A NaN fails both comparisons.
  return status == std::errc() && at == end && value >= minimum && value <= maximum;
}
