// The training run of the profile-guided release build: the whole program, headless on its virtual
// clock, starts and plays every tank of every mode while the tank fills as a game fills it (fish of
// every kind, pets, coins, food, missiles and each kind of alien), so that the optimiser learns where a
// game's frames spend their time. The instrumented build's counts are all it leaves.
#include <filesystem>
#include <iterator>
#include <string>

#include <unistd.h>

#include "game/world/app_alien_types.h"
#include "game/world/app_game_mode.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_food.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud_button.h"
#include "game/world/app_object_missile.h"
#include "game/world/app_pets.h"
#include "host/host_time.h"
#include "platform/qx_system.h"
#include "tests/game/tank_stand_program.h"

namespace {

constexpr u32 kFrameMs = 20;
constexpr i32 kFramesPerTank = 600;
// Something new comes into the tank this often, as the player buys it or the game brings it.
constexpr i32 kFramesPerArrival = 20;
constexpr i32 kGuppyStages[] = {GUPPY_SMALL, GUPPY_MEDIUM, GUPPY_LARGE, GUPPY_LAST};
constexpr u32 kModes[] = {GAME_MODE_ADVENTURE, GAME_MODE_TIME_TRIAL, GAME_MODE_CHALLENGE, GAME_MODE_SANDBOX};
constexpr u32 kAliens[] = {ALIEN_SWIMMER, ALIEN_HUNTER,    ALIEN_GLUTTON, ALIEN_LAUNCHER, ALIEN_RAGER,
                           ALIEN_THROWER, ALIEN_BILATERUS, ALIEN_FINAL,   ALIEN_MINION};

// The n-th arrival of the run: mostly fish and what they need, now and then a pet or an alien, the kinds
// taken in turn over the whole run.
void Arrive(CAppApplication& app, CTank& tank, i32 n) {
  const i32 x = app.toWorldX(20 + (n * 53) % 280);
  const i32 y = app.toWorldY(50 + (n * 37) % 140);
  // Ten arrivals a turn, each of its own sort; the turn picks the kind.
  const i32 turn = n / 10;
  switch (n % 10) {
    case 0: tank.spawnGuppy(kGuppyStages[turn % 4], 0, -1, -1); break;
    case 1: tank.dropFood(FOOD_QUALITY_1 << (turn % 3), x, y); break;
    case 2: tank.spawnCoin(COIN_SILVER << (turn % 4), COIN_SINKING, x, y, -1); break;
    case 3:
      switch (turn % 6) {
        case 0: tank.spawnCarnivore(0); break;
        case 1: tank.spawnStarcatcher(0); break;
        case 2: tank.spawnBeetlemuncher(0); break;
        case 3: tank.spawnBreeder(1 + turn % 2, 0); break;
        case 4: tank.spawnGuppycruncher(0); break;
        default: tank.spawnUltravore(0); break;
      }
      break;
    case 4: tank.spawnPet(1u << (turn % PET_KINDS), -1, -1, 0); break;
    case 5: tank.spawnGuppy(GUPPY_MEDIUM, 0, -1, -1); break;
    case 6:
      tank.spawnMissile(turn % 2 == 0 ? MISSILE_HOMING : MISSILE_PET, x, y, -1, static_cast<u8>(turn / 2 % 2));
      break;
    case 7:
      if (!tank.upgradeFull(HUD_FOOD_COUNT)) tank.buyUpgrade(HUD_FOOD_COUNT);
      tank.dropFood(FOOD_QUALITY_1, x, y);
      break;
    case 8: tank.spawnAlien(kAliens[static_cast<size_t>(turn) % std::size(kAliens)], -1, -1); break;
    default: tank.spawnCoin(COIN_SILVER, COIN_SINKING, x, y, -1); break;
  }
}

// Plays the tank until its time is up or the game leaves the in-game screen (the level won or lost).
// arrivals: how many came into the tanks before.
void PlayTank(CAppApplication& app, u32 mode, i8 tankIndex, i32& arrivals) {
  CAppGameForm* game = AppStartTankGame(app, mode, tankIndex, 0);
  if (game == nullptr || game->getTank() == nullptr) return;
  CTank& tank = *game->getTank();
  for (i32 frame = 0; frame < kFramesPerTank; ++frame) {
    if (frame % kFramesPerArrival == 0) Arrive(app, tank, arrivals++);
    HostAdvanceVirtualClock(kFrameMs);
    if (app.runFrame() >= 0) app.draw();
    if (app.formHandler()->topFormId() != APP_FORM_GAME) return;
  }
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qx_profile_train_" + std::to_string(::getpid()));
  QXSeedRandom(7);
  const int code = AppRunProgramOnce(folder, [](CAppApplication& app) {
    i32 arrivals = 0;
    for (u32 mode : kModes) {
      for (i8 tank = 0; tank < TANK_COUNT; ++tank) PlayTank(app, mode, tank, arrivals);
    }
  });
  std::filesystem::remove_all(folder);
  return code;
}
