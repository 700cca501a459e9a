// A Smartphone has no stylus: the first level plays with the keypad grid alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/world/app_keygrid.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "tests/game/world/app_game_stand.h"

namespace {

class SmartphoneKeys : public GameStand {
 protected:
  CKeyGrid& Grid() const { return Game()->getTank()->keyGrid(); }

  // The arrow keys move the cursor to the cell under the object's centre; Enter taps that cell.
  void EnterOn(CBase& object) {
    const i32 x = object.screenX() + object.getWidth() / 2;
    const i32 y = object.screenY() + object.getHeight() / 2;
    const u8 column = static_cast<u8>(std::clamp<i32>(x / Grid().getCellWidth(), 0, KEYGRID_CELLS - 1));
    const u8 row = static_cast<u8>(std::clamp<i32>((y - Grid().cellY(0)) / Grid().getCellHeight(), 0, KEYGRID_CELLS - 1));
    while (Grid().getColumn() != column) Key(Grid().getColumn() < column ? VK_RIGHT : VK_LEFT);
    while (Grid().getRow() != row) Key(Grid().getRow() < row ? VK_DOWN : VK_UP);
    Key(VK_RETURN);
  }

  // One move with the keys: a coin is collected, the egg piece or a guppy is bought with its digit,
  // a hungry guppy is fed, or the player waits a moment.
  void PlayOneMove() {
    for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) {
      if (coin->getMotion() == static_cast<i32>(COIN_COLLECTED)) continue;
      EnterOn(*coin);
      return;
    }
    const i32 money = Tank().cash().getValue();
    const CHudButton& egg = HudButton(HUD_EGG);
    if (egg.isVisible() != 0 && money >= egg.getPrice()) {
      Key('7');
      return;
    }
    std::vector<CGuppy*> guppies = Objects<CGuppy>(OBJECT_CREATURE);
    const CHudButton& guppy = HudButton(HUD_GUPPY);
    if (guppy.isVisible() != 0 && guppies.size() < 3 && money >= guppy.getPrice() + 10) {
      const i16 fish = Tank().fishCount();
      Key('1');
      EXPECT_EQ(Tank().fishCount(), fish + 1) << "the digit 1 buys a guppy";
      return;
    }
    for (CGuppy* hungry : guppies) {
      if (hungry->getState() != FISH_STATE_DEAD && hungry->getHungerState() >= 2 && Tank().pelletCount() == 0 && money >= 10) {
        EnterOn(*hungry);
        return;
      }
    }
    RunFrames(5);
  }
};

TEST_F(SmartphoneKeys, TheFirstLevelIsPlayedThroughWithTheKeypadGridAlone) {
  Settings().device = HostDevice::Smartphone;
  ASSERT_TRUE(OpenGame());
  ASSERT_TRUE(Tank().keypadCursorOn()) << "a new profile has the keypad grid on";
  const u32 limit = Now() + 15 * 60 * 1000;
  while (Tank().levelEnded() == 0 && Now() < limit && TopFormId() == APP_FORM_GAME) PlayOneMove();
  ASSERT_EQ(Tank().levelEnded(), 1) << "still playing at " << Now() / 1000 << " s: money " << Tank().cash().getValue()
                                  << ", fish " << Tank().fishCount() << ", top form " << TopFormId();
  EXPECT_EQ(Tank().eggPieces(), 3);
  EXPECT_GT(Tank().events().getCounter(HINT_GUPPY_MEDIUM), 0) << "a guppy grew";
  EXPECT_EQ(TopFormId(), APP_FORM_EGG) << "the egg reward follows the first level";
}

}  // namespace
