// The whole asset pipeline, sources to databases, as the build runs it; beside it the floor of only
// writing the same databases' bytes again. The counters give each database's size in bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/assetgen/assetgen_pack.h"

namespace {

std::filesystem::path scratch() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/qx_bench_pack_XXXXXX";
    return std::filesystem::path(::mkdtemp(pattern));
  }();
  return dir;
}

void BM_AssetgenPack(benchmark::State& state) {
  AssetgenResult result;
  std::string error;
  for (auto _ : state) {
    if (!AssetgenBuildPack(std::filesystem::path(QX_SOURCE_DIR) / "game", scratch(), scratch(), result, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  for (const auto& db : result.databases) state.counters[db.file] = static_cast<double>(db.bytes);
}
BENCHMARK(BM_AssetgenPack)->Unit(benchmark::kMillisecond);

void BM_RewriteSameBytes(benchmark::State& state) {
  AssetgenResult result;
  std::string error;
  if (!AssetgenBuildPack(std::filesystem::path(QX_SOURCE_DIR) / "game", scratch(), scratch(), result, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::string> files;
  for (const auto& db : result.databases) {
    std::ifstream in(scratch() / db.file, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (auto _ : state) {
    for (size_t i = 0; i < files.size(); ++i) {
      std::ofstream(scratch() / ("copy-" + result.databases[i].file), std::ios::binary) << files[i];
    }
  }
}
BENCHMARK(BM_RewriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
