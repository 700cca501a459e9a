// The in-game screen's decorations, in the world on the asset pack.
#include <gtest/gtest.h>

#include <climits>

#include "game/world/app_object_decoration.h"
#include "game/world/app_object_decoration_score.h"
#include "game/world/app_object_decoration_sparkle.h"
#include "game/world/app_object_guppy.h"
#include "tests/world/app_world_pack_stand.h"
#include "app_anim_names.h"

namespace {

class DecorationTest : public PackWorldStand {};

TEST_F(DecorationTest, BurstsMakeHalfToAllButOneOfTheirCount) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  // The least is half the count rounded down and the most is twice that half less one: 15 gives 7
  // to 13 and 4 gives 2 to 3. Counts of 0 and 1 still make one piece.
  const struct {
    i16 count;
    u32 least, most;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {4, 2, 3}, {15, 7, 13}};
  for (auto c : cases) {
    // The number made varies from call to call, so each count is tried 20 times, with an empty
    // list before each burst.
    for (i32 round = 0; round < 20; ++round) {
      Decorations().clear();
      Decorations().addBubbleBurst(100, 100, 20, 20, 500, c.count);
      EXPECT_GE(Decorations().count(), c.least) << c.count;
      EXPECT_LE(Decorations().count(), c.most) << c.count;
      Decorations().clear();
      Decorations().addDebrisBurst(100, 100, 20, 20, c.count, 100);
      EXPECT_GE(Decorations().count(), c.least) << c.count;
      EXPECT_LE(Decorations().count(), c.most) << c.count;
    }
  }
}

TEST_F(DecorationTest, FloatScoresHoldAnyValueAndFadeWithinTheirTime) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  // The plus sign is put before the number whatever its sign. INT_MIN gives the longest text an
  // i32 can make, 12 characters, so it also tests the room for the text.
  const std::pair<i32, QXString> values[] = {{0, u"+0"}, {INT_MAX, u"+2147483647"}, {INT_MIN, u"+-2147483648"}};
  for (const auto& [value, text] : values) {
    CDecorationFloatScore score;
    score.init(WorldX(100), WorldY(200), value);
    EXPECT_EQ(QXString(score.getText()), text);
  }
  Decorations().clear();
  Decorations().addFloatScore(WorldX(100), WorldY(220), 50);
  ASSERT_EQ(Decorations().count(), 1u);
  RunFrames(64);
  EXPECT_EQ(Decorations().count(), 0u) << "gone after at most 128 hundredths";
}

TEST_F(DecorationTest, ASparkleWithoutFadeDurationDiesAtOnceAndASwimmerCrosses) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  Decorations().clear();
  auto* sparkle = new CDecorationSparkle();
  sparkle->setAnim(ANIM_SPARK, 12, WorldX(100), WorldY(100), 0);
  // Starting from 0 there is nothing left to fade, so this sparkle goes in the first frame, and
  // the one object counted afterwards is the other sparkle.
  sparkle->setFade(0, 1);
  Decorations().add(sparkle);
  auto* still = new CDecorationSparkle();
  still->setAnim(ANIM_BUBBLE, 9, WorldX(50), WorldY(100), 0);
  still->setMotion(500, 0, 0, 0, 0, 0, 0, 0);
  still->setFade(150, 0);
  Decorations().add(still);
  RunFrames(1);
  ASSERT_EQ(Decorations().count(), 1u);
  EXPECT_EQ(still->getX(), WorldX(50)) << "no acceleration: the limit does not move it";
  EXPECT_EQ(still->animation().getAlpha(), 150) << "no fade rate: a fixed translucency";

  Decorations().clear();
  Decorations().addAmbientSwimmer(0, static_cast<i16>(LayoutTable[LAYOUT_SCREEN_HEIGHT]));
  ASSERT_EQ(Decorations().count(), 1u);
  i32 frames = 0;
  while (Decorations().count() > 0 && frames < 2500) {  // 16 to 32 pixels a second across 320
    // The run may last 2500 frames, which is 50 seconds. Refilling the guppies every 10 seconds
    // keeps them from starving and ending the level before the swimmer is across.
    if (frames % 500 == 0) {
      for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->setHunger(3500);
    }
    RunFrames(1);
    ++frames;
  }
  EXPECT_LT(frames, 2500) << "the swimmer leaves the screen";
}

}  // namespace
