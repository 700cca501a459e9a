// The encoder of the platform's LZ format (only the game's decoder exists on the device), and the
// assembly of hand-made command streams for tests of that decoder.
#pragma once

#include <span>
#include <vector>

#include "base/qx_types.h"

// The three streams of a packed image, in the order the decoder reads them.
struct QXLzStreams {
  std::vector<u8> control;
  std::vector<u8> positions;
  std::vector<u8> literals;
};

// The 28-byte header (header length 28, the announced unpacked size, the three stream lengths) and the
// streams.
std::vector<u8> QXLzAssemble(const QXLzStreams& streams, u32 unpackedSize);

// Packs data over every command the format has, choosing among the ways to cover it the one of fewest
// commands and bytes together: the decoder's time goes by its commands more than by its bytes.
std::vector<u8> QXLzCompress(std::span<const u8> data);
