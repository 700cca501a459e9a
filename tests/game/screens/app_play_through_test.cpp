// The whole game played through the real program by a scripted player who has only the stylus: taps on
// the coins, aliens and hungry fish the tank holds, on the shop's buttons, on the level-flow screens and
// on the soft keys, each level under a limit of the virtual clock. The adventure runs tank by tank, each
// from a profile that has reached that tank; the time trial and the challenge end on their tally. Each
// is played again with every frame drawn whole, and must present the same frames.
#include "tests/game/screens/app_play_through.h"
#include "tests/world/app_user_profile_peer.h"

namespace {

TEST_F(PlayThrough, TheFirstTankFromTheFrontDoor) {
  ExpectSameFramesDrawnWhole([&] {
    CreatePlayer();
    TapGadget(APP_GADGET_ADVENTURE);
    RunFrames(2);
    ASSERT_TRUE(Playing(0, 0)) << Situation();
    PlayTank(0, LevelsPerTank(), kLevelLimit);
    if (HasFatalFailure()) return;
    i32 tank = 0;
    i32 level = 0;
    User().profile().getFurthestLevel(&tank, &level);
    EXPECT_EQ(tank * 5 + level, LevelsPerTank());
    EXPECT_EQ(User().profile().countUnlockedPets(), LevelsPerTank()) << "a pet for every level";
    ExpectLevelTimes(0);
  });
}

// The fifth level of a tank ends in the egg, the bonus round, the tally and the pet choice, and the
// next tank begins.
TEST_F(PlayThrough, TheFifthLevelLeadsThroughTheBonusRoundToTheNextTank) {
  ExpectSameFramesDrawnWhole([&] {
    StartAdventureAt(0, 4);
    if (HasFatalFailure()) return;
    const i32 shells = User().profile().shells();
    PlayUntil([&] { return FindForm(APP_FORM_BONUS) != nullptr; }, kLevelLimit, "the bonus round");
    if (HasFatalFailure()) return;
    i16 total = 0;
    PlayUntil([&] {
      if (auto* bonus = static_cast<CAppBonusForm*>(FindForm(APP_FORM_BONUS))) total = bonus->getTotal();
      return FindForm(APP_FORM_STATS) != nullptr;
    }, 2 * kMinute, "the tally");
    if (HasFatalFailure()) return;
    EXPECT_GT(total, 0) << "the player took bonus items";
    PlayUntil([&] { return Playing(1, 0); }, 2 * kMinute, "the next tank");
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().shells(), shells + total) << "the round's total is banked";
    EXPECT_EQ(User().profile().countUnlockedPets(), 5);
    EXPECT_EQ(Tank().petCount(), 3);
  });
}

class AdventureTank : public PlayThrough, public testing::WithParamInterface<int> {};

TEST_P(AdventureTank, IsPlayedFromAProfileThatReachedIt) {
  ExpectSameFramesDrawnWhole([&] {
    const i8 tank = static_cast<i8>(GetParam());
    StartAdventureAt(tank);
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().countChosenPets(), 3) << "three pets chosen";
    EXPECT_EQ(Tank().petCount(), 3);
    const i32 pets = User().profile().countUnlockedPets();
    PlayTank(tank, LevelsPerTank(), kLevelLimit);
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().countUnlockedPets(), pets + LevelsPerTank() - (tank == 3 && LevelsPerTank() == 5 ? 1 : 0));
    ExpectLevelTimes(tank);
  });
}

INSTANTIATE_TEST_SUITE_P(PlayThrough, AdventureTank, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return "Tank" + std::to_string(info.param); });

TEST_F(PlayThrough, TheFinalTankEndsTheGame) {
  ExpectSameFramesDrawnWhole([&] {
    StartAdventureAt(TANK_FINAL);
    if (HasFatalFailure()) return;
    PlayFinalTank();
  });
}

