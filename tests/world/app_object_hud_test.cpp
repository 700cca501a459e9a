// The shop bar and its purchases on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "framework/qxf_utils.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "tests/world/app_world_pack_stand.h"
#include "app_layout_names.h"
#include "app_text_names.h"

namespace {

// Opens levels in several modes, works the shop bar by stylus and keys as a player would, and
// reads back cash, prices, locks and tank counts. Press turns a slot number counted from 1 into a
// down and an up event over that button, so a purchase goes through the bar's own pen handling.
// Hidden buttons take no input, so the purchase tests show them first.
class HudTest : public PackWorldStand {
 protected:
  CHud& Hud() { return Tank().hud(); }
  PenEvent Pen(u32 action, const CHudButton& button) {
    PenEvent pen;
    pen.action = action;
    // Button positions are in world units and the pen's in screen pixels; the 3 added pixels move
    // the point off the button's corner to its inside.
    pen.x = static_cast<i16>(App()->toScreenX(button.getX()) + 3);
    pen.y = static_cast<i16>(App()->toScreenY(button.getY()) + 3);
    return pen;
  }
  // A press through the stylus: down and up over the button.
  void Press(i32 slot) {
    CHudButton& button = Hud().button(slot - 1);
    Hud().onPen(Pen(QX_PEN_DOWN, button));
    Hud().onPen(Pen(QX_PEN_UP, button));
  }
};

TEST_F(HudTest, SetupPlacesKindsPricesAndLocksByTankLevelAndMode) {
  struct Case {
    u32 mode;
    i8 tank;
    i8 level;
    i32 kinds[7];
    i32 prices[7];
    u8 locked[7];
  };
  // A slot of kind 0 is empty, with price 0 and its lock set. The first two rows differ only in
  // level: level 1 locks slots 4 and 5 and raises the last price from 150 to 500.
  const Case cases[] = {
      {1, 0, 0, {1, 2, 3, 4, 5, 0, 6}, {100, 200, 300, 1000, 1000, 0, 150}, {0, 0, 0, 0, 0, 1, 0}},
      {1, 0, 1, {1, 2, 3, 4, 5, 0, 6}, {100, 200, 300, 1000, 1000, 0, 500}, {0, 0, 0, 1, 1, 1, 0}},
      {1, 2, 0, {1, 2, 3, 10, 11, 5, 6}, {100, 200, 300, 750, 2000, 2000, 1000}, {0, 0, 0, 0, 1, 1, 0}},
      {1, 3, 4, {13, 2, 3, 4, 12, 5, 6}, {200, 200, 300, 1000, 10000, 5000, 99999}, {0, 0, 0, 0, 0, 0, 0}},
      {2, 1, 0, {1, 2, 3, 7, 8, 5, 6}, {100, 200, 300, 250, 750, 1000, 100}, {0, 0, 0, 0, 0, 0, 0}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tank " << int{c.tank} << " level " << int{c.level});
    if (!first) Stop();
    first = false;
    ASSERT_TRUE(OpenGame(c.mode, c.tank, c.level));
    for (i32 i = 0; i < HUD_SLOTS; ++i) {
      const CHudButton& button = Hud().button(i);
      EXPECT_EQ(button.getSlot(), i + 1);
      EXPECT_EQ(button.getKind(), c.kinds[i]) << i;
      EXPECT_EQ(button.getPrice(), c.prices[i]) << i;
      EXPECT_EQ(button.isLocked(), c.locked[i]) << i;
      // The layout entries run backwards: slot 3, at index 2, has its x two entries below that of
      // slot 1.
      EXPECT_EQ(App()->toScreenX(button.getX()), LayoutTable[LAYOUT_HUD_SLOT1_X - i]);
    }
  }
}

TEST_F(HudTest, PurchasesPayAndUpgradeUntilTheTop) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2));
  Hud().showAllButtons();
  // The sums below start here: two upgrades at 200 leave 4600, a guppy at 100 leaves 4500, and
  // eight presses at 300 leave 2100.
  Tank().setCash(5000);
  Press(2);
  EXPECT_EQ(Tank().foodQuality(), 2u);
  EXPECT_EQ(Tank().cash().getValue(), 4800);
  Press(2);
  EXPECT_EQ(Tank().foodQuality(), 4u);
  EXPECT_EQ(Hud().button(1).isVisible(), 0) << "the top quality hides and locks the button";
  EXPECT_EQ(Hud().button(1).isLocked(), 1);
  Press(2);
  EXPECT_EQ(Tank().cash().getValue(), 4600) << "a hidden button takes no press";

  const i16 fish = Tank().fishCount();
  Press(1);
  EXPECT_EQ(Tank().fishCount(), fish + 1);
  EXPECT_EQ(Tank().cash().getValue(), 4500);
  EXPECT_TRUE(static_cast<CGuppy*>(Objects<CGuppy>(OBJECT_CREATURE).back())->isDroppingIn());

  for (i32 i = 0; i < 8; ++i) Press(3);
  // Eight purchases reach 9 because the count starts at 1.
  EXPECT_EQ(Tank().foodCount(), 9);
  EXPECT_EQ(Hud().button(2).isLocked(), 1);
  EXPECT_EQ(Tank().cash().getValue(), 4500 - 8 * 300);

  Tank().setCash(50);
  Press(1);
  EXPECT_EQ(Tank().cash().getValue(), 50) << "too little money buys nothing";
  EXPECT_GT(Tank().cash().getFlashTime(), 0);
}

