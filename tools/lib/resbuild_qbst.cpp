// Manifest form:  resource qBST <id> {
//                   format 17|19
//                   packing none|zlib|lz
//                   blob <id> <width> <height> [key <colour>]
//                   pixels <word>...     the last blob's pixels, row by row, all width x height of them;
//                 }                      with a key, pixels of that colour become its transparent runs
#include "tools/lib/resbuild_qbst.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/qx_blob.h"
#include "base/qx_bytes.h"
#include "tools/lib/resbuild.h"
#include "tools/lib/resbuild_lz.h"

namespace {

// The sum of the fixed fields QXWriteBst writes before the palette, this length included: 2 + 4 +
// 4 + 2 + 1 + 1 + 1.
constexpr u16 HEADER_LENGTH = 15;

// Decides between 16-bit pixels and palette indices. QXWriteBst and the colour limit in
// writeSpriteSet both ask here, so that they agree.
bool storesRaw(const QXBstSet& set) {
  return set.packing == QX_BLOB_PACK_ZLIB &&
         (set.format == QX_BLOB_FORMAT_RGB565 || set.format == QX_BLOB_FORMAT_RGBA4444);
}

// Returns a given palette untouched. Otherwise it gathers each distinct colour once, in order of
// first appearance over all blobs, so the same set yields the same bytes each time.
std::vector<u16> paletteOf(const QXBstSet& set) {
  if (!set.palette.empty()) return set.palette;
  std::vector<u16> palette;
  for (const QXBstBlob& blob : set.blobs)
    for (u16 p : blob.pixels)
      if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
  return palette;
}

// compressBound gives the largest size the result can have; compress2 then sets size to the real
// one, and the buffer is cut to it.
std::vector<u8> zlibPack(const std::vector<u8>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<u8> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

}  // namespace

// Gathers mask and pixels of all blobs into one run of bytes, packs that as a whole, and puts
// header, palette and blob records in front of it. Header and record fields are big-endian,
// palette and raw pixels little-endian.
std::vector<u8> QXWriteBst(const QXBstSet& set) {
  const bool raw = storesRaw(set);
  std::vector<u16> palette = raw ? std::vector<u16>() : paletteOf(set);
  // A stored count of 0 reads as a full palette, so a set without a single colour still stores one.
  if (!raw && palette.empty()) palette.push_back(0);
  QXByteWriter data;
  for (const QXBstBlob& blob : set.blobs) {
    // Each mask stands directly before the pixels of its own blob. The records store no offsets,
    // so a blob's place follows from the lengths of those before it.
    data.append(blob.mask.data(), blob.mask.size());
    for (u16 p : blob.pixels) {
      if (raw)
        data.u16le(p);
      else
        data.u8v(static_cast<u8>(std::find(palette.begin(), palette.end(), p) - palette.begin()));
    }
  }
  const std::vector<u8>& unpacked = data.bytes();
  const std::vector<u8> packed = set.packing == QX_BLOB_PACK_NONE ? unpacked
                                 : set.packing == QX_BLOB_PACK_ZLIB ? zlibPack(unpacked)
                                                                    : QXLzCompress(unpacked);

  QXByteWriter w;
  w.u16be(HEADER_LENGTH);
  w.u32be(static_cast<u32>(unpacked.size()));
  w.u32be(static_cast<u32>(packed.size()));
  w.u16be(static_cast<u16>(set.blobs.size()));
  w.u8v(set.format);
  w.u8v(set.packing);
  // A full palette of 256 wraps to 0 here, which is the count the reader takes for 256.
  w.u8v(static_cast<u8>(palette.size()));
  for (u16 p : palette) w.u16le(p);
  for (const QXBstBlob& blob : set.blobs) {
    w.u16be(static_cast<u16>(blob.id));
    w.u16be(static_cast<u16>(blob.width));
    w.u16be(static_cast<u16>(blob.height));
    w.u8v(blob.mask.empty() ? 0 : 1);
    w.u8v(0);
    w.u16be(static_cast<u16>(blob.mask.size()));
    // Counts bytes, not pixels: 10 raw pixels store 20, 10 indices store 10.
    w.u16be(static_cast<u16>(raw ? 2 * blob.pixels.size() : blob.pixels.size()));
  }
  w.append(packed.data(), packed.size());
  return w.bytes();
}

// Walks the picture row by row and keeps only the opaque pixels. The variable opaque is the kind
// of the current run, and every endRun flips it, so the mask needs no tags. The picture must hold
// width x height pixels.
QXBstBlob QXBstMaskedBlob(i16 id, i16 width, i16 height, const std::vector<u16>& picture, u16 transparent) {
  QXBstBlob blob{id, width, height, {}, {}};
  bool opaque = false;
  int run = 0;
  auto endRun = [&] {
    // A run has one byte, so a longer one is split by empty runs of the other kind: 600 becomes
    // 255, 0, 255, 0, 90.
    while (run > 255) {
      blob.mask.push_back(255);
      blob.mask.push_back(0);
      run -= 255;
    }
    blob.mask.push_back(static_cast<u8>(run));
    run = 0;
    opaque = !opaque;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const u16 p = picture[static_cast<size_t>(y) * width + x];
      // Also fires with run at 0 when a row starts with the other kind than expected, and so
      // writes the empty run that keeps the alternation.
      if ((p != transparent) != opaque) endRun();
      ++run;
      if (opaque) blob.pixels.push_back(p);
    }
    // Runs end with their row, but the alternation carries on into the next. With T transparent
    // and A opaque, the rows T T and T A give 2, 0, 1, 1.
    endRun();
  }
  return blob;
}

