/*
 * Parses the sprite-set map and refuses one that contradicts itself. ArtReadSets stores each
 * statement after checking it alone, then makes the checks that need the complete map: apart
 * groups must name listed sets, and sets that may be loaded together must share no blob id, font
 * sheets among themselves excepted. A failure on the way can leave the map partly filled, so use
 * it only after true.
 */
#include "tools/assetgen/art_sets.h"

#include <algorithm>

#include "tools/assetgen/art_parse.h"

namespace {

// The blob map of the game has this many entries; blob ids lie below it.
constexpr i64 kBlobMapSize = 4000;
// Set ids and picture ids stay clear of the ids their 240 x 240 versions are stored under.
constexpr i64 kMaxResourceId = 999;

// A lone id becomes a range of one: 12 gives {12, 12}. The second number's lower limit is the
// first, so 20-12 is refused. The range is written only on success.
bool parseRange(const std::string& token, ArtIdRange& range) {
  const size_t dash = token.find('-');
  i64 first = 0;
  i64 last = 0;
  if (dash == std::string::npos) {
    if (!ArtParseInt(token, 0, kBlobMapSize - 1, first)) return false;
    last = first;
  } else if (!ArtParseInt(token.substr(0, dash), 0, kBlobMapSize - 1, first) ||
             !ArtParseInt(token.substr(dash + 1), first, kBlobMapSize - 1, last)) {
    return false;
  }
  range = {static_cast<i32>(first), static_cast<i32>(last)};
  return true;
}

// Both ends belong to a range, so touching at one id is an overlap. The larger start is the lowest
// id the two ranges share: 10-20 and 15-30 give 15.
bool overlaps(const ArtSet& a, const ArtSet& b, i32& shared) {
  for (const ArtIdRange& x : a.ranges) {
    for (const ArtIdRange& y : b.ranges) {
      if (x.first <= y.last && y.first <= x.last) {
        shared = std::max(x.first, y.first);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool ArtSet::holds(i32 blobId) const {
  return std::any_of(ranges.begin(), ranges.end(), [&](const ArtIdRange& r) { return blobId >= r.first && blobId <= r.last; });
}

const ArtSet* ArtSetMap::find(u16 setId) const {
  for (const ArtSet& set : sets)
    if (set.id == setId) return &set;
  return nullptr;
}

// Two sets count as loaded together unless one apart group lists both; the screen flag has no say
// here.
bool ArtSetMap::loadedTogether(u16 a, u16 b) const {
  for (const std::vector<u16>& group : apart) {
    if (std::find(group.begin(), group.end(), a) != group.end() && std::find(group.begin(), group.end(), b) != group.end())
      return false;
  }
  return true;
}

bool ArtReadSets(const std::filesystem::path& file, ArtSetMap& map, std::string& error) {
  std::vector<AssetgenStatement> statements;
  if (!AssetgenReadStatements(file, statements, error)) return false;
  // Reset only once the file has been read, so an unreadable file leaves the caller's map as it
  // was.
  map = ArtSetMap{};
  map.file = file.string();
  for (const AssetgenStatement& s : statements) {
    const std::vector<std::string> t = ArtTokens(s);
    if (t.empty()) continue;
    auto fail = [&](const std::string& message) { return AssetgenFail(error, s.line, message); };
    i64 id = 0;
    if (t[0] == "set") {
      if (t.size() < 3 || !ArtParseInt(t[1], 0, kMaxResourceId, id))
        return fail("expected: set <id 0-999> [<SPRITE_SET_NAME>] [screen|fonts] <ranges> [<art>...]");
      ArtSet set;
      set.id = static_cast<u16>(id);
      set.line = s.line.number;
      size_t i = 2;
      if (t[i].starts_with("SPRITE_SET_")) {
        std::string message;
        if (!map.names.add(t[i], id, message)) return fail(message);
        ++i;
      }
      // The size check above vouches for t[2] only, and a name there may have been the last token.
      if (i == t.size()) return fail("set " + t[1] + " holds no blob ids");
      if (t[i] == "screen" || t[i] == "fonts") {
        set.screen = t[i] == "screen";
        set.fonts = t[i] == "fonts";
        ++i;
      }
      for (; i < t.size(); ++i) {
        ArtIdRange range;
        if (t[i].ends_with(".art")) {
          if (set.fonts) return fail("a font set takes no art descriptions");
          set.sources.push_back(t[i]);
        } else if (!set.sources.empty() || !parseRange(t[i], range)) {
          return fail("bad blob id range '" + t[i] + "' (ids 0-3999, first-last, before the art)");
        } else {
          set.ranges.push_back(range);
        }
      }
      // Catches a line that ends after screen or fonts, and one that lists only art.
      if (set.ranges.empty()) return fail("set " + t[1] + " holds no blob ids");
      if (map.find(set.id)) return fail("set " + t[1] + " is listed twice");
      map.sets.push_back(std::move(set));
    } else if (t[0] == "apart") {
      std::vector<u16> group;
      for (size_t i = 1; i < t.size(); ++i) {
        if (!ArtParseInt(t[i], 0, kMaxResourceId, id)) return fail("bad set id '" + t[i] + "'");
        group.push_back(static_cast<u16>(id));
      }
      if (group.size() < 2) return fail("apart names at least two sets");
      map.apart.push_back(std::move(group));
    } else if (t[0] == "picture") {
      ArtPicture picture;
      i64 x = 40;
      // A drawing of its own skips the number parse below, so x keeps 40, which centres the view:
      // (320 - 240) / 2. The limit of 80 is the last start at which 240 columns still fit in 320.
      const bool ownSquare = t.size() == 5 && t[4].ends_with(".svg");
      const bool shaped = t.size() == 3 || (t.size() == 5 && t[3] == "square" && (ownSquare || ArtParseInt(t[4], 0, 80, x)));
      if (!shaped || !ArtParseInt(t[1], 0, kMaxResourceId, id) || !t[2].ends_with(".svg"))
        return fail("expected: picture <id 0-999> <drawing>.svg [square <x 0-80> | square <drawing>.svg]");
      picture = {static_cast<u16>(id), t[2], static_cast<i32>(x), ownSquare ? t[4] : std::string(), s.line.number};
      for (const ArtPicture& other : map.pictures)
        if (other.id == picture.id) return fail("picture " + t[1] + " is listed twice");
      map.pictures.push_back(std::move(picture));
    } else {
      return fail("unknown statement '" + t[0] + "'");
    }
  }
  // Checked after the loop, so apart may stand above the sets it names.
  for (const std::vector<u16>& group : map.apart) {
    for (u16 setId : group)
      if (!map.find(setId)) return (error = map.file + ": apart names set " + std::to_string(setId) + ", which is not listed", false);
  }
  for (size_t i = 0; i < map.sets.size(); ++i) {
    // Each pair is met once, with a the set listed later, so the fault is reported on its line.
    for (size_t j = 0; j < i; ++j) {
      const ArtSet& a = map.sets[i];
      const ArtSet& b = map.sets[j];
      i32 shared = 0;
      if ((a.fonts && b.fonts) || !map.loadedTogether(a.id, b.id) || !overlaps(a, b, shared)) continue;
      return ArtFail(error, file, a.line,
                     "blob " + std::to_string(shared) + " is in set " + std::to_string(a.id) + " and set " +
                         std::to_string(b.id) + " (line " + std::to_string(b.line) + "), which are loaded together");
    }
  }
  return true;
}
