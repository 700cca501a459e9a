// The whole asset pipeline, sources to databases, as the build runs it; beside it the floor of only
// writing the same databases' bytes again. The counters give each database's size in bytes. The CPU
// column is the whole process's: the pipeline draws the art on several threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/bench_minimum.h"
#include "tools/assetgen/assetgen_pack.h"

namespace {

// A temporary folder for the pack, removed when the program ends.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/qx_bench_pack_XXXXXX";
    if (::mkdtemp(pattern) != nullptr) dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

const std::filesystem::path& scratch() {
  static const Scratch folder;
  return folder.dir();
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
BENCHMARK(BM_AssetgenPack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Apply(BenchMinimum);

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
BENCHMARK(BM_RewriteSameBytes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Apply(BenchMinimum);

}  // namespace
