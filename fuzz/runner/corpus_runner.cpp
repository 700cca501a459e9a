// Runs a fuzz target without libFuzzer: every file of the corpus folder, then a fixed number of
// deterministic mutations of each (byte flips, truncations, insertions), so that CI explores a little
// beyond the seeds and any failure reproduces from the same run. With --shard K/N only every N-th input
// from the K-th on runs, so that N runs side by side share one corpus; together they run every input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small xorshift generator: the same mutations on every machine.
struct Rng {
  uint32_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

void mutate(std::vector<uint8_t>& bytes, Rng& rng) {
  const uint32_t op = rng.next() % 4;
  if (bytes.empty() || op == 3) {
    const size_t at = bytes.empty() ? 0 : rng.next() % (bytes.size() + 1);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng.next()));
    return;
  }
  const size_t at = rng.next() % bytes.size();
  switch (op) {
    case 0: bytes[at] ^= static_cast<uint8_t>(1u << (rng.next() % 8)); break;
    case 1: bytes[at] = static_cast<uint8_t>(rng.next()); break;
    case 2: bytes.resize(at); break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [--mutations N] [--shard K/N]\n", argv[0]);
    return 2;
  }
  int mutations = 0;
  unsigned shard = 0, shards = 1;
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--mutations") == 0) mutations = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--shard") == 0 &&
        (std::sscanf(argv[i + 1], "%u/%u", &shard, &shards) != 2 || shards == 0 || shard >= shards)) {
      std::fprintf(stderr, "bad shard %s: K/N with K below N\n", argv[i + 1]);
      return 2;
    }
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no seeds in %s\n", argv[1]);
    return 1;
  }
  // Every input is made in every shard, so that each mutation is the same whichever shard runs it.
  size_t index = 0, runs = 0;
  const auto run = [&](const std::vector<uint8_t>& bytes) {
    if (index++ % shards != shard) return;
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++runs;
  };
  for (const auto& file : files) {
    std::vector<uint8_t> seed = readFile(file);
    run(seed);
    Rng rng{0x9E3779B9u ^ static_cast<uint32_t>(seed.size())};
    for (int m = 0; m < mutations; ++m) {
      std::vector<uint8_t> bytes = seed;
      const uint32_t rounds = 1 + rng.next() % 4;
      for (uint32_t r = 0; r < rounds; ++r) mutate(bytes, rng);
      run(bytes);
    }
  }
  std::printf("%zu inputs from %zu seeds ran clean\n", runs, files.size());
  return 0;
}
