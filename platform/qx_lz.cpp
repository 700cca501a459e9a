#include "platform/qx_lz.h"

#include <cstring>

#include "base/qx_bytes.h"
#include "base/qx_status.h"

namespace {

// Copies in 16-byte blocks, two to a step, the last step running up to 31 bytes past count: the runs
// are short, too short for a call to memcpy to pay, and most fit the first step. The bytes past count
// must be there to read and to write, and are written over by what comes next. The blocks go forward
// one after the other, so a source at least a block behind reads only bytes already written.
constexpr size_t kBlock = 16;
void copyBlocks(u8* to, const u8* from, size_t count) {
  size_t i = 0;
  do {
    std::memcpy(to + i, from + i, kBlock);
    std::memcpy(to + i + kBlock, from + i + kBlock, kBlock);
    i += 2 * kBlock;
  } while (i < count);
}

// The slack a copy of count bytes needs past its end for copyBlocks and fillBlocks.
constexpr size_t kSlack = 2 * kBlock;

// Runs of one byte the same way, eight bytes to a store: memset of a short run of unknown length costs
// more than the run.
void fillBlocks(u8* to, u8 value, size_t count) {
  const u64 pattern = value * 0x0101010101010101ull;
  size_t i = 0;
  do {
    for (size_t k = 0; k < kSlack; k += sizeof pattern) std::memcpy(to + i + k, &pattern, sizeof pattern);
    i += kSlack;
  } while (i < count);
}

// The decoder's state: a read pointer and an end for each stream, and the output's.
struct LzState {
  const u8* control;
  const u8* controlEnd;
  const u8* positions;
  const u8* positionsEnd;
  const u8* literals;
  const u8* literalsEnd;
  u8* begin;
  u8* out;
  u8* end;

  bool copyLiterals(size_t count) {
    const size_t available = static_cast<size_t>(literalsEnd - literals);
    const size_t room = static_cast<size_t>(end - out);
    if (count > room || count > available) return false;
    if (room >= count + kSlack && available >= count + kSlack)
      copyBlocks(out, literals, count);
    else
      std::memcpy(out, literals, count);
    out += count;
    literals += count;
    return true;
  }
  void fill(u8 value, size_t count) {
    if (static_cast<size_t>(end - out) >= count + kSlack)
      fillBlocks(out, value, count);
    else
      std::memset(out, value, count);
    out += count;
  }
  // As if byte by byte and forward, so that a source overlapping the bytes being written repeats them;
  // from lies among the bytes already written and count fits the output. A source a block back or more,
  // the common case, is tested first, as the near commands, most of the stream, are below.
  void copyMatch(const u8* from, size_t count) {
    const size_t distance = static_cast<size_t>(out - from);
    if (distance >= kBlock && static_cast<size_t>(end - out) >= count + kSlack) [[likely]] {
      copyBlocks(out, from, count);
    } else if (distance == 1) {
      fill(*from, count);
      return;
    } else {
      for (size_t i = 0; i < count; ++i) out[i] = from[i];
    }
    out += count;
  }
};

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
  LzState s{base,
            base + controlLength,
            base + controlLength,
            base + controlLength + positionLength,
            base + controlLength + positionLength,
            base + controlLength + positionLength + literalLength,
            out.data(),
            out.data(),
            out.data() + announced};
  // Every failure returns at once; the output then holds whatever was written so far.
  while (s.control < s.controlEnd) {
    const u32 command = *s.control++;
    if (command >= 3) [[likely]] {
      // Near matches, most of the commands: c <= d copies c from d back, else d from 511 - c back.
      if (s.positions == s.positionsEnd) return QX_ERR_GENERAL;
      const u32 d = *s.positions++;
      const bool shortReach = command <= d;
      const size_t count = shortReach ? command : d;
      const size_t distance = shortReach ? d : 511u - command;
      if (count == 0) continue;
      if (distance > static_cast<size_t>(s.out - s.begin) || count > static_cast<size_t>(s.end - s.out))
        return QX_ERR_GENERAL;
      s.copyMatch(s.out - distance, count);
    } else if (command == 0) {
      if (!s.copyLiterals(1)) return QX_ERR_GENERAL;
    } else if (command == 1) {
      if (s.control == s.controlEnd) return QX_ERR_GENERAL;
      const u32 n = *s.control++;
      if (n >= 3) {
        if (!s.copyLiterals(n)) return QX_ERR_GENERAL;
      } else if (n == 0) {
        if (s.control == s.controlEnd) return QX_ERR_GENERAL;
        const u32 repeat = *s.control++;
        if (repeat < 4) continue;
        if (s.literals == s.literalsEnd || repeat > static_cast<size_t>(s.end - s.out)) return QX_ERR_GENERAL;
        s.fill(*s.literals++, repeat);
      }
    } else {
      if (s.control == s.controlEnd) return QX_ERR_GENERAL;
      size_t count = *s.control++;
      if (count <= 2) {
        if (s.controlEnd - s.control < 2) return QX_ERR_GENERAL;
        count = static_cast<size_t>(s.control[0] << 8 | s.control[1]);
        s.control += 2;
      }
      if (s.positionsEnd - s.positions < 2) return QX_ERR_GENERAL;
      const size_t from = static_cast<size_t>(s.positions[0] << 8 | s.positions[1]);
      s.positions += 2;
      if (count == 0) continue;
      if (from >= static_cast<size_t>(s.out - s.begin) || count > static_cast<size_t>(s.end - s.out))
        return QX_ERR_GENERAL;
      s.copyMatch(s.begin + from, count);
    }
  }
  if (s.out != s.end) return QX_ERR_GENERAL;
  unpackedSize = announced;
  return QX_OK;
}
