// The in-game screen's frame (tank update, draw, present) on the real program at 320 x 240 with a busy
// tank of 40 guppies, 20 coins and 9 pellets, beside the same scene redrawn whole every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <new>

#include "framework/qxf_entry.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_reset.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_game.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_tank.h"
#include "host/headless/headless_hooks.h"
#include "host/host_input.h"
#include "host/host_settings.h"
#include "platform/qx_shell.h"
#include "platform/qx_system.h"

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
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qx_bench_app_form_game";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "save");
  QXFResetAll();
  HostResetHeadless();
  HostSettings settings = HostGetSettings();
  settings.backend = HostBackend::Headless;
  settings.screenWidth = 320;
  settings.screenHeight = 240;
  settings.registryFile = (folder / "registry.txt").string();
  settings.saveDir = (folder / "save").string();
  settings.runtimeDir = folder.string();
  HostSetSettings(settings);
  QXInstallAppHooks(AppHooks());
  bool ran = false;
  HostHeadlessAt(1, [&] {
    auto* app = static_cast<CAppApplication*>(QXGetApplication());
    CQXFFormHandler* forms = app != nullptr ? app->formHandler() : nullptr;
    auto* user = forms != nullptr ? static_cast<CAppUserForm*>(forms->findForm(APP_FORM_USER)) : nullptr;
    if (user == nullptr) return;
    user->setGameMode(TANK_MODE_ADVENTURE);
    forms->closeFormsAbove(APP_FORM_USER, false);
    QXAppFrame();
    if (forms->pushForm(APP_FORM_GAME_ID, new (std::nothrow) CAppGameForm(), 0) != 0) return;
    CTank* tank = static_cast<CAppGameForm*>(forms->findForm(APP_FORM_GAME_ID))->getTank();
    tank->init(0, 2);
    FillTank(*app, *tank);
    QXSeedRandom(7);
    for (auto _ : state) {
      if (fullRedraw) app->getGraphics()->invalidateAll();
      QXAppFrame();
      state.PauseTiming();
      Refill(*app, *tank, Count(*tank, OBJECT_COIN), Count(*tank, OBJECT_FOOD));
      state.ResumeTiming();
    }
    state.counters["guppies"] = Count(*tank, OBJECT_CREATURE);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ran = true;
    HostPostEvent(HostEvent{HostEventKind::Close});
  });
  WinMain(nullptr, nullptr, nullptr, 1);
  if (!ran) state.SkipWithError("the in-game screen did not open");
}

void BM_GameFrameDirtyCells(benchmark::State& state) { RunScene(state, false); }
void BM_GameFrameFullRedraw(benchmark::State& state) { RunScene(state, true); }

BENCHMARK(BM_GameFrameDirtyCells)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_GameFrameFullRedraw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
