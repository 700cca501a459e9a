// The hints and the end of a level on a running level of the world on the asset pack.
#include <gtest/gtest.h>

#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_guppy.h"
#include "game/world/app_object_hud.h"
#include "tests/world/app_world_pack_stand.h"
#include "tests/world/app_tank_peer.h"
#include "app_text_names.h"

namespace {

class EventsTest : public PackWorldStand {
 protected:
  CEvents& Events() { return Tank().events(); }
  // Loads the expected text from the pack, so the tests name a text and do not repeat its wording.
  // The buffer holds EVENT_MESSAGE_CHARS characters and the closing zero, and the returned string
  // is a copy that outlives it.
  QXString Text(u16 id) {
    QXChar buffer[EVENT_MESSAGE_CHARS + 1] = {};
    App()->getResources()->loadString(id, buffer, EVENT_MESSAGE_CHARS + 1);
    return buffer;
  }
  QXString Message() { return Events().getMessage(); }
};

TEST_F(EventsTest, TheLevelStartGreetsOnceAndARestoreDoesNotRepeatIt) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  EXPECT_EQ(Message(), Text(TEXT_HINT_WELCOME));
  EXPECT_GT(Events().getMessageTimer(), 380);
  EXPECT_EQ(Events().getCounter(HINT_LEVEL_START), 1);
  // An id of -1 takes the message away and sets its timer to 0. A greeting repeated by the next
  // call would start the timer again and be seen.
  Events().showMessage(-1, 0);
  Events().fire(HINT_LEVEL_START);
  EXPECT_EQ(Events().getMessageTimer(), 0);

  CEvents copy;
  copy.setParent(&Tank());
  const std::vector<u8> bytes = WriteRecord(Events());
  // The record is one byte for each event, its counter. The message on show and its timer are not
  // part of it.
  ASSERT_EQ(bytes.size(), static_cast<size_t>(EVENT_COUNT));
  ASSERT_EQ(ReadRecord(copy, bytes), 0);
  EXPECT_EQ(copy.getCounter(HINT_LEVEL_START), 1);
  copy.fire(HINT_LEVEL_START);
  EXPECT_EQ(copy.getMessageTimer(), 0) << "a restored level does not greet again";
}

TEST_F(EventsTest, CountedHintsStepThroughTheirTexts) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
  // Each firing moves on to the next text, and the last one stays: the fifth firing shows the same
  // text as the fourth.
  const u16 expected[] = {TEXT_HINT_POTION_TOO_STRONG, TEXT_HINT_POTION_SPARE_SMALL, TEXT_HINT_POTION_STAR_GUPPIES, TEXT_HINT_POTION_CAREFUL, TEXT_HINT_POTION_CAREFUL};
  for (u16 id : expected) {
    Events().fire(HINT_POTION_KILLED_GUPPY);
    EXPECT_EQ(Message(), Text(id));
  }
  Events().fire(HINT_CARNIVORE_STARVING);
  EXPECT_EQ(Events().getCounter(HINT_CARNIVORE_STARVING), 0) << "the carnivore hint belongs to tank 0 level 2";
}

// How an event's counter stands after it fired a number of times in a place: a once-only hint is
// done whether or not it showed, an only-when-shown hint stays open where it did not show, and a
// counted hint counts where it holds, up to its own limit.
TEST_F(EventsTest, CountersFollowTheRowsOfTheirEvents) {
  struct Case {
    i8 tank, level;
    HintEvent event;
    i32 fires;
    i8 counter;
  };
  // Each row gives the place, the event, how often it fires and the counter expected then.
  // HINT_GUPPY_COIN stands at its limit of 3 after five firings in 0/0, but at 0 after two in 1/0,
  // where it does not hold.
  const Case cases[] = {
      {2, 0, HINT_LEVEL_START, 1, 1},     {2, 0, HINT_POTION_BOUGHT, 1, 0}, {1, 0, HINT_POTION_BOUGHT, 2, 1},
      {2, 0, HINT_WARNING_TUTORIAL, 3, 3}, {0, 0, HINT_GUPPY_COIN, 5, 3},    {1, 0, HINT_GUPPY_COIN, 2, 0},
      {2, 0, HINT_GUPPY_FAMISHED, 4, 3},   {2, 0, HINT_WEAPON_FULL, 2, 0},  {2, 0, HINT_CARNIVORE_BOUGHT, 1, 1},
  };
  // No level is open yet, so there is nothing to stop before the first row. Later rows open a
  // level only when the place changes.
  i8 open = -1;
  i8 openLevel = -1;
  for (const Case& c : cases) {
    if (c.tank != open || c.level != openLevel) {
      if (open != -1) Stop();
      ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, c.tank, c.level));
      open = c.tank;
      openLevel = c.level;
    }
    // Opening a level can fire hints by itself, and the row before has left its counts, so the
    // counters go back to 0 before the firings of this row.
    Events().reset();
    for (i32 i = 0; i < c.fires; ++i) Events().fire(c.event);
    EXPECT_EQ(Events().getCounter(c.event), c.counter)
        << "event " << c.event << " in " << int{c.tank} << "/" << int{c.level};
  }
}

