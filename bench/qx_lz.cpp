// LZ decoding beside zlib's uncompress and LZ4 on the same data: a 320 x 240 picture of palette
// indices (runs, repeated rows, noise patches) as the pictures and sprite sets hold them.
#include <benchmark/benchmark.h>

#include <lz4.h>
#include <zlib.h>

#include <vector>

#include "bench/bench_minimum.h"
#include "platform/qx_lz.h"
#include "tools/lib/resbuild_lz.h"

namespace {

// The seed is fixed, so every run and all three decoders get the same bytes, and their packed
// sizes and speeds can be compared.
std::vector<u8> picture() {
  std::vector<u8> px;
  u32 seed = 99;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Steps at every pixel, also where no noise is drawn; the unsigned product wraps.
      seed = seed * 1664525u + 1013904223u;
      const bool noisy = (x / 40 + y / 30) % 5 == 0;
      // Noise gives 0 to 15; the pattern gives 0 to 23, plus 30 on every 17th row. At x = 100, y =
      // 34 the block sum is 3, so no noise: 12 ^ 5 = 9, and row 34 makes it 39.
      px.push_back(static_cast<u8>(noisy ? seed >> 28 : ((x / 8) ^ (y / 6)) % 24 + (y % 17 == 0 ? 30 : 0)));
    }
  }
  return px;
}

const std::vector<u8>& data() {
  static const std::vector<u8> d = picture();
  return d;
}

void ours(benchmark::State& state) {
  // Packed once outside the loop, so that only the unpacking is timed.
  const std::vector<u8> packed = QXLzCompress(data());
  std::vector<u8> out(data().size());
  for (auto _ : state) {
    u32 size = 0;
    QXLzDecompress(packed, out, size);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts unpacked bytes, 76800 a pass, so the rates compare however well each format packs.
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(data().size()));
  state.counters["packed"] = static_cast<double>(packed.size());
}

void zlib(benchmark::State& state) {
  uLongf size = compressBound(static_cast<uLong>(data().size()));
  std::vector<u8> packed(size);
  compress2(packed.data(), &size, data().data(), static_cast<uLong>(data().size()), Z_BEST_COMPRESSION);
  packed.resize(size);
  std::vector<u8> out(data().size());
  for (auto _ : state) {
    // uncompress reads the room from length and writes the unpacked size back, so it is set again
    // for every pass.
    uLongf length = static_cast<uLongf>(out.size());
    uncompress(out.data(), &length, packed.data(), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(data().size()));
  state.counters["packed"] = static_cast<double>(packed.size());
}

void lz4(benchmark::State& state) {
  std::vector<char> packed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(data().size()))));
  const int size = LZ4_compress_default(reinterpret_cast<const char*>(data().data()), packed.data(),
                                        static_cast<int>(data().size()), static_cast<int>(packed.size()));
  std::vector<char> out(data().size());
  for (auto _ : state) {
    // packed keeps its worst-case length here, so the true size has to be passed.
    LZ4_decompress_safe(packed.data(), out.data(), size, static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<i64>(data().size()));
  state.counters["packed"] = size;
}

BENCHMARK(ours)->Name("lz/ours")->Apply(BenchMinimum);
BENCHMARK(zlib)->Name("lz/zlib_uncompress")->Apply(BenchMinimum);
BENCHMARK(lz4)->Name("lz/lz4_decompress_safe")->Apply(BenchMinimum);

}  // namespace
