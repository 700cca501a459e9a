/*
 * Turns the animation table's text into C++ initialiser lines and a list of row names. Each
 * statement is checked in full before its line is appended, and the first fault stops the reading,
 * leaving the earlier rows in place.
 */
#include "tools/assetgen/assetgen_anims.h"

#include <map>

#include "tools/assetgen/assetgen_source.h"
#include "tools/lib/resbuild.h"

namespace {

// A row's offsets end at the first 0 of its 16, so 15 frames at most.
constexpr size_t kMostFrames = 15;

const std::map<std::string, std::string> kLoopModes = {
    {"once", "ANIM_ONCE"}, {"pingpong", "ANIM_PING_PONG"}, {"loop", "ANIM_LOOP"}, {"hold", "ANIM_HOLD"}};

}  // namespace

bool AssetgenReadAnimations(const std::filesystem::path& file, AssetgenAnimations& animations, std::string& error) {
  std::vector<AssetgenStatement> statements;
  if (!AssetgenReadStatements(file, statements, error)) return false;
  animations.tableText.clear();
  animations.names.clear();
  i64 next = 0;
  for (const auto& s : statements) {
    const std::vector<std::string>& t = s.tokens;
    // A frame time of c skips the number parse, so time stays -1 and is written so.
    i64 row = 0, blob = 0, time = -1;
    if (t.size() < 5 || !QXResParseNumber(t[0], 0, 0xFFFF, row) || !QXResParseNumber(t[2], 0, 0x7FFF, blob) ||
        (t[3] != "c" && !QXResParseNumber(t[3], 0, 127, time))) {
      return AssetgenFail(error, s.line, "expected <row> <name> <first blob> <frame time or c> <loop> <offsets>...");
    }
    // The row number is not written out; a row is known only by its position, so gaps, repeats and
    // swaps are refused.
    if (row != next) {
      return AssetgenFail(error, s.line, "row " + t[0] + " where row " + std::to_string(next) + " comes");
    }
    const auto mode = kLoopModes.find(t[4]);
    if (mode == kLoopModes.end()) {
      return AssetgenFail(error, s.line, "'" + t[4] + "' is no loop (once, pingpong, loop, hold)");
    }
    if (t.size() - 5 > kMostFrames) return AssetgenFail(error, s.line, "a row has 15 frames at most");
    std::string offsets;
    for (size_t i = 5; i < t.size(); ++i) {
      i64 offset = 0;
      // A 0 would end the row early.
      if (!QXResParseNumber(t[i], -128, 127, offset) || offset == 0) {
        return AssetgenFail(error, s.line, "'" + t[i] + "' is no frame offset (a number from -128 to 127 but 0)");
      }
      offsets += (offsets.empty() ? "" : ", ") + t[i];
    }
    std::string message;
    if (!animations.names.add(t[1], static_cast<long>(row), message)) return AssetgenFail(error, s.line, message);
    // For example, 0 ANIM_X 120 c loop 1 2 becomes {120, -1, ANIM_LOOP, {1, 2}}, and a row without
    // offsets gets empty inner braces.
    animations.tableText += "{" + t[2] + ", " + std::to_string(time) + ", " + mode->second + ", {" + offsets + "}},\n";
    ++next;
  }
  return true;
}
