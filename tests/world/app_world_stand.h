// The game world without the screens: a framework application on the headless platform (no asset pack:
// every sprite is 0 by 0, every text empty) that owns one tank, and a recording stand of the screens'
// door that answers as a test sets it and writes down, in order, everything the world asks of it.
//
//   class MyTest : public WorldStand {};
//   TEST_F(MyTest, Something) {
//     screens.mode = GAME_MODE_TIME_TRIAL;
//     tank.endLevel();
//     EXPECT_EQ(screens.calls, (std::vector<std::string>{"insertHighscore 0 0", ...}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/qx_status.h"
#include "game/world/app_object_tank.h"
#include "game/world/app_user_profile.h"
#include "game/world/app_world_screens.h"
#include "tests/framework/qxf_graphics_stand.h"
#include "tests/world/app_tank_peer.h"
#include "tests/world/app_world_records.h"

class RecordingScreens : public CAppWorldScreens {
 public:
  u32 gameMode() const override { return mode; }
  void recordResult(u32 resultMode, i32 tankIndex, i32 level, i32 value) override {
    note("recordResult", {static_cast<i64>(resultMode), tankIndex, level, value});
  }
  void insertHighscore(i32 table, u32 score) override { note("insertHighscore", {table, score}); }
  void markPetEaten(u32 petBit) override { note("markPetEaten", {petBit}); }
  i32 openLevelEndScreen(u16 formId) override {
    note("openLevelEndScreen", {formId});
    return formId == refusedForm ? QX_ERR_GENERAL : QX_OK;
  }
  i32 bonusRoundTotal() const override { return bonusTotal; }
  i32 tapBonusRound(i16 x, i16 y, i16 width, i16 height) override {
    note("tapBonusRound", {x, y, width, height});
    return QX_NOT_HANDLED;
  }
  void showAlert(u16 titleId, u16 textId) override { note("showAlert", {titleId, textId}); }
  void showGameOver(bool finalTank) override { note("showGameOver", {finalTank ? 1 : 0}); }
  void saveGameAndQuitToTitle() override { note("saveGameAndQuitToTitle", {}); }
  void openSandboxPetPanel() override { note("openSandboxPetPanel", {}); }

  // What the door answers.
  u32 mode = GAME_MODE_ADVENTURE;
  i32 bonusTotal = 0;
  u16 refusedForm = 0;  // the level-end screen whose push fails
  // What it was asked, one call a line: its name and arguments.
  std::vector<std::string> calls;

 private:
  void note(const char* name, std::initializer_list<i64> arguments) {
    std::string line = name;
    for (i64 argument : arguments) line += " " + std::to_string(argument);
    calls.push_back(line);
  }
};

class WorldStand : public ::testing::Test {
 protected:
  WorldStand() {
    EXPECT_EQ(graphics.app->init(), 0);
    layout.emplace();
    tank = new CTank(graphics.app.get());
    tank->attach();
    tank->setGameForm(&screens, &player);
  }
  ~WorldStand() override { delete tank; }

  CTank& Tank() { return *tank; }
  // The tank's objects in list order.
  std::vector<CBase*> Objects() {
    std::vector<CBase*> objects;
    PointerList& list = tank->objects();
    for (PointerListNode* node = list.first; node && node != list.end; node = node->next)
      objects.push_back(node->as<CBase>());
    return objects;
  }
  // The level started at a tank and level (in the door's mode), as the game starts it; what its start
  // asked of the door forgotten.
  void At(i8 tankIndex, i8 level) {
    TankPeer::tankIndex(*tank) = tankIndex;
    TankPeer::level(*tank) = level;
    tank->start();
    screens.calls.clear();
  }

  qxf_stand::Stand graphics{320, 240};
  // After the application's start, which chooses its own table.
  std::optional<app_world::WideTankLayout> layout;
  UserProfile player;
  RecordingScreens screens;
  CTank* tank = nullptr;
};
