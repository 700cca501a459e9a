// The in-game screen's frame on the real program at 320 x 240 in the busiest scene the game makes: the
// final tank with its enemy and the aliens it brings, 8 missiles, 30 fish of every kind, every pet,
// coins and pellets. A frame is the game form's update and draw and the presentation of what changed
// through the dirty-cell grid to the headless screen; beside it the same scene redrawn whole, the
// scene with 10 to 300 fish, and one memcpy of the full frame, the floor any frame costs. Reported as
// frames per CPU second and as the frame's cost in memcpys of the frame, timed between the frames of
// the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_minimum.h"
#include "framework/qxf_graphics.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_object_pet.h"
#include "host/host_time.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand_program.h"

namespace {

constexpr u32 kFrameMs = 20;
constexpr i32 kMissiles = 8;
// The enemy brings an alien every few frames, faster than the pets kill them: beyond this many living
// the oldest are killed, so that every frame plays the same scene.
constexpr i32 kBrought = 8;
constexpr i32 kCoins = 12;
constexpr i32 kPellets = TANK_TOP_FOOD_COUNT;
// The aliens need this long of the level to arrive and bring the first of theirs.
constexpr i32 kMaxWarmUpFrames = 1000;

struct FishKind {
  u32 kind;
  i32 count;
};
// Thirty fish, every kind the shops sell.
constexpr i32 kFishTotal = 30;
constexpr FishKind kFish[] = {
    {CREATURE_GUPPY, 18},       {CREATURE_CARNIVORE, 3},     {CREATURE_STARCATCHER, 2}, {CREATURE_BEETLEMUNCHER, 2},
    {CREATURE_BREEDER, 2},      {CREATURE_GUPPYCRUNCHER, 2}, {CREATURE_ULTRAVORE, 1},
};
using FishCounts = std::array<i32, std::size(kFish)>;

// Another number of fish in the same shares, the guppies making up what the rounding leaves.
FishCounts ScaledFish(i32 total) {
  FishCounts counts{};
  i32 sum = 0;
  for (size_t k = 1; k < std::size(kFish); ++k) sum += counts[k] = kFish[k].count * total / kFishTotal;
  counts[0] = total - sum;
  return counts;
}

struct Scene {
  i32 enemy = 0;     // the final alien, alive
  i32 brought = 0;   // every other living alien
  i32 missiles = 0;
  i32 fish[std::size(kFish)] = {};
  i32 fishTotal = 0;
  u32 pets = 0;      // the pets' ids
  i32 coins = 0;
  i32 pellets = 0;
};

Scene Count(CTank& tank) {
  Scene scene;
  PointerList& list = tank.objects();
  PointerListNode* node = nullptr;
  for (list.begin(node); node != nullptr && PointerList::isNotEqual(node, list.end); node = node->next) {
    auto* object = node->as<CBase>();
    if (object->isFlagged()) continue;
    switch (object->getCategory()) {
      case OBJECT_COIN: ++scene.coins; break;
      case OBJECT_FOOD: ++scene.pellets; break;
      case OBJECT_MISSILE: ++scene.missiles; break;
      case OBJECT_CREATURE: {
        auto* creature = static_cast<CFish*>(object);
        if (creature->getCreatureKind() == CREATURE_PET) {
          scene.pets |= creature->getPetId();
        } else if (auto* alien = dynamic_cast<CAlien*>(creature)) {
          if (alien->getAlienType() == ALIEN_FINAL && alien->isAlive()) ++scene.enemy;
          if (alien->getAlienType() != ALIEN_FINAL && alien->isAlive()) ++scene.brought;
        } else {
          for (size_t k = 0; k < std::size(kFish); ++k) {
            if (creature->getCreatureKind() == kFish[k].kind) ++scene.fish[k];
          }
          ++scene.fishTotal;
        }
        break;
      }
      default: break;
    }
  }
  return scene;
}

void SpawnFish(CTank& tank, u32 kind, i32 n) {
  static constexpr i32 kStages[4] = {GUPPY_SMALL, GUPPY_MEDIUM, GUPPY_LARGE, GUPPY_LAST};
  switch (kind) {
    case CREATURE_GUPPY: tank.spawnGuppy(kStages[n % 4], 0, -1, -1); break;
    case CREATURE_CARNIVORE: tank.spawnCarnivore(0); break;
    case CREATURE_STARCATCHER: tank.spawnStarcatcher(0); break;
    case CREATURE_BEETLEMUNCHER: tank.spawnBeetlemuncher(0); break;
    case CREATURE_BREEDER: tank.spawnBreeder(1 + n % 2, 0); break;
    case CREATURE_GUPPYCRUNCHER: tank.spawnGuppycruncher(0); break;
    default: tank.spawnUltravore(0); break;
  }
}

// Keeps the scene as it is: the fish fed, the aliens beyond the count killed, and whatever was eaten,
// spent, picked up or killed comes back.
void Refill(CAppApplication& app, CTank& tank, const FishCounts& fish) {
  const Scene scene = Count(tank);
  i32 living = scene.brought;
  PointerList& list = tank.objects();
  PointerListNode* node = nullptr;
  for (list.begin(node); node != nullptr && PointerList::isNotEqual(node, list.end); node = node->next) {
    auto* object = node->as<CBase>();
    if (object->getCategory() != OBJECT_CREATURE || object->isFlagged()) continue;
    auto* fish = static_cast<CFish*>(object);
    auto* alien = dynamic_cast<CAlien*>(fish);
    if (alien != nullptr && alien->getAlienType() != ALIEN_FINAL && alien->isAlive() && living > kBrought) {
      alien->kill();
      --living;
    } else if ((fish->getCreatureKind() & (CREATURE_PET | CREATURE_ALIEN)) == 0 && fish->getHunger() < 1000) {
      fish->setHunger(fish->getHungerThreshold(0));
    }
  }
  for (size_t k = 0; k < std::size(kFish); ++k) {
    for (i32 n = scene.fish[k]; n < fish[k]; ++n) SpawnFish(tank, kFish[k].kind, n);
  }
  for (i32 bit = 0; bit < PET_KINDS; ++bit) {
    if ((scene.pets & (1u << bit)) == 0) tank.spawnPet(1u << bit, -1, -1, 0);
  }
  if (scene.enemy == 0) {
    tank.spawnAlien(ALIEN_FINAL, -1, -1);
  }
  // Half fired by the aliens at the fish, half by the pets at the aliens.
  for (i32 n = scene.missiles; n < kMissiles; ++n) {
    const bool aliens = n % 2 == 0;
    tank.spawnMissile(aliens ? MISSILE_HOMING : MISSILE_PET, app.toWorldX(40 + n * 30), app.toWorldY(aliens ? 60 : 180),
                      -1, static_cast<u8>(n % 4 < 2));
  }
  for (i32 n = scene.coins; n < kCoins; ++n) {
    tank.spawnCoin(COIN_SILVER << (n % 4), COIN_SINKING, app.toWorldX(12 + n * 24), app.toWorldY(50 + (n * 37) % 140), -1);
  }
  // The food count bought to the top, so that every pellet drops.
  while (!tank.upgradeFull(HUD_FOOD_COUNT)) tank.buyUpgrade(HUD_FOOD_COUNT);
  for (i32 n = scene.pellets; n < kPellets; ++n) {
    tank.dropFood(FOOD_QUALITY_1 << (n % 3), app.toWorldX(20 + n * 32), app.toWorldY(40 + n * 8));
  }
}

bool Holds(const Scene& scene, const FishCounts& fish, i32 total) {
  for (size_t k = 0; k < std::size(kFish); ++k) {
    if (scene.fish[k] != fish[k]) return false;
  }
  return scene.enemy == 1 && scene.brought >= 1 && scene.missiles == kMissiles && scene.fishTotal == total &&
         scene.pets == PET_ALL && scene.coins == kCoins && scene.pellets == kPellets;
}

std::string Describe(const Scene& scene) {
  return "enemy " + std::to_string(scene.enemy) + ", other aliens " + std::to_string(scene.brought) + ", missiles " +
         std::to_string(scene.missiles) + ", fish " + std::to_string(scene.fishTotal) + ", pets " +
         std::to_string(__builtin_popcount(scene.pets)) + ", coins " + std::to_string(scene.coins) + ", pellets " +
         std::to_string(scene.pellets);
}

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time between two readings of the process clock with nothing between them.
double ClockReadSeconds() {
  constexpr int kReadings = 1000;
  const double start = ProcessSeconds();
  for (int i = 0; i < kReadings; ++i) benchmark::DoNotOptimize(ProcessSeconds());
  return (ProcessSeconds() - start) / (kReadings + 1);
}

// One frame's pixels at 16 bits.
size_t FrameBytes(const CQXFGraphics& graphics) {
  return static_cast<size_t>(graphics.screenWidth()) * static_cast<size_t>(graphics.screenHeight()) * sizeof(u16);
}

void CopyFrame(std::vector<u8>& to, const std::vector<u8>& from) {
  std::memcpy(to.data(), from.data(), from.size());
  benchmark::DoNotOptimize(to.data());
  benchmark::ClobberMemory();
}

// Copies of a whole frame timed between the frames, so that the copy and the frame are measured under
// the same load of the machine.
struct FrameCopies {
  explicit FrameCopies(size_t bytes) : from(bytes, 0x5A), to(bytes) {}
  void run(i32 copies) {
    const double start = ProcessSeconds();
    for (i32 i = 0; i < copies; ++i) CopyFrame(to, from);
    seconds += ProcessSeconds() - start;
    count += copies;
  }
  std::vector<u8> from, to;
  double seconds = 0;
  i64 count = 0;
};

void RunScene(benchmark::State& state, bool fullRedraw, i32 fishTotal = kFishTotal) {
  const FishCounts fish = ScaledFish(fishTotal);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_app_form_game_" + std::to_string(::getpid()));
  std::string failure = "the in-game screen did not open";
  AppRunProgramOnce(folder, [&](CAppApplication& app) {
    CAppGameForm* game = AppStartTankGame(app, GAME_MODE_ADVENTURE, TANK_FINAL, 0);
    if (game == nullptr || game->getTank() == nullptr) return;
    CTank& tank = *game->getTank();
    QXSeedRandom(7);
    auto frame = [&app, fullRedraw] {
      HostAdvanceVirtualClock(kFrameMs);
      if (fullRedraw) app.getGraphics()->invalidateAll();
      if (app.runFrame() >= 0) app.draw();
    };
    // The level runs until the enemy has brought its first aliens.
    Scene scene;
    for (i32 i = 0; i < kMaxWarmUpFrames && !Holds(scene, fish, fishTotal); ++i) {
      Refill(app, tank, fish);
      frame();
      Refill(app, tank, fish);
      scene = Count(tank);
    }
    if (!Holds(scene, fish, fishTotal)) {
      failure = "the scene holds " + Describe(scene);
      return;
    }
    const Scene first = scene;
    FrameCopies copies(FrameBytes(*app.getGraphics()));
    i64 aliens = 0;
    double frameSeconds = 0;
    // Reading the process clock is a system call; what one reading costs between two is taken off.
    const double clockSeconds = ClockReadSeconds();
    i64 frames = 0;
    for (auto _ : state) {
      const double start = ProcessSeconds();
      frame();
      const double seconds = std::max(ProcessSeconds() - start - clockSeconds, 0.0);
      state.SetIterationTime(seconds);
      frameSeconds += seconds;
      aliens += Count(tank).brought;
      Refill(app, tank, fish);
      // Now and then only: copies after every frame would push the game's objects out of the
      // processor's second-level cache, which the game's own loop does not do between its frames.
      if (frames++ % 16 == 0) copies.run(8);
    }
    if (app.formHandler()->topFormId() != APP_FORM_GAME) {
      failure = "the level stopped";
      return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["fps"] = iterations / frameSeconds;
    // The frame's CPU time over one memcpy's.
    state.counters["memcpys"] = frameSeconds / iterations / (copies.seconds / static_cast<double>(copies.count));
    state.counters["objects"] = static_cast<double>(tank.objects().count);
    state.counters["aliens"] = static_cast<double>(aliens) / iterations + first.enemy;  // living, on average
    failure.clear();
  });
  std::filesystem::remove_all(folder);
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}

void BM_GameFrameDirtyCells(benchmark::State& state) { RunScene(state, false); }
void BM_GameFrameFullRedraw(benchmark::State& state) { RunScene(state, true); }
// The same scene with another number of fish, for how the frame grows with them.
void BM_GameFrameByFish(benchmark::State& state) { RunScene(state, false, static_cast<i32>(state.range(0))); }

// The floor: the whole 320 x 240 frame copied once.
void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<u8> from(320 * 240 * sizeof(u16), 0x5A), to(from.size());
  for (auto _ : state) CopyFrame(to, from);
  state.SetBytesProcessed(static_cast<i64>(state.iterations() * from.size()));
}

// Each frame's process CPU time, measured around the frame alone: the scene's upkeep between frames
// is left out.
BENCHMARK(BM_GameFrameDirtyCells)->Unit(benchmark::kMicrosecond)->UseManualTime()->Apply(BenchMinimum);
BENCHMARK(BM_GameFrameFullRedraw)->Unit(benchmark::kMicrosecond)->UseManualTime()->Apply(BenchMinimum);
BENCHMARK(BM_GameFrameByFish)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Apply(BenchMinimum);
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Apply(BenchMinimum);

}  // namespace
