/*
 * Turns a text description into the list of blobs to draw, each with its box, its sizes on the two
 * screens and its ordered changes. ArtReadDescription walks the statements once and splits each
 * into a head and its '|' clauses; the parse helpers check single tokens, and a fault ends the
 * walk with the line it is on. Views are templates that a frames or blob statement copies, so a
 * view has to stand above its use. Pivots and names are settled after the walk, so their lines may
 * stand anywhere.
 */
#include "tools/assetgen/art_describe.h"

#include <algorithm>
#include <map>

#include "tools/assetgen/art_parse.h"

namespace {

constexpr double kCoordinateLimit = 10000;
constexpr i64 kMaxBlobSide = 1024;
constexpr i64 kMaxFrames = 64;

// The zeros serve a part that has no pivot statement.
struct Pivot {
  double x = 0;
  double y = 0;
};

// Splits at the first 'x', so "40x30" gives 40 and 30. A second 'x' lands in the height's text,
// which ArtParseInt refuses. The outputs are written only when both halves pass.
bool parseSize(const std::string& text, i32& width, i32& height) {
  const size_t cross = text.find('x');
  i64 w = 0;
  i64 h = 0;
  if (cross == std::string::npos || !ArtParseInt(text.substr(0, cross), 1, kMaxBlobSide, w) ||
      !ArtParseInt(text.substr(cross + 1), 1, kMaxBlobSide, h))
    return false;
  width = static_cast<i32>(w);
  height = static_cast<i32>(h);
  return true;
}

// Four numbers from tokens[at]: a box's x, y, width and height.
bool parseBox(const std::vector<std::string>& tokens, size_t at, double& x, double& y, double& w, double& h) {
  // The caller has to make sure that tokens reaches at + 3. The sides start at 0.01 because
  // ArtRender divides by them.
  return ArtParseNumber(tokens[at], -kCoordinateLimit, kCoordinateLimit, x) &&
         ArtParseNumber(tokens[at + 1], -kCoordinateLimit, kCoordinateLimit, y) &&
         ArtParseNumber(tokens[at + 2], 0.01, kCoordinateLimit, w) && ArtParseNumber(tokens[at + 3], 0.01, kCoordinateLimit, h);
}

// Reads "a,b". With single set, a lone number fills both, so a scale of "2" means 2 across and 2
// down. The pair has to come as one token, since changesFor counts tokens as values.
bool parsePair(const std::string& text, double& a, double& b, bool single) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    if (!single || !ArtParseNumber(text, -kCoordinateLimit, kCoordinateLimit, a)) return false;
    b = a;
    return true;
  }
  return ArtParseNumber(text.substr(0, comma), -kCoordinateLimit, kCoordinateLimit, a) &&
         ArtParseNumber(text.substr(comma + 1), -kCoordinateLimit, kCoordinateLimit, b);
}

// One value of a change: its op's argument(s), with the part's pivot for rotate and scale.
bool parseValue(ArtOp op, const std::string& text, ArtChange& change) {
  switch (op) {
    case ArtOp::Rotate:
      return ArtParseNumber(text, -720, 720, change.a);
    case ArtOp::Move:
      return parsePair(text, change.a, change.b, false);
    case ArtOp::Scale:
      return parsePair(text, change.a, change.b, true);
    case ArtOp::Show:
      // The comma operator stores 1 or 0 in a and then yields true, so "0" counts as a good value.
      return (text == "0" || text == "1") && ((change.a = text == "1"), true);
    case ArtOp::Opacity:
      return ArtParseNumber(text, 0, 1, change.a);
  }
  return false;
}

bool parseOp(const std::string& text, ArtOp& op) {
  // Sets are drawn on several threads that come through here. The first initialization of a local
  // static is guarded by the language, and afterwards the map is only read.
  static const std::map<std::string, ArtOp> ops = {{"rotate", ArtOp::Rotate}, {"move", ArtOp::Move},
                                                  {"scale", ArtOp::Scale},   {"show", ArtOp::Show},
                                                  {"opacity", ArtOp::Opacity}};
  const auto it = ops.find(text);
  if (it == ops.end()) return false;
  op = it->second;
  return true;
}

}  // namespace

// Comparing doubles exactly works because values not given for the square screen are copies of the
// wide ones, not computed. Changes are left out, as both screens share them. One differing frame
// is enough to give its whole set a second version.
bool ArtDescription::differsOnSquare() const {
  for (const ArtFrame& f : frames)
    if (f.squareWidth != f.width || f.squareHeight != f.height || f.squareX != f.x || f.squareY != f.y ||
        f.squareW != f.w || f.squareH != f.h)
      return true;
  return false;
}

