// The layout table as the descriptions fill it: the fixed entries that the game's code reads (from
// game/data/layout_fixed.txt, each with the name the code reads it by) and the free entries, given out
// to the descriptions' values in order of first use. Written for game/screens as app_layout_fixed.inc
// and app_layout_free.inc, one line `{index, square, wide},` a fixed or a used free entry, and the
// names as app_layout_names.h.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/qx_types.h"
#include "tools/assetgen/assetgen_names.h"

constexpr u16 kAssetgenLayoutEntries = 392;

class AssetgenLayout {
 public:
  // Reads "<index> <square> <wide> <LAYOUT_NAME>" lines ('#' comments); false with "file:line: message".
  bool readFixed(const std::string& path, std::string& error);

  // The table index holding the pair: a fixed entry with those values, an entry already given, or
  // the next free one; false when none is left.
  bool place(i16 square, i16 wide, u16& index, std::string& error);
  bool isFixed(u16 index) const { return fixed_.count(index) != 0; }

  // The fixed and the used free entries in index order, as C++ initialiser lines.
  std::string fixedEntriesText() const { return EntriesText(fixed_); }
  std::string freeEntriesText() const { return EntriesText(given_); }
  std::string namesText() const;
  const std::map<u16, std::pair<i16, i16>>& freeEntries() const { return given_; }

 private:
  static std::string EntriesText(const std::map<u16, std::pair<i16, i16>>& entries);

  std::map<u16, std::pair<i16, i16>> fixed_;
  std::map<u16, std::pair<i16, i16>> given_;
  AssetgenNames names_{"LAYOUT_", "u16"};
};
