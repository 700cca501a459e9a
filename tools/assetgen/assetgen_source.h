// Reading the pipeline's plain-text sources: lines that remember their file and number, so that every
// fault names where it is, and the files of a folder in a fixed order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct AssetgenLine {
  std::string file;
  int number = 0;
  std::string text;
};

// The file's lines, a trailing '\r' dropped. False with a message when it cannot be read.
bool AssetgenReadLines(const std::filesystem::path& file, std::vector<AssetgenLine>& lines, std::string& error);
// The regular files of the folder whose names end in the extension, in name order (none for a
// missing folder).
std::vector<std::filesystem::path> AssetgenListFiles(const std::filesystem::path& dir, const std::string& extension);
// Sets error to "file:line: message" and answers false.
bool AssetgenFail(std::string& error, const AssetgenLine& line, const std::string& message);

// Statements of a description file: comment lines dropped, lines ending in '\' joined to the next, the
// rest split at blanks ("quoted text" one token). Each statement keeps the line it starts on.
struct AssetgenStatement {
  AssetgenLine line;
  std::vector<std::string> tokens;
};
bool AssetgenReadStatements(const std::filesystem::path& file, std::vector<AssetgenStatement>& statements,
                            std::string& error);
