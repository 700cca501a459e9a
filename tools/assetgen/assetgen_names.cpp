#include "tools/assetgen/assetgen_names.h"

#include <algorithm>
#include <sstream>

bool AssetgenNames::add(const std::string& name, long id, std::string& message) {
  const bool wellFormed = name.size() > prefix_.size() && name.compare(0, prefix_.size(), prefix_) == 0 &&
                          std::all_of(name.begin(), name.end(), [](char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                          });
  if (!wellFormed) return (message = "'" + name + "' is no name: capitals, digits and _ after " + prefix_, false);
  for (const Entry& e : entries_) {
    if (e.name == name) return (message = "the name " + name + " is given twice", false);
  }
  entries_.push_back({name, id});
  return true;
}

std::string AssetgenNames::headerText(const std::string& what, const std::string& source) const {
  std::ostringstream out;
  out << "// " << what << " (made by assetgen from " << source << ").\n#pragma once\n\n#include \"base/qx_types.h\"\n\n";
  for (const Entry& e : entries_) out << "constexpr " << type_ << ' ' << e.name << " = " << e.id << ";\n";
  return out.str();
}
