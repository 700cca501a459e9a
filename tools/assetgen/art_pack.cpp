/*
 * Draws the sprite sets and pictures listed in sets.txt and adds them to the resource database.
 * AssetgenAddArt reads the map, lets worker threads draw each set or picture into a Drawn slot of
 * its own, and joins them before it looks at a result. A set goes from description to changed SVG
 * to rendered blobs, once for each screen. The database is touched only after drawing and naming
 * have succeeded, and the remap table goes in last because it lists the square versions added
 * before it.
 */
#include "tools/assetgen/art_pack.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/qx_blob.h"
#include "platform/qx_picture.h"
#include "tools/assetgen/art_describe.h"
#include "tools/assetgen/art_parse.h"
#include "tools/assetgen/art_render.h"
#include "tools/assetgen/art_sets.h"
#include "tools/lib/resbuild_qbst.h"
#include "tools/lib/resbuild_qpln.h"
#include "tools/lib/resbuild_qril.h"

namespace {

// The CPUs this process may run on: a build pinned to one core gains nothing from more threads.
size_t UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
  // May answer 0 when the number is not known; the clamp in AssetgenAddArt lifts that to 1.
  return std::thread::hardware_concurrency();
}

constexpr u32 kTypeQril = QXFourCC("qRIL");
constexpr u16 kRemapTableId = 1;

