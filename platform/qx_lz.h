// The platform's own LZ format: a 28-byte big-endian header, then three byte streams read strictly in
// order (commands, match positions, literal bytes).
#pragma once

#include <span>

#include "base/qx_types.h"

constexpr size_t QX_LZ_HEADER_SIZE = 28;
// The most output one packed byte can yield (a 6-byte absolute copy of 65535 bytes); callers use it to
// refuse announced sizes no stream of that length could produce.
constexpr u64 QX_LZ_MAX_EXPANSION = 10923;

// The unpacked size the header announces; false when the data is shorter than a header.
bool QXLzUnpackedSize(std::span<const u8> packed, u32& unpackedSize);

// Decodes packed into out. Fails (-1) when the header or a stream lies outside the packed data, when the
// announced size exceeds out, when a command reads past its stream, copies from before the start or
// from bytes not yet written, or writes past the announced size, and when the commands produce a
// different number of bytes than announced. On success unpackedSize is that number.
i32 QXLzDecompress(std::span<const u8> packed, std::span<u8> out, u32& unpackedSize);
