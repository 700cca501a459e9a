/*
 * Collects constant names with their ids and prints them as a header. add() is the gate: it checks
 * the form of a name and refuses one already bound to another id, while AssetgenReadNames() feeds
 * it from a file after its own checks on the id. Entries keep the order of the add() calls.
 */
#include "tools/assetgen/assetgen_names.h"

#include <algorithm>
#include <sstream>

#include "tools/assetgen/assetgen_source.h"
#include "tools/lib/resbuild.h"

bool AssetgenNames::add(const std::string& name, long id, std::string& message) {
  const bool prefixed = std::any_of(prefixes_.begin(), prefixes_.end(), [&](const std::string& prefix) {
    // The name must be longer than the prefix, so a bare "LAYOUT_" is refused.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
  });
  const bool wellFormed = prefixed && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!wellFormed) {
    std::string prefixes;
    for (const std::string& prefix : prefixes_) prefixes += (prefixes.empty() ? "" : " or ") + prefix;
    return (message = "'" + name + "' is no name: capitals, digits and _ after " + prefixes, false);
  }
  for (const Entry& e : entries_) {
    // The same name with the same id is accepted without a second entry, since two equal constants
    // in the header would not compile. One id may still carry two different names.
    if (e.name == name && e.id == id) return true;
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

bool AssetgenReadNames(const std::filesystem::path& file, const std::set<u16>& known, AssetgenNames& names,
                       std::string& error) {
  std::vector<AssetgenStatement> statements;
  if (!AssetgenReadStatements(file, statements, error)) return false;
  names.clear();
  // Starting at -1 lets id 0 be the first; each id must then exceed the one before, which refuses
  // repeats too.
  i64 previous = -1;
  for (const auto& s : statements) {
    i64 id = 0;
    if (s.tokens.size() != 2 || !QXResParseNumber(s.tokens[0], 0, 0xFFFF, id)) {
      return AssetgenFail(error, s.line, "expected <id> <name>");
    }
    if (!known.count(static_cast<u16>(id))) {
      return AssetgenFail(error, s.line, "there is no id " + s.tokens[0] + " to name");
    }
    if (id <= previous) return AssetgenFail(error, s.line, "the names are kept sorted by id, each id once");
    previous = id;
    std::string message;
    if (!names.add(s.tokens[1], static_cast<long>(id), message)) return AssetgenFail(error, s.line, message);
  }
  return true;
}
