// Start-up and the asset pack. The program's own start on the headless backend, from WinMain to the
// first presented frame of the title, on a fresh machine (no registry, no saves) and for a returning
// player; the pack's databases opened as start-up opens them, opened with every record read, and
// opened with every sprite sheet made ready to draw. Reported as milliseconds and bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/bench_minimum.h"
#include "base/qx_status.h"
#include "game/screens/app_preferences.h"
#include "host/headless/headless_hooks.h"
#include "host/host_files.h"
#include "host/host_registry.h"
#include "host/host_screen.h"
#include "platform/qx_blob.h"
#include "platform/qx_resource.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand_program.h"

namespace {

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / ("bench_app_start_" + std::to_string(::getpid()));
}

double ProcessMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The run in progress: when it began, and whether the title has been on the screen yet.
struct StartRun {
  benchmark::State* state = nullptr;
  double wallStart = 0;
  double cpuStart = 0;
  double wallMs = 0;
  double cpuMs = 0;
  bool shown = false;
};
StartRun g_run;

// A present after start-up has finished (the load screen gone) with the title on the stack shows the
// title: the clock stops there and the window closes.
void OnPresent(const RECT&) {
  if (g_run.shown) return;
  auto* app = static_cast<CAppApplication*>(QXGetApplication());
  if (app == nullptr || app->getLoadScreen() != nullptr || app->findForm(APP_FORM_TITLE) == nullptr) return;
  g_run.state->PauseTiming();
  g_run.wallMs += WallMs() - g_run.wallStart;
  g_run.cpuMs += ProcessMs() - g_run.cpuStart;
  g_run.shown = true;
  HostPostEvent(HostEvent{HostEventKind::Close});
}

// The game's application, made once the window is open: the watch on presents goes in then.
CQXFApplication* CreateWatchedApplication() {
  HostHeadlessWatchPresents(OnPresent);
  return AppHooks().createApplication();
}

// A player made through the application's own creation, the way the new-player box makes one; the
// window then closes, which saves it.
void MakePlayer(const std::filesystem::path& folder) {
  AppRunProgramOnce(folder, [](CAppApplication& app) {
    i16 index = -1;
    if (app.preferences()->addUser(u"Bench", &index)) {
      app.requestUserCreate(u"Bench", index, APP_FORM_TITLE);
      app.runUserCreate();
    }
  });
}