namespace {

// Numbers are i64 because QXResParseNumber fills that type; they are narrowed once their ranges
// have been checked.
struct ManifestBlob {
  i64 id = 0;
  i64 width = 0;
  i64 height = 0;
  bool keyed = false;
  i64 key = 0;
  std::vector<u16> pixels;
};

// Collects all lines before building anything, so format and packing may stand anywhere in the
// block, while pixels belong to the last blob named above them.
bool writeSpriteSet(const QXResManifestEntry& entry, QXResDatabaseBuilder& database, std::string& error) {
  QXBstSet set;
  std::vector<ManifestBlob> blobs;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const std::vector<std::string>& t = entry.lines[i];
    auto fail = [&](const std::string& what) { return (error = "line " + std::to_string(entry.lineNumbers[i]) + ": " + what, false); };
    i64 v = 0;
    if (t.size() == 2 && t[0] == "format") {
      if (!QXResParseNumber(t[1], 17, 19, v) || v == 18) return fail("format is 17 or 19");
      set.format = static_cast<u8>(v);
    } else if (t.size() == 2 && t[0] == "packing") {
      if (t[1] != "none" && t[1] != "zlib" && t[1] != "lz") return fail("packing is none, zlib or lz");
      set.packing = t[1] == "none" ? QX_BLOB_PACK_NONE : t[1] == "zlib" ? QX_BLOB_PACK_ZLIB : 1;
    } else if ((t.size() == 4 || t.size() == 6) && t[0] == "blob") {
      ManifestBlob b;
      b.keyed = t.size() == 6;
      if (!QXResParseNumber(t[1], -32768, 32767, b.id) || !QXResParseNumber(t[2], 0, 32767, b.width) ||
          !QXResParseNumber(t[3], 0, 32767, b.height) ||
          (b.keyed && (t[4] != "key" || !QXResParseNumber(t[5], 0, 0xFFFF, b.key))))
        return fail("expected blob <id> <width> <height> [key <colour>]");
      blobs.push_back(b);
    } else if (!t.empty() && t[0] == "pixels" && !blobs.empty()) {
      for (size_t k = 1; k < t.size(); ++k) {
        if (!QXResParseNumber(t[k], 0, 0xFFFF, v)) return fail("bad pixel '" + t[k] + "'");
        blobs.back().pixels.push_back(static_cast<u16>(v));
      }
    } else {
      return fail("expected format, packing, blob or pixels (after a blob)");
    }
  }
  for (const ManifestBlob& b : blobs) {
    // Checked after the loop because a blob's pixels may spread over several lines. A keyed blob
    // lists its transparent pixels too, so the full count holds for both kinds.
    if (b.pixels.size() != static_cast<size_t>(b.width * b.height))
      return (error = "blob " + std::to_string(b.id) + " needs " + std::to_string(b.width * b.height) + " pixels", false);
    const auto id = static_cast<i16>(b.id);
    const auto w = static_cast<i16>(b.width);
    const auto h = static_cast<i16>(b.height);
    set.blobs.push_back(b.keyed ? QXBstMaskedBlob(id, w, h, b.pixels, static_cast<u16>(b.key)) : QXBstBlob{id, w, h, {}, b.pixels});
  }
  // Indices are one byte. Masks are already cut at this point, so a key colour that was removed
  // does not count towards the 256.
  if (!storesRaw(set) && paletteOf(set).size() > 256) return (error = "more than 256 colours in a palette set", false);
  if (!database.add(entry.type, entry.id, QXWriteBst(set))) return (error = "duplicate resource", false);
  return true;
}

}  // namespace

QX_RES_WRITER("qBST", writeSpriteSet);
