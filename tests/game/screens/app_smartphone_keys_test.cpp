// A Smartphone has no stylus: the first level plays with the keypad grid alone.
#include <gtest/gtest.h>

#include "game/world/app_object_events.h"
#include "tests/game/world/app_game_stand.h"

namespace {

class SmartphoneKeys : public GameStand {};

TEST_F(SmartphoneKeys, FirstLevelFedUntilAGuppyGrowsWithKeysAlone) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_TRUE(OpenGame());
  const i32 cash = Tank().cash().getValue();
  // Enter drops a pellet under the grid's cursor; a guppy that has eaten enough grows and opens the
  // shop's guppy button.
  for (int i = 0; i < 40 && Tank().events().getCounter(0) == 0; ++i) {
    Key(VK_RETURN);
    RunFor(2000);
  }
  EXPECT_EQ(Tank().events().getCounter(0), 1);
  EXPECT_LT(Tank().cash().getValue(), cash);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME);
}

}  // namespace
