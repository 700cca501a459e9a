// Names for the ids the game's code uses, given where the data defines the ids, and written as a header
// of constants that the code includes:
//
//   // <what the names are> (made by assetgen from <source>).
//   #pragma once
//   #include "base/qx_types.h"
//   constexpr <type> <NAME> = <id>;
//
// A name is capitals, digits and '_', beginning with a prefix of its kind (LAYOUT_, SOUND_, ...), and
// names one id only (given again for the same id, it is kept once).
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/qx_types.h"

class AssetgenNames {
 public:
  AssetgenNames(std::vector<std::string> prefixes, std::string type)
      : prefixes_(std::move(prefixes)), type_(std::move(type)) {}
  AssetgenNames(std::string prefix, std::string type) : AssetgenNames(std::vector{std::move(prefix)}, std::move(type)) {}

  // Takes the name of an id; false with the message for a name of the wrong form or one given to two ids.
  bool add(const std::string& name, long id, std::string& message);
  // The header text, the names in the order they were given.
  std::string headerText(const std::string& what, const std::string& source) const;
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    long id;
  };
  std::vector<std::string> prefixes_;
  std::string type_;
  std::vector<Entry> entries_;
};

// Reads a file of names, one a line, kept sorted by id ('#' begins a comment):
//   <id> <NAME>
// Each id must be one of known. False with "file:line: message" on the first fault.
bool AssetgenReadNames(const std::filesystem::path& file, const std::set<u16>& known, AssetgenNames& names,
                       std::string& error);
