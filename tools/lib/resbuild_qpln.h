// Writer of "qPLN" pictures in the four encodings (raw, 8-bit palette packed with the LZ codec,
// JPEG-style, zlib), and the conversion of a baseline JPEG file into the JPEG-style stream.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/qx_types.h"

struct QXPlnPicture {
  u16 width = 0;
  u16 height = 0;
  u8 encoding = 0;  // 0 raw, 2 palette + LZ, 4 JPEG-style, 8 zlib; written as given
  std::optional<u8> transparentIndex;
  std::vector<u16> palette;  // encoding 2; 256 entries are written with count byte 0
  std::vector<u8> indices;   // encoding 2: one a pixel, row by row
  std::vector<u16> pixels;   // encodings 0 and 8: RGB 5-6-5, row by row
  std::vector<u8> jpegStream;  // encoding 4: a JPEG-style stream with its 6-byte header
};

std::vector<u8> QXWritePln(const QXPlnPicture& picture);

// A baseline JPEG file (standard tables, 4:2:0, no restart markers) as the JPEG-style stream: the
// 6-byte header, then the scan's entropy-coded bytes without byte stuffing. Empty when the file has
// no scan or carries a marker inside it.
std::vector<u8> QXPlnStreamFromJpeg(std::span<const u8> jpeg, u16 width, u16 height, u16 quality);
