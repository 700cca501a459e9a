#include "tools/lib/resbuild_lz.h"

#include <algorithm>
#include <deque>

#include "base/qx_bytes.h"
#include "platform/qx_lz.h"

namespace {

constexpr size_t HASH_SIZE = 1 << 15;
constexpr int CHAIN_TRIES = 48;
constexpr size_t NO_POSITION = SIZE_MAX;

// A match this long is taken without weighing the ways around it: longer ones save little, and weighing
// every length of every long match would cost time in long runs.
constexpr u32 LONG_ENOUGH = 128;
// What a command weighs against the packed bytes: the decoder's time goes by its commands far more than
// by its bytes, and at two bytes a command the art packs about as small as by bytes alone with half
// the commands.
constexpr size_t COMMAND_COST = 2;

// One command: literals, a match of one of the three kinds, or a run of one byte.
struct Step {
  enum Kind : u8 { Literals, Relative, Far, Absolute, Repeat } kind = Literals;
  u32 length = 0;
  u32 distance = 0;
  u32 from = 0;
};

size_t hash3(const u8* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (HASH_SIZE - 1); }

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

// One step's commands for the bytes from at.
void emit(QXLzStreams& s, std::span<const u8> data, size_t at, const Step& c) {
  switch (c.kind) {
    case Step::Literals:
      flushLiterals(s, data, at, at + c.length);
      break;
    case Step::Relative:
      s.control.push_back(static_cast<u8>(c.length));
      s.positions.push_back(static_cast<u8>(c.distance));
      break;
    case Step::Far:
      s.control.push_back(static_cast<u8>(511 - c.distance));
      s.positions.push_back(static_cast<u8>(c.length));
      break;
    case Step::Absolute:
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
    case Step::Repeat:
      s.control.push_back(1);
      s.control.push_back(0);
      s.control.push_back(static_cast<u8>(c.length));
      s.literals.push_back(data[at]);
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
  const size_t n = data.size();
  std::vector<size_t> head(HASH_SIZE, NO_POSITION);
  std::vector<size_t> previous(n, NO_POSITION);
  auto insert = [&](size_t at) {
    if (at + 3 > n) return;
    const size_t h = hash3(&data[at]);
    previous[at] = head[h];
    head[h] = at;
  };

  // cost[i] is the cheapest way found to reach i from the segment's start, via[i] its last step.
  std::vector<size_t> cost(n + 1, 0);
  std::vector<Step> via(n + 1);
  size_t start = 0;
  size_t reached = 0;
  std::deque<size_t> window;  // starts of literal runs reaching the current position, cheapest first
  auto relax = [&](size_t to, size_t price, const Step& step) {
    for (; reached < to; cost[++reached] = SIZE_MAX) {}
    if (price < cost[to]) {
      cost[to] = price;
      via[to] = step;
    }
  };
  auto settle = [&](size_t end) {
    std::vector<Step> steps;
    for (size_t t = end; t > start; t -= via[t].length) steps.push_back(via[t]);
    size_t at = start;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      emit(s, data, at, *step);
      at += step->length;
    }
  };
  auto restart = [&](size_t at) {
    start = reached = at;
    cost[at] = 0;
    window.clear();
  };

  for (size_t at = 0;;) {
    if (at > start) {
      // Every way of arriving here by literals: one more after any way of reaching the byte before, or
      // a run of 3 to 255 from its cheapest start.
      relax(at, cost[at - 1] + COMMAND_COST + 2, {Step::Literals, 1});
      if (at >= start + 3) {
        const size_t from = at - 3;
        // A run's price grows by one a byte, so starts compare by their cost less their position.
        auto base = [&](size_t j) { return static_cast<i64>(cost[j]) - static_cast<i64>(j); };
        while (!window.empty() && base(window.back()) >= base(from)) window.pop_back();
        window.push_back(from);
      }
      while (!window.empty() && at - window.front() > 255) window.pop_front();
      if (!window.empty())
        relax(at, cost[window.front()] + (at - window.front()) + COMMAND_COST + 2,
              {Step::Literals, static_cast<u32>(at - window.front())});
    }
    if (at == n) break;

    size_t run = 1;
    while (at + run < n && run < 255 && data[at + run] == data[at]) ++run;
    Step nearest;   // the longest match a near command reaches
    Step absolute;  // the longest match an absolute one does
    if (at + 3 <= n) {
      size_t candidate = head[hash3(&data[at])];
      for (int tries = 0; tries < CHAIN_TRIES && candidate != NO_POSITION; ++tries, candidate = previous[candidate]) {
        const size_t distance = at - candidate;
        const size_t longest = candidate <= 0xFFFF ? 0xFFFF : distance <= 508 ? 255 : 0;
        size_t length = 0;
        while (at + length < n && length < longest && data[candidate + length] == data[at + length]) ++length;
        const size_t near = distance <= 255 ? std::min({length, distance, size_t{255}})
                            : distance <= 508 ? std::min(length, 510 - distance)
                                              : 0;
        if (near > nearest.length)
          nearest = {distance <= 255 ? Step::Relative : Step::Far, static_cast<u32>(near), static_cast<u32>(distance)};
        if (candidate <= 0xFFFF && length > absolute.length)
          absolute = {Step::Absolute, static_cast<u32>(length), 0, static_cast<u32>(candidate)};
      }
    }
    Step repeat;
    if (run >= 4) repeat = {Step::Repeat, static_cast<u32>(run)};

    // A match this long is taken as it stands: what comes before it is settled, and the search goes on
    // after it.
    Step longest = nearest;
    if (repeat.length > longest.length) longest = repeat;
    if (absolute.length > longest.length) longest = absolute;
    if (longest.length >= LONG_ENOUGH) {
      settle(at);
      emit(s, data, at, longest);
      for (size_t i = 0; i < longest.length; ++i) insert(at + i);
      at += longest.length;
      restart(at);
      continue;
    }
    // Shorter ones at every length: a near command costs two bytes, a repeat or an absolute one four.
    for (u32 length = 3; length <= nearest.length; ++length)
      relax(at + length, cost[at] + COMMAND_COST + 2, {nearest.kind, length, nearest.distance});
    for (u32 length = std::max(nearest.length + 1, 3u); length <= std::max(repeat.length, absolute.length); ++length) {
      if (length >= 4 && length <= repeat.length)
        relax(at + length, cost[at] + COMMAND_COST + 4, {Step::Repeat, length});
      else if (length <= absolute.length)
        relax(at + length, cost[at] + COMMAND_COST + 4, {Step::Absolute, length, 0, absolute.from});
    }
    insert(at);
    ++at;
  }
  settle(n);
  return QXLzAssemble(s, static_cast<u32>(n));
}
