// One frame of a running tank of 60 objects on the real program and asset pack (the tank's update, the
// forms' draw and the presentation of what changed through the dirty-cell grid), beside the same frame
// with the whole screen redrawn and presented every time. Reported as frames per CPU second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/qxf_graphics.h"
#include "game/world/app_object_fish.h"
#include "game/world/app_object_tank.h"
#include "host/host_time.h"
#include "tests/game/tank_stand_program.h"

namespace {

constexpr u32 kObjects = 60;
constexpr u32 kFrameMs = 20;

// Guppies to the count, every fourth one replaced by a coin lying in the tank; nobody starves, so the
// level runs on as long as the benchmark does.
void FillTank(CTank& tank) {
  PointerList& list = tank.objects();
  for (PointerListNode* node = list.first; node && node != list.end; node = node->next) {
    auto* object = node->as<CBase>();
    auto* fish = object->getCategory() == OBJECT_CREATURE ? static_cast<CFish*>(object) : nullptr;
    if (fish && fish->getHunger() < 1000) fish->setHunger(fish->getHungerThreshold(0));
  }
  for (u32 i = tank.objects().count; i < kObjects; ++i) {
    if (i % 4 == 3) {
      tank.spawnCoin(1, 1, -1, -1, -1);
    } else {
      tank.spawnGuppy(1 + static_cast<i32>(i % 3), 0, -1, -1);
    }
  }
}

void TankFrame(benchmark::State& state, bool fullRedraw) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_app_tank_" + std::to_string(::getpid()));
  AppRunProgramOnce(folder, [&state, fullRedraw](CAppApplication& application) {
    CAppGameForm* game = AppStartTankGame(application, TANK_MODE_ADVENTURE, 1, 2);
    if (!game || !game->getTank()) {
      state.SkipWithError("the game did not start");
      return;
    }
    CTank& tank = *game->getTank();
    for (auto _ : state) {
      FillTank(tank);
      HostAdvanceVirtualClock(kFrameMs);
      if (fullRedraw) application.getGraphics()->invalidateAll();
      if (application.runFrame() >= 0) application.draw();
    }
    state.counters["objects"] = static_cast<double>(tank.objects().count);
    if (application.formHandler()->topFormId() != APP_FORM_GAME_ID) state.SkipWithError("the level stopped");
  });
  std::filesystem::remove_all(folder);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = frames");
}

void BM_TankFrameDirtyGrid(benchmark::State& state) { TankFrame(state, false); }
void BM_TankFrameFullRedraw(benchmark::State& state) { TankFrame(state, true); }

BENCHMARK(BM_TankFrameDirtyGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankFrameFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