TEST_F(EventsTest, FirstGrowthShowsTheGuppyButtonAndTheFirstLevelTip) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  EXPECT_EQ(HudButton(HUD_GUPPY).isVisible(), 0);
  // The event is fired directly, without a guppy that grows; the buttons appear as an effect of
  // the event itself.
  Events().fire(HINT_GUPPY_MEDIUM);
  EXPECT_EQ(HudButton(HUD_GUPPY).isVisible(), 1);
  EXPECT_EQ(Message(), Text(TEXT_HINT_GUPPY_GROWN));
  EXPECT_EQ(Tank().hud().getTooltipButton(), 0);
  Events().fire(HINT_GUPPY_LARGE);
  EXPECT_EQ(HudButton(HUD_EGG).isVisible(), 1) << "the egg piece at the first stage 4";
  EXPECT_EQ(Message(), Text(TEXT_HINT_GOLD_COINS));
}

TEST_F(EventsTest, TheAlienMastersRoundReplacesItsMarkerWithinTheMessage) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  Events().fire(HINT_WARNING_FINAL);
  const QXString message = Message();
  EXPECT_EQ(message.find(u"#a"), QXString::npos);
  EXPECT_NE(message.find(u"1"), QXString::npos) << "round 1 of a player who never completed the game";
  EXPECT_LE(message.size(), static_cast<size_t>(EVENT_MESSAGE_CHARS));
}

TEST_F(EventsTest, NegativeAndUnknownIdsAreRefused) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  Events().showMessage(TEXT_HINT_WEAPON_FULL, 0);
  const QXString shown = Message();
  // Unlike -1, which clears the message, other negative ids change nothing. The timer is checked
  // as well, so a cleared message cannot pass for a refused id.
  Events().showMessage(-7, 0);
  EXPECT_EQ(Message(), shown);
  EXPECT_GT(Events().getMessageTimer(), 0);
  // Event ids run from 0 to EVENT_COUNT - 1; these three lie just below, just above and far
  // outside that range.
  Events().fire(-1);
  Events().fire(EVENT_COUNT);
  Events().fire(1000);
  EXPECT_EQ(Message(), shown);
}

// The warning about a starving guppy does not outlive it: with the last fish gone the message goes,
// whether the first level gives a free guppy or another tank ends the game.
TEST_F(EventsTest, TheLastFishGoneTakesItsWarningAlong) {
  for (i8 tank : {0, 1}) {
    if (tank > 0) Stop();
    ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, tank, 0));
    Events().showMessage(3262, 0);
    for (CGuppy* guppy : Objects<CGuppy>(OBJECT_CREATURE)) guppy->die(false);
    // One frame is needed for the tank to notice that the last fish has gone and to drop the
    // message.
    RunFrames(1);
    EXPECT_EQ(Events().getMessageTimer(), 0) << int{tank};
  }
}

class LevelEndTest : public PackWorldStand {};

TEST_F(LevelEndTest, TimeTrialEndsWithTheClockAndEarnsByMoney) {
  ASSERT_TRUE(OpenGame(GAME_MODE_TIME_TRIAL, 0, 0));
  // 3 frames take 6 hundredths, more than the 4 left on the clock, so the level ends within them.
  Tank().timer().set(4);
  Tank().setCash(1999);
  RunFrames(3);
  EXPECT_EQ(Tank().levelEnded(), 1);
  // Both amounts fit 5 for each full 100 of money: 1999 holds 19 of them, which makes 95, and 99
  // holds none. The second reading also shows that the earnings follow the money of the moment,
  // even after the end.
  EXPECT_EQ(Tank().getEarnings(), 95);
  Tank().setCash(99);
  EXPECT_EQ(Tank().getEarnings(), 0);
  RunFrames(10);
  EXPECT_TRUE(Objects<CBase>(OBJECT_CREATURE).empty()) << "no free guppy drops into the ended level";
  const i32 advanced = Tank().level();
  Tank().advanceLevel();
  EXPECT_EQ(Tank().level(), advanced) << "only adventure advances";
}

TEST_F(LevelEndTest, ChallengeEarningsByTank) {
  // Read right after opening, without any play: here the tank decides the earnings, and the fifth
  // tank has none.
  const i32 earnings[] = {2000, 5000, 10000, 20000, 0};
  for (i8 tank = 0; tank < 5; ++tank) {
    if (tank > 0) Stop();
    ASSERT_TRUE(OpenGame(GAME_MODE_CHALLENGE, tank, 0));
    EXPECT_EQ(Tank().getEarnings(), earnings[tank]) << int{tank};
  }
}

}  // namespace