bool readText(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return (error = file.string() + ": cannot read", false);
  std::stringstream all;
  // An empty file sets the failbit of all, yet str() still gives an empty text and the read counts
  // as done.
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Draws one frame of a description at the size of one screen.
bool drawFrame(const ArtDescription& d, const std::string& svg, const ArtFrame& f, bool square, QXBstBlob& blob,
               std::string& error) {
  // ArtChangeParts edits in place, and the same svg serves the other frames and the other screen,
  // so each drawing starts from its own copy.
  std::string changed = svg;
  ArtImage image;
  const i32 w = square ? f.squareWidth : f.width;
  const i32 h = square ? f.squareHeight : f.height;
  const bool ok = ArtChangeParts(changed, f.changes, error) &&
                  (square ? ArtRender(changed, f.squareX, f.squareY, f.squareW, f.squareH, w, h, image, error)
                          : ArtRender(changed, f.x, f.y, f.w, f.h, w, h, image, error));
  if (!ok)
    return ArtFail(error, d.file, f.line, d.svg.filename().string() + ": " + error);
  // Ids in a description end at 3999, so the cast keeps the value.
  const i16 id = static_cast<i16>(f.blobId);
  blob = d.rgba4444 ? ArtBlob4444(id, image) : ArtBlob565(id, image);
  return true;
}

// What drawSet makes of one set. When it succeeds, wide and square hold the same ids at the same
// positions, and rgba4444 tells how the pixels of both are packed.
struct SetBlobs {
  std::vector<QXBstBlob> wide;
  std::vector<QXBstBlob> square;
  bool rgba4444 = false;
  bool mixed = false;
  bool differs = false;
  std::vector<ArtBlobName> names;
};

// A set or a picture drawn.
struct Drawn {
  bool ok = false;
  std::string error;
  SetBlobs blobs;
  // Finished resource bytes of a picture; a set leaves them empty and fills blobs instead.
  std::vector<u8> wide, square;
};

bool drawSet(const std::filesystem::path& artDir, const ArtSetMap& map, const ArtSet& set, SetBlobs& out,
             std::string& error) {
  for (size_t i = 0; i < set.sources.size(); ++i) {
    ArtDescription d;
    std::string svg;
    if (!ArtReadDescription(artDir / set.sources[i], d, error) || !readText(d.svg, svg, error)) return false;
    // The first source decides the format, as the default in out says nothing about the art. Later
    // ones must match, because a set is written with a single format.
    if (i > 0 && d.rgba4444 != out.rgba4444)
      return ArtFail(error, map.file, set.line, "set " + std::to_string(set.id) + " mixes 565 and 4444 art");
    out.rgba4444 = d.rgba4444;
    out.differs = out.differs || d.differsOnSquare();
    out.names.insert(out.names.end(), d.names.begin(), d.names.end());
    for (const ArtFrame& f : d.frames) {
      if (!set.holds(f.blobId))
        return ArtFail(error, d.file, f.line,
                       "blob " + std::to_string(f.blobId) + " is not among the ids of set " + std::to_string(set.id) +
                           " (" + map.file + ":" + std::to_string(set.line) + ")");
      // ArtReadDescription refuses a repeat within one description, so this catches two sources of
      // the set that draw the same id.
      for (const QXBstBlob& b : out.wide)
        if (b.id == f.blobId) return ArtFail(error, d.file, f.line, "blob " + std::to_string(f.blobId) + " is drawn twice in set " + std::to_string(set.id));
      QXBstBlob wide;
      QXBstBlob square;
      // The square version is drawn even when this frame is the same on both screens: a single
      // differing frame anywhere in the set makes AssetgenAddArt store the full square list.
      if (!drawFrame(d, svg, f, false, wide, error) || !drawFrame(d, svg, f, true, square, error)) return false;
      out.wide.push_back(std::move(wide));
      out.square.push_back(std::move(square));
    }
  }
  // Id order makes the result independent of the order of sources and statements. No two ids are
  // equal here, so the unstable sort has one possible outcome.
  auto byId = [](const QXBstBlob& a, const QXBstBlob& b) { return a.id < b.id; };
  std::sort(out.wide.begin(), out.wide.end(), byId);
  std::sort(out.square.begin(), out.square.end(), byId);
  return true;
}

std::vector<u8> setBytes(const std::vector<QXBstBlob>& blobs, bool rgba4444) {
  QXBstSet set;
  // Has to agree with the converter that drawFrame chose, since the 16-bit pixels do not tell
  // their layout themselves.
  set.format = rgba4444 ? QX_BLOB_FORMAT_RGBA4444 : QX_BLOB_FORMAT_RGB565;
  set.packing = QX_BLOB_PACK_ZLIB;
  set.blobs = blobs;
  return QXWriteBst(set);
}

bool drawPicture(const std::filesystem::path& artDir, const ArtSetMap& map, const ArtPicture& p, bool square,
                 std::vector<u8>& bytes, std::string& error) {
  // The square screen crops the wide drawing unless it has a drawing of its own.
  const bool own = square && !p.squareSource.empty();
  const std::string& source = own ? p.squareSource : p.source;
  std::string svg;
  if (!readText(artDir / source, svg, error)) return ArtFail(error, map.file, p.line, error);
  double width = 0;
  double height = 0;
  if (!ArtSvgSize(svg, width, height, error)) return ArtFail(error, map.file, p.line, source + ": " + error);
  if (width != (own ? 240 : 320) || height < 1 || height > 240)
    return ArtFail(error, map.file, p.line,
                   source + ": a picture is " + (own ? "240" : "320") + " pixels wide and at most 240 high");
  ArtImage image;
  // A fraction of a row is dropped: a height of 120.5 gives 120 rows.
  const i32 h = static_cast<i32>(height);
  const i32 w = square ? 240 : 320;
  // Box and image have the same size, so nothing is scaled. A crop shifts the window instead: with
  // squareX at 40 it shows columns 40 to 279 of the 320.
  if (!ArtRender(svg, square && !own ? p.squareX : 0, 0, w, h, w, h, image, error))
    return ArtFail(error, map.file, p.line, source + ": " + error);
  QXPlnPicture picture;
  picture.width = static_cast<u16>(image.width);
  picture.height = static_cast<u16>(image.height);
  picture.encoding = QX_PLN_ZLIB;
  picture.pixels = ArtPixels565(image);
  bytes = QXWritePln(picture);
  return true;
}

// Gives names the blobs' names in id order: each blob one name, though sets apart from each other may
// draw it from descriptions of their own.
bool nameBlobs(const std::vector<Drawn>& drawn, AssetgenNames& names, std::string& error) {
  // The pointers reach into drawn, which must stay unchanged while this map is in use.
  std::map<i32, const ArtBlobName*> byId;
  for (const Drawn& d : drawn) {
    for (const ArtBlobName& n : d.blobs.names) {
      // emplace keeps the first entry, so a repeat with the same name passes and a different name
      // is reported with both places.
      const auto [it, added] = byId.emplace(n.blobId, &n);
      if (!added && it->second->name != n.name)
        return ArtFail(error, n.file, n.line,
                       "blob " + std::to_string(n.blobId) + " is named " + it->second->name + " already (" +
                           it->second->file.filename().string() + ":" + std::to_string(it->second->line) + ")");
    }
  }
  names.clear();
  for (const auto& [id, n] : byId) {
    std::string message;
    if (!names.add(n->name, id, message)) return ArtFail(error, n->file, n->line, message);
  }
  return true;
}

}  // namespace

