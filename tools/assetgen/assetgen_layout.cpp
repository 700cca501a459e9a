/*
 * Keeps the table of square/wide value pairs and turns a pair into a table index. readFixed() must
 * fill the fixed entries first, because place() searches them before the given ones and passes
 * over their indices when it hands out a new one. Equal pairs share an index, so the table grows
 * only with distinct values. The text methods then print both maps in index order.
 */
#include "tools/assetgen/assetgen_layout.h"

#include <sstream>

#include "tools/assetgen/assetgen_source.h"
#include "tools/lib/resbuild.h"

bool AssetgenLayout::readFixed(const std::string& path, std::string& error) {
  std::vector<AssetgenStatement> statements;
  if (!AssetgenReadStatements(path, statements, error)) return false;
  fixed_.clear();
  names_.clear();
  for (const auto& s : statements) {
    i64 index = 0, square = 0, wide = 0;
    if (s.tokens.size() != 4 || !QXResParseNumber(s.tokens[0], 0, kAssetgenLayoutEntries - 1, index) ||
        !QXResParseNumber(s.tokens[1], -32768, 32767, square) || !QXResParseNumber(s.tokens[2], -32768, 32767, wide)) {
      return AssetgenFail(error, s.line, "expected <index 0-391> <square value> <wide value> <name>");
    }
    // emplace leaves an existing entry alone and reports it in .second, so a repeated index is
    // caught here.
    if (!fixed_.emplace(static_cast<u16>(index), std::make_pair(static_cast<i16>(square), static_cast<i16>(wide))).second) {
      return AssetgenFail(error, s.line, "entry " + s.tokens[0] + " is given twice");
    }
    std::string message;
    if (!names_.add(s.tokens[3], static_cast<long>(index), message)) return AssetgenFail(error, s.line, message);
  }
  return true;
}

bool AssetgenLayout::place(i16 square, i16 wide, u16& index, std::string& error) {
  const auto pair = std::make_pair(square, wide);
  for (const auto* entries : {&fixed_, &given_}) {
    // When several entries hold the same pair, the lowest index wins, as the map is walked in
    // order.
    for (const auto& [i, values] : *entries) {
      if (values == pair) return (index = i, true);
    }
  }
  // Takes the lowest index in neither map: with 0 and 2 fixed, the first new pair gets 1, the next
  // 3.
  for (u16 i = 0; i < kAssetgenLayoutEntries; ++i) {
    if (!fixed_.count(i) && !given_.count(i)) {
      given_[i] = pair;
      return (index = i, true);
    }
  }
  error = "no free layout entry is left for " + std::to_string(square) + "/" + std::to_string(wide);
  return false;
}

std::string AssetgenLayout::namesText() const {
  return names_.headerText("The layout-table entries that the game's code reads", "game/data/layout_fixed.txt");
}

std::string AssetgenLayout::EntriesText(const std::map<u16, std::pair<i16, i16>>& entries) {
  std::ostringstream out;
  for (const auto& [i, values] : entries) out << '{' << i << ", " << values.first << ", " << values.second << "},\n";
  return out.str();
}