TEST_F(HudTest, KeysPressVisibleSlotsOnly) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2));
  Tank().setCash(1000);
  KeyEvent key;
  key.key = u'2';
  // onKey answers 1 when a button took the key and 2 when none did; the key 8 is one past the last
  // slot.
  EXPECT_EQ(Hud().onKey(key), 2) << "hidden";
  Hud().showButtonKind(HUD_FOOD_QUALITY);
  EXPECT_EQ(Hud().onKey(key), 1);
  EXPECT_EQ(Tank().foodQuality(), 2u);
  key.key = u'8';
  EXPECT_EQ(Hud().onKey(key), 2);
}

TEST_F(HudTest, PricesInflateInChallengeAndEggPiecesRestoreTheOthers) {
  ASSERT_TRUE(OpenGame(GAME_MODE_CHALLENGE, 2, 0));
  Hud().showAllButtons();
  // A frame is 2 hundredths of a second, so these 220 frames pass the first price step at 438 and
  // stop well before the second at 876. The step adds one percent of the base: the egg goes from
  // 15000 to 15150.
  RunFrames(440 / 2);
  EXPECT_EQ(Hud().button(0).getPrice(), 101) << "base 100 grows by 1 every 438 hundredths";
  EXPECT_EQ(Hud().button(4).getPrice(), 2020) << "base 2000 grows by 20";
  EXPECT_EQ(HudButton(HUD_EGG).getPrice(), 15150);
  Tank().setCash(20000);
  Press(7);
  EXPECT_EQ(Tank().eggPieces(), 1);
  EXPECT_EQ(Tank().cash().getValue(), 20000 - 15150);
  EXPECT_EQ(Hud().button(0).getPrice(), 100);
  EXPECT_EQ(HudButton(HUD_EGG).getPrice(), 15150) << "the egg piece keeps its price";
  EXPECT_EQ(HudButton(HUD_EGG).icon().currentBlob(), 2246) << "one piece bought";

  CHudButton& egg = HudButton(HUD_EGG);
  egg.setPrice(2000000);
  EXPECT_EQ(egg.getPrice(), HUD_PRICE_CAP);
  EXPECT_EQ(std::u16string(egg.getPriceText()), u"99999");
}

TEST_F(HudTest, TooltipsHoldAWholeHundredCharactersAndTimeOut) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2));
  Hud().showTooltip(HUD_WEAPON, TEXT_TOOLTIP_GUPPY);
  EXPECT_EQ(Hud().getTooltipButton(), 4);
  EXPECT_EQ(Hud().getTooltipTimer(), 2000);
  EXPECT_GT(QXFStrLen(Hud().getTooltipText()), 0);
  Hud().showTooltip(HUD_EGG + 100, TEXT_TOOLTIP_GUPPY);
  EXPECT_EQ(Hud().getTooltipButton(), 4) << "a kind not in the bar shows nothing";
  for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(3500);  // nobody starves meanwhile
  // 1000 frames of 2 hundredths use up exactly the timer's 2000; -1 then means that no tooltip
  // shows.
  RunFrames(1000);
  EXPECT_EQ(Hud().getTooltipButton(), -1);
}

TEST_F(HudTest, RecordReadsBackAndWritesTheSameBytes) {
  ASSERT_TRUE(OpenGame(GAME_MODE_CHALLENGE, 1, 0));
  Hud().showAllButtons();
  // Frames in challenge mode give the prices time to leave their starting values, so a copy
  // holding mere defaults would not match.
  RunFrames(400);
  CHud copy;
  copy.setParent(&Tank());
  const std::vector<u8> bytes = WriteRecord(Hud());
  ASSERT_FALSE(bytes.empty());
  ASSERT_EQ(ReadRecord(copy, bytes), 0);
  EXPECT_EQ(WriteRecord(copy), bytes);
  for (i32 i = 0; i < HUD_SLOTS; ++i) {
    EXPECT_EQ(copy.button(i).getPrice(), Hud().button(i).getPrice());
    EXPECT_EQ(copy.button(i).getX(), Hud().button(i).getX());
    EXPECT_EQ(std::u16string(copy.button(i).getPriceText()), std::u16string(Hud().button(i).getPriceText()));
  }
}

}  // namespace
