// The art sources' plain-text lines: '#' starts a comment, tokens are split at blanks, and every
// statement keeps its line number so that a fault names where it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/qx_types.h"

struct ArtStatement {
  int line = 0;
  std::vector<std::string> tokens;
};

// The file's non-empty statements. False with "file: cannot read" when it cannot be read.
bool ArtReadStatements(const std::filesystem::path& file, std::vector<ArtStatement>& statements, std::string& error);
// Sets error to "file:line: message" and answers false.
bool ArtFail(std::string& error, const std::filesystem::path& file, int line, const std::string& message);
// A whole decimal number inside [minimum, maximum].
bool ArtParseInt(const std::string& text, i64 minimum, i64 maximum, i64& value);
// A decimal number with an optional fraction (no exponent), inside [minimum, maximum].
bool ArtParseNumber(const std::string& text, double minimum, double maximum, double& value);
