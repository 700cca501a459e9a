// The in-game screen's frame (tank update, draw, present) on the real program at 320 x 240 with a busy
// tank of 40 guppies, 20 coins and 9 pellets, beside the same scene redrawn whole every frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/qxf_graphics.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "host/host_time.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand_program.h"

namespace {

// Fills the tank: guppies of every coin-dropping stage, coins sinking and pellets falling everywhere.
void FillTank(CAppApplication& app, CTank& tank) {
  const i32 stages[4] = {GUPPY_SMALL, GUPPY_MEDIUM, GUPPY_LARGE, GUPPY_LAST};
  for (i32 i = 0; i < 38; ++i) tank.spawnGuppy(stages[i % 4], 0, -1, -1);
  for (i32 i = 0; i < 20; ++i) {
    tank.spawnCoin(COIN_SILVER << (i % 4), COIN_SINKING, app.toWorldX(10 + i * 14), app.toWorldY(45 + (i * 37) % 150), -1);
  }
  tank.foodCount = 9;
  for (i32 i = 0; i < 9; ++i) tank.dropFood(FOOD_QUALITY_1 << (i % 3), app.toWorldX(20 + i * 32), app.toWorldY(40 + i * 8));
}

// Keeps the scene as it is: the guppies fed, and what was eaten or faded comes back.
void Refill(CAppApplication& app, CTank& tank, i32 coins, i32 pellets) {
  PointerList& list = tank.objects();
  PointerListNode* node = nullptr;
  for (list.begin(node); node != nullptr && PointerList::isNotEqual(node, list.end); node = node->next) {
    if (node->as<CBase>()->getCategory() == OBJECT_CREATURE) static_cast<CGuppy*>(node->as<CBase>())->setHunger(2500);
  }
  for (; coins < 20; ++coins) tank.spawnCoin(COIN_GOLD, COIN_SINKING, app.toWorldX(20 + coins * 13), app.toWorldY(45), -1);
  for (; pellets < 9; ++pellets) tank.dropFood(FOOD_QUALITY_2, app.toWorldX(15 + pellets * 33), app.toWorldY(40));
}

i32 Count(CTank& tank, u32 category) {
  i32 n = 0;
  PointerList& list = tank.objects();
  PointerListNode* node = nullptr;
  for (list.begin(node); node != nullptr && PointerList::isNotEqual(node, list.end); node = node->next) {
    if (node->as<CBase>()->getCategory() == category && !node->as<CBase>()->isFlagged()) ++n;
  }
  return n;
}

void RunScene(benchmark::State& state, bool fullRedraw) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_app_form_game_" + std::to_string(::getpid()));
  bool ran = false;
  AppRunProgramOnce(folder, [&](CAppApplication& app) {
    CAppGameForm* game = AppStartTankGame(app, TANK_MODE_ADVENTURE, 0, 2);
    if (game == nullptr || game->getTank() == nullptr) return;
    CTank& tank = *game->getTank();
    FillTank(app, tank);
    QXSeedRandom(7);
    for (auto _ : state) {
      HostAdvanceVirtualClock(20);
      if (fullRedraw) app.getGraphics()->invalidateAll();
      if (app.runFrame() >= 0) app.draw();
      state.PauseTiming();
      Refill(app, tank, Count(tank, OBJECT_COIN), Count(tank, OBJECT_FOOD));
      state.ResumeTiming();
    }
    state.counters["guppies"] = Count(tank, OBJECT_CREATURE);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ran = true;
  });
  std::filesystem::remove_all(folder);
  if (!ran) state.SkipWithError("the in-game screen did not open");
}

void BM_GameFrameDirtyCells(benchmark::State& state) { RunScene(state, false); }
void BM_GameFrameFullRedraw(benchmark::State& state) { RunScene(state, true); }

BENCHMARK(BM_GameFrameDirtyCells)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GameFrameFullRedraw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
