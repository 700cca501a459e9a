// The layout table as the descriptions fill it: the fixed entries that the game's code reads (from
// game/data/layout_fixed.txt) and the free entries, given out to the descriptions' values in order of
// first use. Written as game/screens' app_layout_free.inc: one line `{index, square, wide},` a used
// free entry.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/qx_types.h"

constexpr u16 kAssetgenLayoutEntries = 392;

class AssetgenLayout {
 public:
  // Reads "<index> <square> <wide>" lines ('#' comments); false with "file:line: message".
  bool readFixed(const std::string& path, std::string& error);

  // The table index holding the pair: a fixed entry with those values, an entry already given, or
  // the next free one; false when none is left.
  bool place(i16 square, i16 wide, u16& index, std::string& error);
  bool isFixed(u16 index) const { return fixed_.count(index) != 0; }

  // The used free entries in index order, as C++ initialiser lines.
  std::string freeEntriesText() const;
  const std::map<u16, std::pair<i16, i16>>& fixedEntries() const { return fixed_; }
  const std::map<u16, std::pair<i16, i16>>& freeEntries() const { return given_; }

 private:
  std::map<u16, std::pair<i16, i16>> fixed_;
  std::map<u16, std::pair<i16, i16>> given_;
};