AssetgenNames AssetgenBlobNames() { return AssetgenNames("BLOB_", "u16"); }

bool AssetgenAddArt(const std::filesystem::path& artDir, QXResDatabaseBuilder& db, std::string& error,
                    AssetgenNames* names, AssetgenNames* setNames) {
  ArtSetMap map;
  if (!ArtReadSets(artDir / "sets.txt", map, error)) return false;
  if (setNames != nullptr) *setNames = map.names;
  // Every set and picture is drawn on its own, so they are drawn side by side; the pack is then put
  // together in the map's order, which keeps it the same byte for byte.
  const size_t setCount = map.sets.size();
  // Sized before the threads start, so no slot moves while workers write. Sets come first and
  // pictures follow from index setCount.
  std::vector<Drawn> drawn(setCount + map.pictures.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic next++ gives each index to one worker, so slots need no lock. With 3 sets and 2
    // pictures, index 4 is map.pictures[1].
    for (size_t i = next++; i < drawn.size(); i = next++) {
      Drawn& d = drawn[i];
      if (i < setCount) {
        // A fonts set counts as done with nothing drawn. Its empty slot keeps drawn in step with
        // map.sets, and the loop that adds sets skips it.
        d.ok = map.sets[i].fonts || drawSet(artDir, map, map.sets[i], d.blobs, d.error);
      } else {
        const ArtPicture& p = map.pictures[i - setCount];
        d.ok = drawPicture(artDir, map, p, false, d.wide, d.error) && drawPicture(artDir, map, p, true, d.square, d.error);
      }
    }
  };
  // At least one thread, or nothing would be drawn, and at most eight: 16 usable CPUs still give
  // 8.
  std::vector<std::thread> workers(std::clamp<size_t>(UsableCpus(), 1, 8));
  for (std::thread& t : workers) t = std::thread(work);
  for (std::thread& t : workers) t.join();
  // Goes through the slots in map order, so of several faults the same one is reported whichever
  // thread ended first.
  for (const Drawn& d : drawn)
    if (!d.ok) return (error = d.error, false);
  if (names != nullptr && !nameBlobs(drawn, *names, error)) return false;

  std::vector<QXResRemap> remaps;
  auto add = [&](u32 type, u16 id, std::vector<u8> bytes, int line) {
    if (db.add(type, id, std::move(bytes))) return true;
    return ArtFail(error, map.file, line, "resource " + std::to_string(id) + " is in the pack already");
  };
  for (size_t i = 0; i < setCount; ++i) {
    const ArtSet& set = map.sets[i];
    const SetBlobs& blobs = drawn[i].blobs;
    if (set.fonts) continue;
    if (!add(QX_TYPE_QBST, set.id, setBytes(blobs.wide, blobs.rgba4444), set.line)) return false;
    // When both screens draw the set alike, they share one resource and no remap is needed.
    if (!blobs.differs) continue;
    // Set 12, for example, gets its square version under 1012.
    const u16 squareId = static_cast<u16>(set.id + kArtSquareIdOffset);
    if (!add(QX_TYPE_QBST, squareId, setBytes(blobs.square, blobs.rgba4444), set.line)) return false;
    remaps.push_back({kArtSquareMode, QX_TYPE_QBST, 0, set.id, squareId});
  }
  for (size_t i = 0; i < map.pictures.size(); ++i) {
    const ArtPicture& p = map.pictures[i];
    Drawn& d = drawn[setCount + i];
    const u16 squareId = static_cast<u16>(p.id + kArtSquareIdOffset);
    if (!add(QX_TYPE_QPLN, p.id, std::move(d.wide), p.line) || !add(QX_TYPE_QPLN, squareId, std::move(d.square), p.line))
      return false;
    // Pictures get a remap without a test, since their two versions are 320 and 240 pixels wide.
    remaps.push_back({kArtSquareMode, QX_TYPE_QPLN, 0, p.id, squareId});
  }
  return remaps.empty() || add(kTypeQril, kRemapTableId, QXResRemapTable(remaps), 1);
}
