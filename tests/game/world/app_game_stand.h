// The tank stand with what the fish, coin, shop and hint tests ask of it: the game opened by a yes or
// no, the live objects of a category by class, the shop button of a kind, screen-to-world conversions
// and in-memory records.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/qxf_application.h"
#include "framework/qxf_form_handler.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_object_hud.h"
#include "tests/game/tank_stand.h"
#include "tests/world/app_world_records.h"

class GameStand : public TankStand {
 protected:
  // Starts the game and runs a frame more, so that the frames that follow come at the game's pace
  // (the first one after start-up makes up for the idle screen's slower interval).
  bool OpenGame(u32 mode = GAME_MODE_ADVENTURE, i8 tank = 0, i8 level = 0, u32 seed = 1) {
    if (StartGame(mode, tank, level, seed) != 0 || Game() == nullptr) return false;
    RunFrames(1);
    return true;
  }

  // The shop bar's button that sells the kind (HUD_EGG, HUD_GUPPY, ...); the first slot when none does.
  CHudButton& HudButton(i32 kind) const {
    CHud& hud = Tank().hud();
    for (i32 i = 0; i < HUD_SLOTS; ++i) {
      if (hud.button(i).getKind() == kind) return hud.button(i);
    }
    ADD_FAILURE() << "no shop button sells kind " << kind;
    return hud.button(0);
  }

  i32 WorldX(i32 screenX) const { return App()->toWorldX(screenX); }
  i32 WorldY(i32 screenY) const { return App()->toWorldY(screenY); }

  static std::vector<u8> WriteRecord(CQXFObject& object) { return app_world::WriteRecord(object); }
  static i32 ReadRecord(CQXFObject& object, std::vector<u8> bytes) {
    return app_world::ReadRecord(object, std::move(bytes));
  }

  // The tank's live (unflagged) objects of a category, in list order.
  template <typename T>
  std::vector<T*> Objects(u32 category) const {
    std::vector<T*> found;
    for (CBase* object : TankStand::Objects()) {
      if (object->getCategory() == category && !object->isFlagged()) found.push_back(static_cast<T*>(object));
    }
    return found;
  }
};

// The five languages, each on the wide and the square screen: what the tests that read a screen's
// texts by their pixels run under.
inline constexpr u16 kStandLanguages[] = {1033, 1031, 1034, 1036, 1040};

class LanguageScreenStand : public GameStand, public ::testing::WithParamInterface<std::tuple<u16, bool>> {
 protected:
  void SetUp() override {
    GameStand::SetUp();
    const auto& [language, square] = GetParam();
    Settings().screenWidth = square ? 240 : 320;
    Settings().screenHeight = 240;
    Settings().language = language;
  }
};
