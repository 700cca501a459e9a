#include "tools/lib/resbuild_qbst.h"

#include <zlib.h>

#include <algorithm>

#include "platform/qx_blob.h"
#include "platform/qx_bytes.h"
#include "tools/lib/resbuild_lz.h"

namespace {

constexpr u16 HEADER_LENGTH = 15;

bool storesRaw(const QXBstSet& set) {
  return set.packing == QX_BLOB_PACK_ZLIB &&
         (set.format == QX_BLOB_FORMAT_RGB565 || set.format == QX_BLOB_FORMAT_RGBA4444);
}

std::vector<u16> paletteOf(const QXBstSet& set) {
  if (!set.palette.empty()) return set.palette;
  std::vector<u16> palette;
  for (const QXBstBlob& blob : set.blobs)
    for (u16 p : blob.pixels)
      if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
  return palette;
}

std::vector<u8> zlibPack(const std::vector<u8>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<u8> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

}  // namespace

std::vector<u8> QXWriteBst(const QXBstSet& set) {
  const bool raw = storesRaw(set);
  const std::vector<u16> palette = raw ? std::vector<u16>() : paletteOf(set);
  QXByteWriter data;
  for (const QXBstBlob& blob : set.blobs) {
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
  w.u8v(static_cast<u8>(palette.size()));
  for (u16 p : palette) w.u16le(p);
  for (const QXBstBlob& blob : set.blobs) {
    w.u16be(static_cast<u16>(blob.id));
    w.u16be(static_cast<u16>(blob.width));
    w.u16be(static_cast<u16>(blob.height));
    w.u8v(blob.mask.empty() ? 0 : 1);
    w.u8v(0);
    w.u16be(static_cast<u16>(blob.mask.size()));
    w.u16be(static_cast<u16>(raw ? 2 * blob.pixels.size() : blob.pixels.size()));
  }
  w.append(packed.data(), packed.size());
  return w.bytes();
}

QXBstBlob QXBstMaskedBlob(i16 id, i16 width, i16 height, const std::vector<u16>& picture, u16 transparent) {
  QXBstBlob blob{id, width, height, {}, {}};
  bool opaque = false;
  int run = 0;
  auto endRun = [&] {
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
      if ((p != transparent) != opaque) endRun();
      ++run;
      if (opaque) blob.pixels.push_back(p);
    }
    endRun();
  }
  return blob;
}
