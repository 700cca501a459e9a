#include "platform/qx_lz.h"

#include <cstring>

#include "base/qx_bytes.h"
#include "base/qx_status.h"

namespace {

// One of the three streams, with its own read position.
struct LzStream {
  const u8* data;
  size_t size;
  size_t pos = 0;

  bool done() const { return pos >= size; }
  bool take(u8& value) {
    if (pos >= size) return false;
    value = data[pos++];
    return true;
  }
  bool take16(u32& value) {
    u8 hi = 0;
    u8 lo = 0;
    if (!take(hi) || !take(lo)) return false;
    value = static_cast<u32>(hi << 8 | lo);
    return true;
  }
};

// Copies in 16-byte blocks, the last one running up to 15 bytes past count: the runs are short, too
// short for a call to memcpy to pay. The bytes past count must be there to read and to write, and are
// written over by what comes next.
constexpr size_t kBlock = 16;
void copyBlocks(u8* to, const u8* from, size_t count) {
  for (size_t i = 0; i < count; i += kBlock) std::memcpy(to + i, from + i, kBlock);
}

struct LzOutput {
  u8* data;
  size_t limit;
  size_t pos = 0;

  bool put(u8 value, size_t count) {
    if (count > limit - pos) return false;
    std::memset(data + pos, value, count);
    pos += count;
    return true;
  }
  bool copyLiterals(LzStream& literals, size_t count) {
    const size_t available = literals.size - literals.pos;
    if (count > limit - pos || count > available) return false;
    if (limit - pos >= count + kBlock && available >= count + kBlock)
      copyBlocks(data + pos, literals.data + literals.pos, count);
    else
      std::memcpy(data + pos, literals.data + literals.pos, count);
    pos += count;
    literals.pos += count;
    return true;
  }
  // As if byte by byte and forward, so that a source overlapping the bytes being written repeats them;
  // the source must start among the bytes already written. A block reads only bytes written before it
  // when the distance is at least a block.
  bool copyFrom(size_t from, size_t count) {
    if (count == 0) return true;
    if (from >= pos || count > limit - pos) return false;
    const size_t distance = pos - from;
    u8* to = data + pos;
    const u8* source = data + from;
    if (distance >= kBlock && limit - pos >= count + kBlock) {
      copyBlocks(to, source, count);
    } else if (distance == 1) {
      std::memset(to, *source, count);
    } else {
      for (size_t i = 0; i < count; ++i) to[i] = source[i];
    }
    pos += count;
    return true;
  }
  bool copyBack(size_t distance, size_t count) {
    if (count == 0) return true;
    if (distance > pos) return false;
    return copyFrom(pos - distance, count);
  }
};

bool decodeCommand(u8 command, LzStream& control, LzStream& positions, LzStream& literals, LzOutput& out) {
  u8 n = 0;
  u32 word = 0;
  switch (command) {
    case 0:
      return out.copyLiterals(literals, 1);
    case 1: {
      if (!control.take(n)) return false;
      if (n >= 3) return out.copyLiterals(literals, n);
      if (n != 0) return true;
      u8 repeat = 0;
      if (!control.take(repeat)) return false;
      if (repeat < 4) return true;
      u8 value = 0;
      if (!literals.take(value)) return false;
      return out.put(value, repeat);
    }
    case 2: {
      if (!control.take(n)) return false;
      u32 length = n;
      if (n <= 2 && !control.take16(length)) return false;
      if (!positions.take16(word)) return false;
      return out.copyFrom(word, length);
    }
    default: {
      u8 d = 0;
      if (!positions.take(d)) return false;
      if (command <= d) return out.copyBack(d, command);
      return out.copyBack(511u - command, d);
    }
  }
}

}  // namespace

bool QXLzUnpackedSize(std::span<const u8> packed, u32& unpackedSize) {
  if (packed.size() < QX_LZ_HEADER_SIZE) return false;
  QXByteReader header(packed);
  header.seek(8);
  unpackedSize = header.u32be();
  return header.ok();
}

i32 QXLzDecompress(std::span<const u8> packed, std::span<u8> out, u32& unpackedSize) {
  unpackedSize = 0;
  u32 announced = 0;
  if (!QXLzUnpackedSize(packed, announced) || announced > out.size()) return QX_ERR_GENERAL;
  QXByteReader header(packed);
  header.skip(1);
  const u64 start = header.u8v();
  header.seek(12);
  const u64 controlLength = header.u32be();
  const u64 positionLength = header.u32be();
  const u64 literalLength = header.u32be();
  if (!header.ok() || start + controlLength + positionLength + literalLength > packed.size()) return QX_ERR_GENERAL;

  const u8* base = packed.data() + start;
  LzStream control{base, static_cast<size_t>(controlLength)};
  LzStream positions{base + controlLength, static_cast<size_t>(positionLength)};
  LzStream literals{base + controlLength + positionLength, static_cast<size_t>(literalLength)};
  LzOutput output{out.data(), announced};
  u8 command = 0;
  while (control.take(command)) {
    if (!decodeCommand(command, control, positions, literals, output)) return QX_ERR_GENERAL;
  }
  if (output.pos != announced) return QX_ERR_GENERAL;
  unpackedSize = announced;
  return QX_OK;
}