// Arg 0: the first start on a machine (the new-player box over the title); 1: a returning player's
// start, on the title alone.
void BM_StartToTitle(benchmark::State& state) {
  const bool returning = state.range(0) != 0;
  const std::filesystem::path folder = Folder();
  std::filesystem::remove_all(folder);
  if (returning) MakePlayer(folder);
  QXAppHooks hooks = AppHooks();
  hooks.createApplication = CreateWatchedApplication;
  g_run = StartRun{&state};
  for (auto _ : state) {
    state.PauseTiming();
    if (!returning) std::filesystem::remove_all(folder);
    AppResetProgram(folder);
    QXInstallAppHooks(hooks);
    g_run.shown = false;
    g_run.wallStart = WallMs();
    g_run.cpuStart = ProcessMs();
    state.ResumeTiming();
    WinMain(nullptr, nullptr, nullptr, 1);
    if (!g_run.shown) {
      state.SkipWithError("the title was never presented");
      break;
    }
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
  state.SetLabel(returning ? "returning player" : "first start");
  state.counters["ms"] = benchmark::Counter(g_run.wallMs, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(g_run.cpuMs, benchmark::Counter::kAvgIterations);
}

// The build's data folder as the current folder while a pack benchmark runs: without the program's
// registry the database search finds the pack there. The folder the process started in comes back.
class InDataFolder {
 public:
  InDataFolder() : started_(std::filesystem::current_path()) {
    AppResetProgram(Folder());
    AppFillAppInfo(QXGetAppInfo());
    data_ = HostNativePath(HostDefaultInstallDir());
    std::filesystem::current_path(data_);
  }
  ~InDataFolder() { std::filesystem::current_path(started_); }
  InDataFolder(const InDataFolder&) = delete;
  InDataFolder& operator=(const InDataFolder&) = delete;
  const std::filesystem::path& data() const { return data_; }

 private:
  std::filesystem::path started_;
  std::filesystem::path data_;
};

// The databases the game finds, as start-up finds them, with their files' sizes as counters.
std::vector<QXString> PackDatabases(benchmark::State& state, const InDataFolder& folder) {
  const std::filesystem::path& data = folder.data();
  CQXResourceManager& resources = QXGetResourceManager();
  std::vector<QXString> names;
  if (resources.addSourceDatabases(QXGetCreatorId(), QX_TYPE_QRES) != QX_OK) return names;
  names = resources.foundDatabases();
  double total = 0;
  for (const QXString& name : names) {
    const double bytes = static_cast<double>(std::filesystem::file_size(data / (HostNativePath(name) + ".pdb")));
    state.counters[HostNativePath(name) + " bytes"] = bytes;
    total += bytes;
  }
  state.counters["pack bytes"] = total;
  resources.reset();
  return names;
}

// Opens every database of the pack; with readAll every record is read too.
void PackLoad(benchmark::State& state, bool readAll) {
  const InDataFolder folder;
  const std::vector<QXString> names = PackDatabases(state, folder);
  if (names.empty()) {
    state.SkipWithError("no asset database found");
    return;
  }
  const u32 creator = QXGetCreatorId();
  CQXResourceManager& resources = QXGetResourceManager();
  double wallMs = 0;
  for (auto _ : state) {
    const double start = WallMs();
    if (readAll) {
      for (const QXString& name : names) {
        CQXResourceSourcePDB source(name.c_str(), creator, QX_TYPE_QRES, 0);
        if (source.database() == nullptr || source.loadAllResources() != QX_OK) state.SkipWithError("a database does not read");
      }
    } else {
      resources.addSourceDatabases(creator, QX_TYPE_QRES);
      benchmark::DoNotOptimize(resources.sourceCount());
      resources.reset();
    }
    wallMs += WallMs() - start;
  }
  state.counters["ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(Folder());
}

void BM_PackOpen(benchmark::State& state) { PackLoad(state, false); }
void BM_PackOpenAndReadAll(benchmark::State& state) { PackLoad(state, true); }

// The databases opened as start-up opens them for the wide screen, and every sprite sheet the pack
// holds made ready to draw, as start-up's preload makes most of them.
void BM_PackPreloadSheets(benchmark::State& state) {
  constexpr u16 kMostSheets = 512;
  const InDataFolder folder;
  if (PackDatabases(state, folder).empty()) {
    state.SkipWithError("no asset database found");
    return;
  }
  CQXResourceManager& resources = QXGetResourceManager();
  double wallMs = 0;
  i32 sheets = 0;
  for (auto _ : state) {
    const double start = WallMs();
    resources.addSourceDatabases(QXGetCreatorId(), QX_TYPE_QRES);
    resources.setGraphicsMode(APP_SCREEN_WIDE, 0);
    sheets = 0;
    if (QXAllocBlobTables() != QX_OK) state.SkipWithError("no blob tables");
    for (u16 id = 0; id < kMostSheets; ++id) {
      if (QXLoadBlobSet(id, false, false) == QX_OK) ++sheets;
    }
    wallMs += WallMs() - start;
    state.PauseTiming();
    QXResetBlobGlobals();
    resources.reset();
    state.ResumeTiming();
  }
  if (sheets == 0) state.SkipWithError("no sprite sheet loaded");
  state.counters["sheets"] = sheets;
  state.counters["ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(Folder());
}

BENCHMARK(BM_StartToTitle)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Apply(BenchMinimum);
BENCHMARK(BM_PackOpen)->Unit(benchmark::kMillisecond)->Apply(BenchMinimum);
BENCHMARK(BM_PackOpenAndReadAll)->Unit(benchmark::kMillisecond)->Apply(BenchMinimum);
BENCHMARK(BM_PackPreloadSheets)->Unit(benchmark::kMillisecond)->Apply(BenchMinimum);

}  // namespace
