// Writer of "qBST" sprite sets in every packing (none, zlib, LZ), with 8-bit palette indices or raw
// 16-bit pixels, RGB 5-6-5 or RGBA 4-4-4-4, and optional run-length masks.
#pragma once

#include <vector>

#include "base/qx_types.h"

struct QXBstBlob {
  i16 id = 0;
  i16 width = 0;
  i16 height = 0;
  // Run lengths, alternating transparent and opaque from a transparent one; empty: no mask.
  std::vector<u8> mask;
  // Pixels in the set's format: all width x height without a mask, else those of the opaque runs.
  std::vector<u16> pixels;
};

struct QXBstSet {
  u8 format = 17;
  u8 packing = 0;  // 0 none, 8 zlib, anything else the LZ codec
  // Sets that store indices (all but zlib-packed ones of format 17 or 19): the palette, made from the
  // blobs' colours (at most 256) in order of appearance when left empty. 256 entries are written with
  // count byte 0.
  std::vector<u16> palette;
  std::vector<QXBstBlob> blobs;
};

std::vector<u8> QXWriteBst(const QXBstSet& set);

// A blob cut from a whole picture: pixels equal to the transparent colour become transparent runs.
QXBstBlob QXBstMaskedBlob(i16 id, i16 width, i16 height, const std::vector<u16>& picture, u16 transparent);