// The whole adventure in one run, from the front door to the game's end: long (about twenty minutes
// under the sanitizers, and as long again drawn whole), so only with QX_PLAY_WHOLE=1, run outside
// CTest's time limit.
TEST_F(PlayThrough, TheWholeAdventureInOneRun) {
  if (LevelsPerTank() < 5) GTEST_SKIP() << "QX_PLAY_WHOLE=1 plays it";
  ExpectSameFramesDrawnWhole([&] {
    CreatePlayer();
    TapGadget(APP_GADGET_ADVENTURE);
    RunFrames(2);
    for (i8 tank = 0; tank < TANK_FINAL; ++tank) {
      PlayTank(tank, 5, kLevelLimit);
      if (HasFatalFailure()) return;
      ExpectLevelTimes(tank);
    }
    EXPECT_EQ(User().profile().unlockedPets() & 0xFFFFFF, 0x7FFFFu) << "five pets a tank, four in the fourth";
    PlayFinalTank();
  });
}

class TimedModes : public PlayThrough {
 protected:
  // Starts the mode from the title: the tank chosen on the tank choice, the pets on the pet choice
  // below it; the tank's level starts.
  void StartTimedMode(u16 titleButton, i8 tank) {
    TapGadget(titleButton);
    RunFrames(2);
    ChooseTank(tank);
    if (HasFatalFailure()) return;
    PlayUntil([&] { return Playing(tank, 4); }, kMinute, "the pet choice");
  }
  void ChooseTank(i8 tank) {
    ASSERT_EQ(TopFormId(), APP_FORM_TANK_SELECT) << Situation();
    for (u16 id : {1301, 1309, 1314}) {
      if (Forms()->topForm()->getGadget(static_cast<u16>(id + tank)) != nullptr) {
        TapGadget(static_cast<u16>(id + tank));
        RunFrames(2);
        return;
      }
    }
    FAIL() << "no button for tank " << int(tank) << ": " << Situation();
  }
  // The high-score table's first entry is the player's result.
  void ExpectTopScore(i32 table, u32 score) const {
    const QXHighscoreEntry* first = App()->highscores()->entry(table, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->score, score);
    EXPECT_EQ(QXString(first->name), u"Player");
  }
  bool BackAtTheTitle() const { return FindForm(APP_FORM_GAME) == nullptr && TopFormId() == APP_FORM_TITLE; }
};

TEST_F(TimedModes, ATimeTrialEndsOnTheTallyWhenTheClockRunsOut) {
  ExpectSameFramesDrawnWhole([&] {
    CreatePlayer();
    ReachTank(1);
    const i32 shells = User().profile().shells();
    StartTimedMode(APP_GADGET_TIME_TRIAL, 0);
    if (HasFatalFailure()) return;
    PlayUntil([&] { return FindForm(APP_FORM_STATS) != nullptr; }, 6 * kMinute, "the tally of the five minutes");
    if (HasFatalFailure()) return;
    const i32 money = Tank().cash().getValue();
    EXPECT_GT(money, 200) << "the player earned";
    EXPECT_GE(Tank().elapsedTime(), 30000);
    PlayUntil([&] { return BackAtTheTitle(); }, kMinute, "the title after the tally");
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().getRecord(GAME_MODE_TIME_TRIAL, 0, 0), money);
    EXPECT_EQ(User().profile().shells(), shells + money / 100 * 5);
    ExpectTopScore(0, static_cast<u32>(money));
  });
}

TEST_F(TimedModes, AChallengeEndsOnTheTallyWithTheThirdEggPiece) {
  ExpectSameFramesDrawnWhole([&] {
    CreatePlayer();
    // A player who has completed the adventure once, with every pet it gave.
    ReachTank(TANK_FINAL);
    UserProfilePeer::completions(User().profile()) = 1;
    UserProfilePeer::unlockedPets(User().profile()) = 0xFFFFF;
    const i32 shells = User().profile().shells();
    StartTimedMode(APP_GADGET_CHALLENGE, 0);
    if (HasFatalFailure()) return;
    PlayUntil([&] { return FindForm(APP_FORM_STATS) != nullptr; }, kLevelLimit, "the challenge's tally");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Tank().eggPieces(), 3);
    const i32 time = Tank().elapsedTime();
    PlayUntil([&] { return BackAtTheTitle(); }, kMinute, "the title after the tally");
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().getRecord(GAME_MODE_CHALLENGE, 0, 0), time);
    EXPECT_EQ(User().profile().challengeTanks(), 1) << "the next tank's challenge opens";
    EXPECT_EQ(User().profile().shells(), shells + 2000);
    ExpectTopScore(4, static_cast<u32>(time));
  });
}

}  // namespace