bool ArtReadDescription(const std::filesystem::path& file, ArtDescription& description, std::string& error) {
  std::vector<AssetgenStatement> statements;
  if (!AssetgenReadStatements(file, statements, error)) return false;
  // Reset after the read, so an unreadable file leaves the caller's description as it was; a later
  // fault leaves it partly filled.
  description = ArtDescription{};
  description.file = file;
  std::map<std::string, ArtFrame> views;  // box, sizes and the changes every frame starts from
  std::map<std::string, Pivot> pivots;
  for (const AssetgenStatement& s : statements) {
    const std::vector<std::string> t = ArtTokens(s);
    if (t.empty()) continue;
    auto fail = [&](const std::string& message) { return AssetgenFail(error, s.line, message); };
    // The clauses after the first '|': each a part, an op and values.
    size_t bar = 0;
    while (bar < t.size() && t[bar] != "|") ++bar;
    const std::vector<std::string> head(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(bar));
    std::vector<std::vector<std::string>> clauses;
    // Starts on the bar itself, so a clause is opened before a word is pushed into one. Without a
    // bar the loop does not run.
    for (size_t i = bar; i < t.size(); ++i) {
      if (t[i] == "|") clauses.emplace_back();
      else clauses.back().push_back(t[i]);
    }
    // Turns the clauses into changes for frame k of count.
    auto changesFor = [&](size_t k, size_t count, std::vector<ArtChange>& out) {
      // Appends to out, so a frame's own changes follow those copied from its view. For "tail
      // rotate 0 10 0 -10" and a count of 4, frame k = 1 takes c[3], which is "10"; a lone value
      // is c[2] for every k.
      for (const std::vector<std::string>& c : clauses) {
        ArtChange change;
        if (c.size() < 3 || !parseOp(c[1], change.op)) return fail("expected: | <part> rotate|move|scale|show|opacity <value>...");
        const size_t values = c.size() - 2;
        if (values != 1 && values != count)
          return fail("'" + c[0] + " " + c[1] + "' takes 1 or " + std::to_string(count) + " values, not " + std::to_string(values));
        change.part = c[0];
        if (!parseValue(change.op, c[2 + (values == 1 ? 0 : k)], change))
          return fail("bad value '" + c[2 + (values == 1 ? 0 : k)] + "' for " + c[1]);
        out.push_back(change);
      }
      return true;
    };
    // head[0] is read next, so a statement that opens with a bar has to stop here.
    if (head.empty()) return fail("a statement starts with a keyword, not '|'");
    const std::string& key = head[0];
    if (key == "svg") {
      // Without a '/' the name stays in the description's folder when the two are joined below.
      if (head.size() != 2 || !head[1].ends_with(".svg") || head[1].find('/') != std::string::npos)
        return fail("expected: svg <drawing>.svg (a file beside the description)");
      if (!description.svg.empty()) return fail("one drawing per description");
      description.svg = file.parent_path() / head[1];
    } else if (key == "format") {
      if (head.size() != 2 || (head[1] != "565" && head[1] != "4444")) return fail("expected: format 565|4444");
      // A repeated format overwrites the earlier one, as does a second pivot for the same part,
      // while a second svg or a reused view name is a fault.
      description.rgba4444 = head[1] == "4444";
    } else if (key == "pivot") {
      Pivot p;
      if (head.size() != 4 || !ArtParseNumber(head[2], -kCoordinateLimit, kCoordinateLimit, p.x) ||
          !ArtParseNumber(head[3], -kCoordinateLimit, kCoordinateLimit, p.y))
        return fail("expected: pivot <part> <x> <y>");
      pivots[head[1]] = p;
    } else if (key == "view") {
      ArtFrame f;
      // Positions in head: 2 to 5 the box, 6 the size, 7 the word square, 8 the square size, 9 to
      // 12 the square box. That makes 7, 9 or 13 tokens, and the size test stands first in the
      // chain below to keep the later indices in range.
      const bool square = (head.size() == 9 || head.size() == 13) && head[7] == "square";
      if ((head.size() != 7 && !square) || !parseBox(head, 2, f.x, f.y, f.w, f.h) || !parseSize(head[6], f.width, f.height) ||
          (square && !parseSize(head[8], f.squareWidth, f.squareHeight)) ||
          (head.size() == 13 && !parseBox(head, 9, f.squareX, f.squareY, f.squareW, f.squareH)))
        return fail("expected: view <name> <x> <y> <w> <h> <W>x<H> [square <W>x<H> [<x> <y> <w> <h>]]");
      // What was left out is filled from the wide screen. "view swim 0 0 40 30 40x30 square 30x22"
      // keeps the box 0 0 40 30 on both screens and changes the size alone.
      if (!square) {
        f.squareWidth = f.width;
        f.squareHeight = f.height;
      }
      if (head.size() != 13) {
        f.squareX = f.x;
        f.squareY = f.y;
        f.squareW = f.w;
        f.squareH = f.h;
      }
      // A count of 1 holds each change of a view to a single value, since the view is not tied to
      // a number of frames.
      if (!changesFor(0, 1, f.changes)) return false;
      if (!views.emplace(head[1], f).second) return fail("view '" + head[1] + "' is defined twice");
    } else if (key == "frames" || key == "blob") {
      i64 first = 0;
      i64 count = 1;
      ArtFrame base;
      // The token count decides along with the word: "blob 7 box" has three tokens and so asks for
      // a view named box.
      const bool box = key == "blob" && head.size() == 7 && head[2] == "box";
      if (box) {
        // Whole numbers, because the sides double as the blob size: one user unit becomes one
        // pixel on both screens.
        i64 w = 0;
        i64 h = 0;
        if (!ArtParseInt(head[1], 0, 3999, first) || !ArtParseNumber(head[3], -kCoordinateLimit, kCoordinateLimit, base.x) ||
            !ArtParseNumber(head[4], -kCoordinateLimit, kCoordinateLimit, base.y) || !ArtParseInt(head[5], 1, kMaxBlobSide, w) ||
            !ArtParseInt(head[6], 1, kMaxBlobSide, h))
          return fail("expected: blob <id> box <x> <y> <w> <h>");
        base.w = base.squareW = static_cast<double>(w);
        base.h = base.squareH = static_cast<double>(h);
        base.squareX = base.x;
        base.squareY = base.y;
        base.width = base.squareWidth = static_cast<i32>(w);
        base.height = base.squareHeight = static_cast<i32>(h);
      } else {
        const bool many = key == "frames";
        if (head.size() != (many ? 4u : 3u) || !ArtParseInt(head[1], 0, 3999, first) ||
            (many && !ArtParseInt(head[3], 1, kMaxFrames, count)))
          return fail(many ? "expected: frames <first blob> <view> <count>" : "expected: blob <id> <view> | blob <id> box <x> <y> <w> <h>");
        const auto it = views.find(head[2]);
        if (it == views.end()) return fail("unknown view '" + head[2] + "'");
        base = it->second;
      }
      // The last id is first + count - 1, so 3990 with 10 frames just fits (3999) and with 11 does
      // not.
      if (first + count > 4000) return fail("blob ids run past 3999");
      for (i64 k = 0; k < count; ++k) {
        // A fresh copy for each frame; appending to base would pile the changes of frame 0 onto
        // frame 1.
        ArtFrame f = base;
        f.blobId = static_cast<i32>(first + k);
        f.line = s.line.number;
        if (!changesFor(static_cast<size_t>(k), static_cast<size_t>(count), f.changes)) return false;
        // Ids within one statement differ by k, so a hit comes from an earlier statement, whose
        // line goes into the message.
        for (const ArtFrame& other : description.frames)
          if (other.blobId == f.blobId) return fail("blob " + std::to_string(f.blobId) + " is made twice (line " + std::to_string(other.line) + ")");
        description.frames.push_back(std::move(f));
      }
    } else if (key == "name") {
      i64 id = 0;
      if (head.size() != 3 || !ArtParseInt(head[1], 0, 3999, id) || !clauses.empty())
        return fail("expected: name <blob id> <BLOB_NAME>");
      description.names.push_back({static_cast<i32>(id), head[2], file, s.line.number});
    } else {
      return fail("unknown statement '" + key + "'");
    }
  }
  if (description.svg.empty()) return ArtFail(error, file, 1, "no drawing: add 'svg <drawing>.svg'");
  for (const ArtBlobName& n : description.names) {
    const bool drawn = std::any_of(description.frames.begin(), description.frames.end(),
                                   [&](const ArtFrame& f) { return f.blobId == n.blobId; });
    if (!drawn) return ArtFail(error, file, n.line, "blob " + std::to_string(n.blobId) + " is not drawn here");
  }
  for (ArtFrame& f : description.frames) {
    for (ArtChange& c : f.changes) {
      // Resolved after the walk so that a pivot may follow the frames that use it. transformOf
      // reads no pivot for a move, and show and opacity become plain attributes.
      if (c.op != ArtOp::Rotate && c.op != ArtOp::Scale) continue;
      // count guards the lookup, as operator[] alone would add an entry for a part without a
      // pivot.
      const Pivot p = pivots.count(c.part) ? pivots[c.part] : Pivot{};
      c.pivotX = p.x;
      c.pivotY = p.y;
    }
  }
  return true;
}
