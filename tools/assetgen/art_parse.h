// What the art sources' statements share: a trailing "# comment" ends a statement, and numbers are
// checked against their range.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/qx_types.h"
#include "tools/assetgen/assetgen_source.h"

// The statement's tokens up to a trailing comment.
std::vector<std::string> ArtTokens(const AssetgenStatement& statement);
// AssetgenFail for a place known by file and line number.
bool ArtFail(std::string& error, const std::filesystem::path& file, int line, const std::string& message);
// A whole decimal number inside [minimum, maximum].
bool ArtParseInt(const std::string& text, i64 minimum, i64 maximum, i64& value);
// A decimal number with an optional fraction (no exponent), inside [minimum, maximum].
bool ArtParseNumber(const std::string& text, double minimum, double maximum, double& value);
