#include "tools/lib/resbuild_lz.h"

#include <algorithm>

#include "base/qx_bytes.h"
#include "platform/qx_lz.h"

namespace {

constexpr size_t HASH_SIZE = 1 << 15;
constexpr int CHAIN_TRIES = 48;
constexpr size_t NO_POSITION = SIZE_MAX;

// One way to produce the next bytes: how many, and what it costs in packed bytes.
struct Choice {
  enum Kind { Relative, Far, Absolute, Repeat } kind = Relative;
  size_t length = 0;
  size_t cost = 1;
  size_t distance = 0;
  size_t from = 0;
  i64 gain() const { return static_cast<i64>(length) - static_cast<i64>(cost); }
};

size_t hash3(const u8* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (HASH_SIZE - 1); }

// The best encodable form of a match of up to length bytes that starts distance bytes back.
Choice matchChoice(size_t at, size_t distance, size_t length) {
  Choice best;
  auto consider = [&](Choice c) {
    if (c.length >= 3 && c.gain() > best.gain()) best = c;
  };
  if (distance <= 255) consider({Choice::Relative, std::min({length, distance, size_t{255}}), 2, distance, 0});
  if (distance >= 256 && distance <= 508) consider({Choice::Far, std::min(length, 510 - distance), 2, distance, 0});
  const size_t from = at - distance;
  if (from <= 0xFFFF) {
    const size_t n = std::min(length, size_t{0xFFFF});
    consider({Choice::Absolute, n, n <= 255 ? size_t{4} : size_t{6}, 0, from});
  }
  return best;
}

void flushLiterals(QXLzStreams& s, std::span<const u8> data, size_t start, size_t end) {
  while (start < end) {
    const size_t n = std::min(end - start, size_t{255});
    if (n >= 3) {
      s.control.push_back(1);
      s.control.push_back(static_cast<u8>(n));
    } else {
      s.control.insert(s.control.end(), n, 0);
    }
    s.literals.insert(s.literals.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                      data.begin() + static_cast<std::ptrdiff_t>(start + n));
    start += n;
  }
}

void emit(QXLzStreams& s, const Choice& c, u8 repeated) {
  switch (c.kind) {
    case Choice::Relative:
      s.control.push_back(static_cast<u8>(c.length));
      s.positions.push_back(static_cast<u8>(c.distance));
      break;
    case Choice::Far:
      s.control.push_back(static_cast<u8>(511 - c.distance));
      s.positions.push_back(static_cast<u8>(c.length));
      break;
    case Choice::Absolute:
      s.control.push_back(2);
      if (c.length <= 255) {
        s.control.push_back(static_cast<u8>(c.length));
      } else {
        s.control.push_back(0);
        s.control.push_back(static_cast<u8>(c.length >> 8));
        s.control.push_back(static_cast<u8>(c.length));
      }
      s.positions.push_back(static_cast<u8>(c.from >> 8));
      s.positions.push_back(static_cast<u8>(c.from));
      break;
    case Choice::Repeat:
      s.control.push_back(1);
      s.control.push_back(0);
      s.control.push_back(static_cast<u8>(c.length));
      s.literals.push_back(repeated);
      break;
  }
}

}  // namespace

std::vector<u8> QXLzAssemble(const QXLzStreams& streams, u32 unpackedSize) {
  QXByteWriter w;
  w.u8v(0);
  w.u8v(static_cast<u8>(QX_LZ_HEADER_SIZE));
  w.zeros(6);
  w.u32be(unpackedSize);
  w.u32be(static_cast<u32>(streams.control.size()));
  w.u32be(static_cast<u32>(streams.positions.size()));
  w.u32be(static_cast<u32>(streams.literals.size()));
  w.zeros(4);
  w.append(streams.control.data(), streams.control.size());
  w.append(streams.positions.data(), streams.positions.size());
  w.append(streams.literals.data(), streams.literals.size());
  return w.bytes();
}

std::vector<u8> QXLzCompress(std::span<const u8> data) {
  QXLzStreams s;
  std::vector<size_t> head(HASH_SIZE, NO_POSITION);
  std::vector<size_t> previous(data.size(), NO_POSITION);
  auto insert = [&](size_t at) {
    if (at + 3 > data.size()) return;
    const size_t h = hash3(&data[at]);
    previous[at] = head[h];
    head[h] = at;
  };

  size_t literalStart = 0;
  size_t at = 0;
  while (at < data.size()) {
    Choice best;
    size_t run = 1;
    while (at + run < data.size() && run < 255 && data[at + run] == data[at]) ++run;
    if (run >= 4) best = {Choice::Repeat, run, 4, 0, 0};
    if (at + 3 <= data.size()) {
      size_t candidate = head[hash3(&data[at])];
      for (int tries = 0; tries < CHAIN_TRIES && candidate != NO_POSITION; ++tries, candidate = previous[candidate]) {
        const size_t distance = at - candidate;
        const size_t longest = candidate <= 0xFFFF ? 0xFFFF : distance <= 508 ? 255 : 0;
        size_t length = 0;
        while (at + length < data.size() && length < longest && data[candidate + length] == data[at + length]) ++length;
        const Choice c = matchChoice(at, distance, length);
        if (c.length >= 3 && c.gain() > best.gain()) best = c;
      }
    }
    if (best.length < 3 || best.gain() <= 0) {
      insert(at);
      ++at;
      continue;
    }
    flushLiterals(s, data, literalStart, at);
    emit(s, best, data[at]);
    for (size_t i = 0; i < best.length; ++i) insert(at + i);
    at += best.length;
    literalStart = at;
  }
  flushLiterals(s, data, literalStart, data.size());
  return QXLzAssemble(s, static_cast<u32>(data.size()));
}
