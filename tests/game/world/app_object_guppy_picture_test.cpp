// The guppy and the other fish kinds on a running level of the real program, as the presented picture
// shows them.
#include <vector>

#include <gtest/gtest.h>

#include "framework/qxf_graphics.h"
#include "game/world/app_object_guppy.h"
#include "host/host_screen.h"
#include "tests/game/world/app_game_stand.h"
#include "app_layout_names.h"

namespace {

class GuppyPicture : public GameStand {};

// Every fish kind that drops in, as the shop makes it, starts above the tank's top line until its
// first move: one that comes after the frame's moves (a purchase handled then) is drawn before it, and
// must not show over the shop bar's slots and money.
TEST_F(GuppyPicture, AFishDroppingInShowsNotOverTheShopBarBeforeItsFirstMove) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  const auto bar = [this] {
    const auto& pixels = Screen().pixels;
    return std::vector<u16>(pixels.begin(), pixels.begin() + Screen().width * LayoutTable[LAYOUT_SWIM_TOP]);
  };
  App()->getGraphics()->invalidateAll();
  App()->draw();
  const std::vector<u16> before = bar();
  CTank& tank = Tank();
  for (CBase* fish : {tank.spawnGuppy(GUPPY_SMALL, 1, -1, -1), tank.spawnCarnivore(1), tank.spawnStarcatcher(1),
                      tank.spawnBeetlemuncher(1), tank.spawnUltravore(1), tank.spawnBreeder(1, 1),
                      tank.spawnGuppycruncher(1)}) {
    ASSERT_NE(fish, nullptr);
    EXPECT_LT(fish->screenY(), LayoutTable[LAYOUT_SWIM_TOP]) << fish->getName() << " starts above the line";
  }
  App()->getGraphics()->invalidateAll();
  App()->draw();
  EXPECT_TRUE(bar() == before) << "a fish shows over the shop bar";
}

}  // namespace
