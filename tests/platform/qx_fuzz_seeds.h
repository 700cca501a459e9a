// The seeds of a fuzz target and deterministic mutations of them, for tests that hold a decoder to a
// plain reference on damaged data as well as on good.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/qx_types.h"

inline std::vector<std::vector<u8>> QXTestFuzzSeeds(const std::string& target) {
  std::vector<std::vector<u8>> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QX_TEST_SOURCE_DIR) / "fuzz" / "corpus" / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// count variants of bytes, each with one to four bytes changed and every eighth cut short; the first
// keep bytes stay as they are, so that a header can survive.
inline std::vector<std::vector<u8>> QXTestMutations(const std::vector<u8>& bytes, size_t count, size_t keep, u32 seed) {
  std::vector<std::vector<u8>> out;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (size_t i = 0; i < count && bytes.size() > keep; ++i) {
    std::vector<u8> m = bytes;
    for (u32 k = 0, n = 1 + next() % 4; k < n; ++k) m[keep + next() % (m.size() - keep)] ^= static_cast<u8>(1 + next() % 255);
    if (i % 8 == 7) m.resize(keep + next() % (m.size() - keep));
    out.push_back(std::move(m));
  }
  return out;
}
