// The level flow on the real program: the egg, the bonus round, the tally, the pet choice and the
// closing sequence, played by a scripted player from the in-game screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "audio/au_waveout_device.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_events.h"
#include "framework/qxf_graphics.h"
#include "game/screens/app_application.h"
#include "game/world/app_fonts.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_egg.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_paused.h"
#include "game/screens/app_form_pet_select.h"
#include "game/screens/app_form_presto_select.h"
#include "game/screens/app_form_sandbox.h"
#include "game/screens/app_form_stats.h"
#include "game/screens/app_preferences.h"
#include "framework/qxf_state_stream.h"
#include "game/world/app_object_bonus_item.h"
#include "game/world/app_object_decoration.h"
#include "game/world/app_object_pet.h"
#include "tests/game/world/app_game_stand.h"
#include "tests/world/app_tank_peer.h"
#include "tests/world/app_user_profile_peer.h"
#include "app_menu_names.h"
#include "app_sound_names.h"

namespace {

// Plays levels to their end on the running program and checks which form is on top and what the
// profile, the tally and the records hold. The fixture's helpers each expect a certain form on top
// and hand over to the next, so they follow the order egg, bonus round, tally, pet choice. Peers
// write profile and tank fields directly to reach states that would take long to play. The derived
// fixture puts the game aside and resumes it, which builds the forms anew, so form pointers must
// be fetched again afterwards. Null texts are turned into empty strings so that text checks can
// compare them.
std::u16string Text(const QXChar* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

class LevelFlow : public GameStand {
 protected:
  // The user form must be open, since the result of the search is dereferenced at once. It lies
  // below the title and the game, so it stays there while those come and go.
  CAppUserForm& User() const { return *static_cast<CAppUserForm*>(FindForm(APP_FORM_USER)); }

  template <typename T>
  T* Top() const {
    // The cast is unchecked: the caller names the type and should have checked the top form's id
    // first. The pointer is good only until that form closes.
    return static_cast<T*>(Forms()->topForm());
  }

  // Taps the egg open once the guard time is over, then dismisses the prize.
  void DismissEgg() {
    // A failed ASSERT leaves only this helper; the test that called it runs on. That is also why
    // helpers that return a value use EXPECT or status numbers, as ASSERT needs a void function.
    ASSERT_EQ(TopFormId(), APP_FORM_EGG);
    RunFor(400);
    Tap(120, 120);
    RunFrames(2);
    ASSERT_EQ(Top<CAppEggForm>()->getPhase(), static_cast<u32>(EGG_PHASE_PRIZE));
    // The first tap opened the egg and brought up the prize; this second one puts the prize away
    // and closes the egg.
    Tap(120, 120);
    RunFrames(2);
  }

  // Lets the bonus round run out without a tap; the tally opens over it.
  void SitOutBonusRound() {
    ASSERT_EQ(TopFormId(), APP_FORM_BONUS);
    // The limit of 600 steps of 100 ms keeps a round that does not end from hanging the test; the
    // loop stops as soon as another form is on top.
    for (int i = 0; i < 600 && TopFormId() == APP_FORM_BONUS; ++i) RunFor(100);
    ASSERT_EQ(TopFormId(), APP_FORM_STATS);
  }

  // Drops an item of the tier at one place in the round and taps it: the points it took and the half
  // period of the coin sound it started (0 for none). The item is followed until it reaches the counter.
  std::pair<i16, i32> TakeItem(CAppBonusForm& bonus, i32 tier) {
    auto item = std::make_unique<CBonusItem>(&bonus);
    // The tier comes out of init, so the item is set up again and again until the wanted one turns
    // up. A tier that is not among the drawn ones would loop forever; ask for 1 to 5.
    item->init();
    while (item->getTier() != tier) item->init();
    item->setPosition(WorldX(100), WorldY(120));
    // The round owns the item from appendItem on. The raw pointer stays usable here because no
    // frame runs before the last use, so the round has no chance to drop the item.
    CBonusItem* raw = item.get();
    bonus.appendItem(std::move(item));
    CQXFAudioManager& audio = *App()->getAudio();
    // Silences earlier coins, so that a coin sound found after the tap can only come from this
    // take.
    audio.device()->stopAll();
    // onTap takes screen pixels while the item holds world coordinates, so the position has to be
    // converted before the two pixels are added.
    const i16 x = static_cast<i16>(App()->toScreenX(raw->getX()) + 2);
    const i16 y = static_cast<i16>(App()->toScreenY(raw->getY()) + 2);
    EXPECT_EQ(bonus.onTap(x, y, 0, 0), QX_HANDLED);
    EXPECT_TRUE(raw->isCollected());
    // Stays 0 when no channel plays the coin. The half period stands for the pitch: the shorter it
    // is, the higher the sound.
    i32 halfPeriod = 0;
    for (i32 channel = 0; channel < 32; ++channel) {
      if (audio.isSamplePlaying(SOUND_COIN, channel)) halfPeriod = audio.channelAt(channel)->halfPeriod();
    }
    const i16 points = raw->getPoints();
    // The item is moved by hand rather than by running frames, so the round's clock stands still
    // and no other item moves between two takes. That keeps a series of takes independent of
    // timing.
    for (int f = 0; f < 200 && !raw->isGone(); ++f) raw->update();
    EXPECT_TRUE(raw->isGone()) << "a taken item reaches the counter";
    return {points, halfPeriod};
  }

  void DismissTally() {
    ASSERT_EQ(TopFormId(), APP_FORM_STATS);
    // The tally takes no tap in its first second, so 1200 ms are let pass before the one that
    // closes it.
    RunFor(1200);
    Tap(120, 120);
    RunFrames(2);
  }

  // The breeders and pets that tanks 3 and 4 start with are not in the game yet, so such a tank starts
  // empty and its game-over alert opens: the scripted player puts it away.
  void PutAwayGameOverOfAnEmptyTank() {
    // Does nothing unless the alert is open and the tank index, counted from 0, is at least 3. A
    // game over in an earlier tank is therefore left standing and fails the caller's check of the
    // top form.
    if (TopFormId() != APP_ALERT_GAME_OVER || Tank().tankIndex() < 3) return;
    Forms()->closeForm(APP_ALERT_GAME_OVER);
    // Closing the alert leaves the tank as empty as before; the guppy gives it a fish, so that the
    // level can go on.
    Tank().spawnGuppy(1, 1, -1, -1);
    RunFrames(1);
  }

  // Chooses the first pets owned up to the slots and presses Done.
  void ChoosePetsAndStart() {
    // A message may lie over the pet choice the first time it is offered; it has to go before the
    // choice is the top form.
    if (TopFormId() == APP_ALERT_MESSAGE) {
      Forms()->closeForm(APP_ALERT_MESSAGE);
      RunFrames(1);
    }
    ASSERT_EQ(TopFormId(), APP_FORM_PET_SELECT);
    // Starts from no pet chosen, then takes owned pets from the lowest bit up until the slots are
    // full. With 0x1F owned and three slots the choice becomes 0x7. With fewer pets than slots the
    // loop ends after bit 23.
    UserProfilePeer::chosenPets(User().profile()) = 0;
    for (u32 bit = 0; bit < 24 && User().profile().countChosenPets() < User().profile().petSlots(); ++bit) {
      if (User().profile().isPetUnlocked(1u << bit)) User().profile().setPetChosen(1u << bit, true);
    }
    ControlEvent done;
    done.gadgetId = 1283;
    done.code = QXF_CONTROL_BUTTON;
    Top<CAppPetSelectForm>()->onCommand(done);
    RunFrames(2);
  }
};

TEST_F(LevelFlow, TheAdventureRunsFromTheFirstLevelToTheClosingSequence) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 0));
  for (i8 tank = 0; tank < 4; ++tank) {
    for (i8 level = 0; level < 5; ++level) {
      SCOPED_TRACE(testing::Message() << "tank " << int(tank) << " level " << int(level));
      PutAwayGameOverOfAnEmptyTank();
      ASSERT_EQ(TopFormId(), APP_FORM_GAME);
      ASSERT_EQ(Tank().tankIndex(), tank);
      ASSERT_EQ(Tank().level(), level);
      // Gives each level its own time, in hundredths of a second. The first level gets 6000, which
      // the best record later shows as 60 seconds.
      TankPeer::elapsedTime(Tank()) = 6000 + tank * 100 + level;
      Tank().endLevel();
      RunFrames(1);
      // The bonus round follows the last level of the first three tanks. The fourth tank's last
      // level leads straight to the final tank.
      const bool bonus = level == 4 && tank != 3;
      if (bonus) {
        ASSERT_NE(FindForm(APP_FORM_BONUS), nullptr) << "the bonus round waits under the egg";
      }
      DismissEgg();
      // Read after the egg is gone, so the count includes the pet just won. The choice opens only
      // when more pets are owned than there are slots; it first happens after tank 0 level 3, with
      // the fourth pet, and then a message comes before it.
      const i32 owned = User().profile().countUnlockedPets();
      if (bonus) {
        SitOutBonusRound();
        EXPECT_EQ(User().profile().currentTank(), tank + 1) << "the tally moves the profile to the next tank";
        DismissTally();
        ChoosePetsAndStart();
      } else if (owned > User().profile().petSlots() && !(tank == 3 && level == 4)) {
        ASSERT_EQ(TopFormId(), tank == 0 && level == 3 ? APP_ALERT_MESSAGE : APP_FORM_PET_SELECT);
        ChoosePetsAndStart();
      }
      // Tank and level are joined into one number, five levels to a tank, so that the step into
      // the next tank needs no special case. After tank 0 level 4 the sum is 5, which is tank 1
      // level 0; after tank 3 level 4 it is 20.
      i32 furthestTank = 0;
      i32 furthestLevel = 0;
      User().profile().getFurthestLevel(&furthestTank, &furthestLevel);
      EXPECT_EQ(furthestTank * 5 + furthestLevel, tank * 5 + level + 1);
    }
  }
  // Three tanks of five pets and the fourth tank's four; Zadezi waits in the final tank.
  EXPECT_EQ(User().profile().unlockedPets(), 0x7FFFFu);
  QXChar holder[APP_NAME_SIZE] = {};
  i16 best = 0;
  App()->preferences()->getBestRecord(0, 0, holder, &best);
  EXPECT_EQ(best, 60) << "the first level's time, in seconds";

  PutAwayGameOverOfAnEmptyTank();
  ASSERT_EQ(Tank().tankIndex(), TANK_FINAL);
  // Bits 0, 1 and 20 are marked as eaten. Bit 20 is not among the eighteen counted pets, so 18 - 2
  // = 16 are saved, and the parade shows two figures, not three.
  Game()->markPetEaten(0x1);
  Game()->markPetEaten(0x2);
  Game()->markPetEaten(0x100000);
  const i32 shells = User().profile().shells();
  Tank().endLevel();
  RunFrames(1);
  DismissEgg();
  RunFrames(2);
  EXPECT_EQ(User().profile().unlockedPets(), 0xFFFFFu) << "Zadezi too; the shop's pets are bought later";
  EXPECT_EQ(User().profile().shells(), shells + 5000);
  EXPECT_EQ(User().profile().completions(), 1);
  EXPECT_EQ(UserProfilePeer::recordsMode1(User().profile())[4][0], 16) << "two of the eighteen counted pets were eaten";
  ASSERT_EQ(TopFormId(), APP_FORM_COMPLETE);
  EXPECT_NE(FindForm(APP_FORM_TITLE), nullptr);
  EXPECT_EQ(FindForm(APP_FORM_GAME), nullptr);
  auto* complete = Top<CAppGameCompleteForm>();
  EXPECT_EQ(complete->getTextId(), 3248) << "the first completion's congratulation";
  EXPECT_EQ(complete->getPetsSaved(), 16);
  ControlEvent skip;
  skip.gadgetId = 1;
  skip.code = QXF_CONTROL_BUTTON;
  complete->onCommand(skip);
  // Waits by comparing phases with less-than, so this relies on the phases being numbered in the
  // order they are played. The step limits here and below, 30 and 40 seconds, end the wait if the
  // sequence stalls.
  for (int i = 0; i < 300 && complete->getPhase() < COMPLETE_PHASE_PARADE; ++i) RunFor(100);
  ASSERT_EQ(complete->getPhase(), COMPLETE_PHASE_PARADE);
  for (int i = 0; i < 400 && complete->getPhase() == COMPLETE_PHASE_PARADE; ++i) RunFor(100);
  EXPECT_EQ(complete->getFigureCount(), 2) << "the eaten pet of bit 20 gives no figure";
  ASSERT_EQ(complete->getPhase(), COMPLETE_PHASE_CLOSING);
  EXPECT_EQ(complete->getTextId(), 3244);
  EXPECT_NE(Text(complete->getText()).find(u"2 "), std::u16string::npos);
  complete->onCommand(skip);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_TITLE);
}

TEST_F(LevelFlow, ATapTooSoonDoesNothingAndALaterOneSkipsTheOpening) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 1));
  Tank().endLevel();
  RunFrames(1);
  auto* egg = Top<CAppEggForm>();
  ASSERT_EQ(TopFormId(), APP_FORM_EGG);
  // Comes one frame after the egg opened, well inside its guard time, so the egg must still be
  // closed afterwards.
  Tap(100, 100);
  RunFrames(1);
  EXPECT_EQ(egg->getPhase(), static_cast<u32>(EGG_PHASE_CLOSED));
  // No more taps from here on: the egg has up to 1000 frames to go through its opening alone.
  for (int i = 0; i < 200 && egg->getPhase() != EGG_PHASE_PRIZE; ++i) RunFrames(5);
  EXPECT_EQ(egg->getPhase(), static_cast<u32>(EGG_PHASE_PRIZE)) << "the egg opens by itself";
  EXPECT_EQ(egg->getNameId(), 2525 + 10) << "the second pet's name";
  EXPECT_GT(egg->getDecorations()->count(), 9u);
}

// One mode's level end and what the tally must make of it. The result is set as the elapsed time
// in both modes and as cash in time trial only. Where the shown text is null, the expected one is
// formatted from the result as a time.
struct TallyCase {
  u32 mode;
  i8 tank;
  i32 result;  // money in time trial, hundredths in challenge
  u32 earnings;
  const char16_t* shown;
};

TEST_F(LevelFlow, TimeTrialAndChallengeEndOnTheTallyWithTheirRecords) {
  const TallyCase cases[] = {
      {GAME_MODE_TIME_TRIAL, 1, 12345, 615, u"12345"},
      {GAME_MODE_CHALLENGE, 2, 4321, 10000, nullptr},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(OpenGame(c.mode, c.tank, 4));
    // The profile must count as having finished the game once, as the shop's pets are bought only
    // after that. With 1000 shells and at most 10000 earned, the price of 20000 stays out of reach
    // in both cases.
    UserProfilePeer::completions(User().profile()) = 1;
    User().profile().setShells(1000);
    if (c.mode == GAME_MODE_TIME_TRIAL) Tank().setCash(c.result);
    TankPeer::elapsedTime(Tank()) = c.result;
    Tank().endLevel();
    RunFrames(1);
    ASSERT_EQ(TopFormId(), APP_FORM_STATS);
    auto* tally = Top<CAppStatsForm>();
    EXPECT_EQ(tally->getEarnings(), c.earnings);
    EXPECT_EQ(tally->getShellsBefore(), 1000u);
    QXChar expected[32] = {};
    if (c.mode == GAME_MODE_TIME_TRIAL) {
      EXPECT_EQ(User().profile().getRecord(GAME_MODE_TIME_TRIAL, c.tank, 0), c.result);
      EXPECT_EQ(Text(tally->getGadgetText(1354)), c.shown);
    } else {
      EXPECT_EQ(User().profile().getRecord(GAME_MODE_CHALLENGE, c.tank, 0), c.result);
      AppFormatTime(expected, 32, c.result);
      EXPECT_EQ(Text(tally->getGadgetText(1354)), Text(expected));
      EXPECT_EQ(Text(tally->getGadgetText(1356)), Text(expected)) << "the new record is the record";
    }
    // The price of the next bonus pet is 20000: out of reach.
    EXPECT_NE(Text(tally->getGadgetText(1362)).find(u"20000"), std::u16string::npos);
    Tap(120, 120);
    RunFrames(1);
    EXPECT_EQ(TopFormId(), APP_FORM_STATS) << "the first second takes no tap";
    RunFor(1200);
    // The shown earnings are still counting up at this point. The tap may cut the count short, yet
    // the profile must get the full sum.
    EXPECT_GT(tally->getShownEarnings(), 0u);
    Tap(120, 120);
    RunFrames(2);
    EXPECT_NE(FindForm(APP_FORM_TITLE), nullptr);
    EXPECT_EQ(TopFormId(), c.mode == GAME_MODE_CHALLENGE ? APP_FORM_STORIES : APP_FORM_TITLE)
        << "a challenge won unlocks a story, which opens above the title";
    EXPECT_EQ(User().profile().shells(), static_cast<i32>(1000 + c.earnings)) << "the whole earnings are banked";
    // Ends the program so that the next case opens its game from a fresh start.
    Stop();
  }
}

TEST_F(LevelFlow, EnoughShellsAfterACompletedGameBuyTheBonusPetThroughAnEgg) {
  ASSERT_TRUE(OpenGame(GAME_MODE_TIME_TRIAL, 0, 4));
  UserProfilePeer::completions(User().profile()) = 1;
  // The cash of 2000 earns 100 shells, and 19900 + 100 is exactly the price of 20000. This checks
  // the limit itself: the pet is bought and 0 shells are left.
  User().profile().setShells(19900);
  Tank().setCash(2000);
  Tank().endLevel();
  RunFrames(1);
  ASSERT_EQ(TopFormId(), APP_FORM_STATS);
  EXPECT_EQ(Text(FindForm(APP_FORM_STATS)->getGadgetText(1362)), u"");
  RunFor(1200);
  Tap(120, 120);
  RunFrames(2);
  ASSERT_EQ(TopFormId(), APP_FORM_EGG);
  EXPECT_EQ(User().profile().shopStage(), 1);
  EXPECT_EQ(User().profile().shells(), 19900 - 20000 + 100);
  EXPECT_TRUE(User().profile().isPetUnlocked(User().profile().getShopPetBit(0)));
  RunFor(400);
  Tap(120, 120);
  RunFrames(2);
  // getPetInfo fills three text ids, of which the second is the pet's name; the egg must show that
  // same id.
  u16 texts[3] = {};
  CAppUserForm::getPetInfo(User().profile().getShopPetBit(0), nullptr, texts);
  EXPECT_EQ(Top<CAppEggForm>()->getNameId(), texts[1]) << "the prize is the pet just bought";
}

TEST_F(LevelFlow, BonusItemsScoreCombosAndReachTheCounter) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 4));
  // The round is put straight onto the game without an egg, so the test begins with a fresh combo
  // and the full time.
  ASSERT_EQ(Forms()->pushForm(APP_FORM_BONUS, new CAppBonusForm(), 0), 0);
  auto* bonus = Top<CAppBonusForm>();
  EXPECT_EQ(bonus->getTimeLeft(), 3000);
  // Items are taken only once the count-in is over, which shows as a value below zero; 3.2 seconds
  // are enough for it.
  RunFor(3200);
  ASSERT_LT(bonus->getCountIn(), 0);
  // Taken items of values 5, 5, 5, 2: 5, 10, 15, then the combo restarts at 2.
  const i32 tiers[] = {3, 3, 3, 2};
  const i16 points[] = {5, 10, 15, 2};
  // Starts from the round's present total, not from 0, so only the four takes are measured. They
  // add 5 + 10 + 15 + 2 = 32.
  i32 expected = bonus->getTotal();
  for (size_t i = 0; i < std::size(tiers); ++i) {
    EXPECT_EQ(TakeItem(*bonus, tiers[i]).first, points[i]);
    expected += points[i];
  }
  RunFrames(1);
  EXPECT_EQ(bonus->getTotal(), expected);
  EXPECT_EQ(Tank().getEarnings(), expected) << "the tally reads the round's total";
}

// Ten items of one value in a row: each sounds a semitone higher than the last, and the tenth scores 25
// times the value and restarts the combo, so that it sounds as the first one did and the next counts 1.
TEST_F(LevelFlow, TheTenthItemOfOneValueScoresTwentyFiveTimesItAndStartsTheComboAgain) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 4));
  ASSERT_EQ(Forms()->pushForm(APP_FORM_BONUS, new CAppBonusForm(), 0), 0);
  auto* bonus = Top<CAppBonusForm>();
  RunFor(3200);
  ASSERT_LT(bonus->getCountIn(), 0);
  std::vector<std::pair<i16, i32>> taken;
  // Tier 2 is worth 2, so the first nine takes give 2, 4 and so on up to 18, the tenth 25 * 2 =
  // 50, and the eleventh 2 again.
  for (int i = 0; i < 11; ++i) taken.push_back(TakeItem(*bonus, 2));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(taken[i].first, 2 * (i + 1)) << "item " << i + 1;
  EXPECT_EQ(taken[9].first, 50);
  EXPECT_EQ(taken[10].first, 2);
  EXPECT_EQ(bonus->getComboCount(), 1);
  ASSERT_GT(taken[0].second, 0) << "each take plays the coin sound";
  for (int i = 1; i < 9; ++i) EXPECT_LT(taken[i].second, taken[i - 1].second) << "item " << i + 1 << " sounds higher";
  EXPECT_EQ(taken[9].second, taken[0].second) << "the tenth sounds as the first";
  EXPECT_EQ(taken[10].second, taken[0].second);
}

TEST(BonusItemTiers, DrawsSplitAsTheChancesSay) {
  int counts[6] = {};
  // Goes through all 100 draws instead of sampling, so the counts are exact and the test cannot
  // fail by chance. The five counts add up to 100, which leaves none for tier 0.
  for (u32 draw = 0; draw < 100; ++draw) ++counts[CBonusItem::tierOfDraw(draw)];
  EXPECT_EQ(counts[1], 20);
  EXPECT_EQ(counts[2], 10);
  EXPECT_EQ(counts[3], 20);
  EXPECT_EQ(counts[4], 30);
  EXPECT_EQ(counts[5], 20);
}

// Each pet's figure in the closing parade is the first blob of its swim; what is no single pet is a guppy.
TEST(ParadeFigures, EachPetFloatsAsItsOwnBlob) {
  // The last three rows are the cases that are no single pet: no bit, two bits at once, and bit
  // 24, which lies above the 24 pets.
  const struct {
    u32 petBit;
    u16 blob;
  } cases[] = {{0x1, 1400},      {0x2, 1140},     {0x4, 1110},     {0x8, 1200},     {0x10, 1500},    {0x20, 1065},
               {0x40, 1425},     {0x80, 1275},    {0x100, 1120},   {0x200, 1450},   {0x400, 1300},   {0x800, 1325},
               {0x1000, 1090},   {0x2000, 1045},  {0x4000, 1250},  {0x8000, 1150},  {0x10000, 950},  {0x20000, 1075},
               {0x40000, 1015},  {0x80000, 1225}, {0x100000, 1055}, {0x200000, 1175}, {0x400000, 1350},
               {0x800000, 1475}, {0, 2600},       {0x3, 2600},     {0x1000000, 2600}};
  for (const auto& c : cases) EXPECT_EQ(CAppGameCompleteForm::figureBlobForPet(c.petBit), c.blob) << std::hex << c.petBit;
}

TEST_F(LevelFlow, ThePetChoiceFillsEveryPageOfTheOneResource) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
  UserProfilePeer::unlockedPets(User().profile()) = 0x1F;
  ASSERT_EQ(Forms()->pushForm(APP_FORM_PET_SELECT, new CAppPetSelectForm(), 0), 0);
  auto* choice = Top<CAppPetSelectForm>();
  // A page holds 10 or 15 slots. The loops below run to 15 in both cases, so with 10 to a page
  // they also check that slots 10 to 14 have neither a check box nor a cover.
  const i16 n = choice->getPetsPerPage();
  ASSERT_TRUE(n == 10 || n == 15);
  EXPECT_EQ(choice->getPageCount(), 1);
  for (u16 j = 0; j < 15; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(choice->getGadget(1551 + j) != nullptr, j < 5) << "owned pets only";
    EXPECT_EQ(choice->getGadget(1268 + j) != nullptr, j >= 5 && j < n) << "covers over the rest of the page only";
  }
  // A slot's pet is cut at its check box, so the box must be no larger than the frame drawn over it.
  const CQXFGraphics& graphics = *App()->getGraphics();
  for (u16 j = 0; j < 5; ++j) {
    QXRect r{};
    choice->getGadgetRect(static_cast<u16>(1551 + j), &r);
    // Packs width and height into one number so that one check compares both; a box of 30 by 20
    // gives 30020. It holds as long as heights stay below 1000.
    EXPECT_EQ(r.width * 1000 + r.height, graphics.blobWidth(2328) * 1000 + graphics.blobHeight(2328)) << j;
  }
  EXPECT_EQ(choice->getGadget(1266), nullptr);
  EXPECT_EQ(choice->getGadget(1267), nullptr);

  // Every pet owned: the last page shows the pets left over and no empty slot.
  UserProfilePeer::unlockedPets(User().profile()) = 0xFFFFFF;
  // The 24 pets fill pages 0 to 2 at 10 to a page, with 4 on the last, or pages 0 and 1 at 15 to a
  // page, with 9 on the last.
  const i16 last = static_cast<i16>(n == 10 ? 2 : 1);
  choice->showPage(last);
  EXPECT_EQ(choice->getPageCount(), last + 1);
  for (u16 j = 0; j < 15; ++j) {
    EXPECT_EQ(choice->getGadget(1551 + j) != nullptr, j < 24 - last * n) << j;
    EXPECT_EQ(choice->getGadget(1268 + j), nullptr) << j;
  }
  EXPECT_NE(choice->getGadget(1266), nullptr);
  EXPECT_EQ(choice->getGadget(1267), nullptr);

  // Three slots: a fourth check is refused, unchecking frees a slot.
  choice->showPage(0);
  UserProfilePeer::chosenPets(User().profile()) = 0x7;
  ControlEvent check;
  check.code = QXF_CONTROL_CHECKBOX;
  check.gadgetId = 1551 + 3;
  check.checkboxState = 1;
  // The box is set before the event is sent, as if the player had just checked it. The form has to
  // put it back to 0 itself when it refuses the pet.
  choice->setGadgetValue(check.gadgetId, 1);
  choice->onCommand(check);
  EXPECT_EQ(choice->getGadgetValue(check.gadgetId), 0u);
  EXPECT_FALSE(User().profile().isPetChosen(0x8));
  EXPECT_EQ(choice->getInfoNameId(), 2525 + 13) << "the pet's name shows in the panel";
  check.gadgetId = 1551;
  check.checkboxState = 0;
  // Unchecking the first of 0x7 leaves 0x6, two pets for three slots, which is the state the Done
  // button is tried in next.
  choice->onCommand(check);
  EXPECT_FALSE(User().profile().isPetChosen(0x1));

  // Done with two of three: the start-anyway alert.
  ControlEvent done;
  done.code = QXF_CONTROL_BUTTON;
  done.gadgetId = 1283;
  choice->onCommand(done);
  EXPECT_EQ(TopFormId(), APP_ALERT_START_TANK);
}

TEST_F(LevelFlow, PauseResumesToTheBonusRoundOrTheGame) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2));
  App()->openPauseForm();
  ASSERT_EQ(TopFormId(), APP_FORM_PAUSED);
  ControlEvent resume;
  resume.code = QXF_CONTROL_BUTTON;
  resume.gadgetId = 1;
  EXPECT_EQ(Top<CAppPausedForm>()->onCommand(resume), QX_HANDLED);
  RunFrames(1);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME);

  // This time the pause screen lies over a bonus round, so resuming has to uncover the round and
  // not go back to the game.
  ASSERT_EQ(Forms()->pushForm(APP_FORM_BONUS, new CAppBonusForm(), 0), 0);
  ASSERT_EQ(Forms()->pushForm(APP_FORM_PAUSED, new CAppPausedForm(), 0), 0);
  MenuEvent background;
  background.code = QXF_MENU_CHOSEN;
  background.itemId = MENU_BACKGROUND_4;
  Top<CAppPausedForm>()->onMenu(background);
  // Backgrounds are counted from 1 in the menu and from 0 in the tank, so the fourth one is index
  // 3.
  EXPECT_EQ(Tank().tankIndex(), 3);
  Top<CAppPausedForm>()->onCommand(resume);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_BONUS);
}

TEST_F(LevelFlow, TheZadeziChoiceOffersThePetsOwnedAndRefusesWhileZadeziWearsAForm) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
  UserProfilePeer::unlockedPets(User().profile()) = 0x1F | 0x80000;
  ASSERT_EQ(Forms()->pushForm(APP_FORM_SANDBOX_PANEL, new CAppPrestoSelectForm(), 0), 0);
  auto* choice = Top<CAppPrestoSelectForm>();
  for (u16 i = 0; i < 24; ++i) {
    // Gadget 1551 + i belongs to pet bit i here, without pages. The mask 0x1F | 0x80000 owns bits
    // 0 to 4 and bit 19, and just those six may have a gadget.
    EXPECT_EQ(choice->getGadget(1551 + i) != nullptr, i < 5 || i == 19) << i;
  }
  for (u16 id = 1268; id <= 1275; ++id) EXPECT_EQ(choice->getGadget(id), nullptr) << id;
  Forms()->closeForm(APP_FORM_SANDBOX_PANEL);
  RunFrames(1);

  auto* zadezi = static_cast<CPet*>(Tank().spawnPet(0x80000, -1, -1, 0));
  ASSERT_NE(zadezi, nullptr);
  // A running timer is what marks Zadezi as wearing a form. The push below still succeeds; the
  // choice closes itself in the frames after it.
  zadezi->setPrestoTimer(500);
  const u32 decorations = Game()->getTank()->decorations().count();
  ASSERT_EQ(Forms()->pushForm(APP_FORM_SANDBOX_PANEL, new CAppPrestoSelectForm(), 0), 0);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME) << "the choice closes at once";
  EXPECT_GT(Game()->getTank()->decorations().count(), decorations) << "a sparkle rises from Zadezi";
}

class LevelFlowSaved : public LevelFlow {
 protected:
  // Puts the running game aside as menu item 902 does, then resumes it as the title's start does.
  i32 StoreAndResume() {
    // The result is the resume's own status, or -100 when the title did not come up and -101 when
    // the game form could not be opened. The title has to close and a new game form has to be
    // there before the saved game is read into it.
    App()->saveGameAndQuitToTitle();
    RunFrames(2);
    if (TopFormId() != APP_FORM_TITLE) return -100;
    Forms()->closeFormsAbove(APP_FORM_USER, false);
    RunFrames(1);
    if (Forms()->pushForm(APP_FORM_GAME, new CAppGameForm(), 0) != 0) return -101;
    const i32 status = App()->resumeSavedGame(GAME_MODE_ADVENTURE);
    RunFrames(1);
    return status;
  }
};

TEST_F(LevelFlowSaved, AnEggSavedShowingItsPrizeComesBackWithItAndAnOpeningOneOpensByItself) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 2));
  Tank().endLevel();
  RunFrames(1);
  RunFor(400);
  Tap(120, 120);
  RunFrames(1);
  const u16 name = Top<CAppEggForm>()->getNameId();
  ASSERT_EQ(StoreAndResume(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_EGG);
  auto* egg = Top<CAppEggForm>();
  EXPECT_EQ(egg->getPhase(), static_cast<u32>(EGG_PHASE_PRIZE));
  EXPECT_EQ(egg->getNameId(), name);
  EXPECT_GT(egg->getDecorations()->count(), 9u) << "a new burst of sparkles";
  RunFor(300);
  Tap(120, 120);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_FORM_GAME);
  EXPECT_EQ(Tank().level(), 3);

  // Saved while cracking open: after the restore it finishes opening without a tap.
  Tank().endLevel();
  RunFrames(1);
  // Goes one frame at a time so as to stop right at the change to the opening phase; larger steps
  // could run past it.
  for (int i = 0; i < 400 && Top<CAppEggForm>()->getPhase() == EGG_PHASE_CLOSED; ++i) RunFrames(1);
  ASSERT_EQ(Top<CAppEggForm>()->getPhase(), static_cast<u32>(EGG_PHASE_OPENING));
  ASSERT_EQ(StoreAndResume(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_EGG);
  for (int i = 0; i < 400 && Top<CAppEggForm>()->getPhase() == EGG_PHASE_OPENING; ++i) RunFrames(1);
  EXPECT_EQ(Top<CAppEggForm>()->getPhase(), static_cast<u32>(EGG_PHASE_PRIZE));
}

TEST_F(LevelFlowSaved, TheBonusRoundAndThenTheTallyComeBackWhereTheyWere) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 4));
  Tank().endLevel();
  RunFrames(1);
  // Closes the egg without playing it, which uncovers the bonus round waiting below.
  Forms()->closeForm(APP_FORM_EGG);
  RunFrames(1);
  ASSERT_EQ(TopFormId(), APP_FORM_BONUS);
  RunFor(5000);
  auto* bonus = Top<CAppBonusForm>();
  ASSERT_FALSE(bonus->items().empty());
  // The reference is used for this one tap only, before frames run again, because the round may
  // drop a taken item later.
  CBonusItem& newest = *bonus->items().back();
  ASSERT_EQ(bonus->onTap(static_cast<i16>(App()->toScreenX(newest.getX()) + 2), static_cast<i16>(App()->toScreenY(newest.getY()) + 2), 0, 0),
            QX_HANDLED);
  RunFor(1500);
  const i16 total = bonus->getTotal();
  const i16 timeLeft = bonus->getTimeLeft();
  const size_t items = bonus->items().size();
  ASSERT_GT(total, 0);
  ASSERT_EQ(StoreAndResume(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_BONUS);
  bonus = Top<CAppBonusForm>();
  EXPECT_EQ(bonus->getTotal(), total);
  EXPECT_LE(bonus->getTimeLeft(), timeLeft);
  // A few frames run while the game is stored and resumed, so the time may fall by up to 40, but
  // it must not go up. For the same reason up to two items may have left the round.
  EXPECT_GE(bonus->getTimeLeft(), timeLeft - 40);
  EXPECT_EQ(bonus->getComboCount(), 1);
  ASSERT_GE(bonus->items().size() + 2, items);
  EXPECT_NE(bonus->items().front()->getX(), 0);

  // The round closes as the tally opens: the tally comes back alone, counting from where it was.
  for (int i = 0; i < 600 && TopFormId() == APP_FORM_BONUS; ++i) RunFor(100);
  ASSERT_EQ(TopFormId(), APP_FORM_STATS);
  RunFor(300);
  const u32 shown = Top<CAppStatsForm>()->getShownEarnings();
  const u32 earnings = Top<CAppStatsForm>()->getEarnings();
  ASSERT_EQ(StoreAndResume(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_STATS);
  EXPECT_EQ(Top<CAppStatsForm>()->getEarnings(), earnings);
  EXPECT_GE(Top<CAppStatsForm>()->getShownEarnings(), shown);
  EXPECT_EQ(Top<CAppStatsForm>()->getStartDelay(), 100) << "a fresh start delay";
}

TEST_F(LevelFlowSaved, ThePetChoiceComesBackOnItsFirstPageWithTheChoicesKept) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 1, 0));
  UserProfilePeer::unlockedPets(User().profile()) = 0xFFFFFF;
  UserProfilePeer::chosenPets(User().profile()) = 0x3;
  ASSERT_EQ(Forms()->pushForm(APP_FORM_PET_SELECT, new CAppPetSelectForm(), 0), 0);
  // Leaves the first page before storing, so that page 0 afterwards shows the page is not kept
  // while the chosen pets are.
  Top<CAppPetSelectForm>()->showPage(1);
  ASSERT_EQ(StoreAndResume(), 0);
  ASSERT_EQ(TopFormId(), APP_FORM_PET_SELECT);
  EXPECT_EQ(Top<CAppPetSelectForm>()->getPage(), 0);
  EXPECT_EQ(Top<CAppPetSelectForm>()->getGadgetValue(1551), 1u);
  EXPECT_EQ(User().profile().chosenPets(), 0x3u);
}

// A record no running screen could have written is refused with a clear status; nothing else changes.
TEST_F(LevelFlowSaved, RecordsOutOfRangeAreRefused) {
  ASSERT_TRUE(OpenGame(GAME_MODE_ADVENTURE, 0, 4));
  Tank().endLevel();
  RunFrames(1);
  auto* egg = static_cast<CAppEggForm*>(FindForm(APP_FORM_EGG));
  auto* bonus = static_cast<CAppBonusForm*>(FindForm(APP_FORM_BONUS));
  ASSERT_NE(egg, nullptr);
  ASSERT_NE(bonus, nullptr);
  // One field and a value no running form has. 3001 is one above the time a round starts with, and
  // 0xFFFF reads as -1 in a signed 16-bit field.
  struct Damage {
    CQXFForm* form;
    size_t offset;  // big-endian 16-bit field
    u16 value;
  } damages[] = {
      {egg, 0, 3},        // phase
      {egg, 2, 301},      // phase timer
      {egg, 4, 0xFFFF},   // shake timer
      {bonus, 2, 3001},   // time left
      {bonus, 10, 300 + 1},  // count-in timer
      {bonus, 14, 9},     // end step
      {bonus, 16, 1000},  // item count
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.offset);
    std::vector<u8> record = WriteRecord(*d.form);
    ASSERT_GT(record.size(), d.offset + 1);
    const std::vector<u8> good = record;
    // The high byte goes first: 301 is 0x012D, so 0x01 lands at the offset and 0x2D behind it.
    record[d.offset] = static_cast<u8>(d.value >> 8);
    record[d.offset + 1] = static_cast<u8>(d.value);
    EXPECT_EQ(ReadRecord(*d.form, record), QX_ERR_RECORD);
    // Reading the good record back also returns the form to a valid state, so one damage does not
    // carry over to the next.
    EXPECT_EQ(ReadRecord(*d.form, good), 0) << "the good record still reads";
  }
  std::vector<u8> item;
  {
    CBonusItem probe(bonus);
    probe.init();
    item = WriteRecord(probe);
    ASSERT_FALSE(item.empty());
    // Counted from the end of the record, so fields added after the tier would shift this place.
    // Tier 9 lies above the highest tier, 5.
    item[item.size() - 21] = 9;  // the tier's low byte
    EXPECT_EQ(ReadRecord(probe, item), QX_ERR_RECORD);
  }

  // Through the saved game: the egg's record ends the game's, so its phase lies 28 bytes from the end.
  App()->saveGameAndQuitToTitle();
  RunFrames(2);
  ASSERT_TRUE(User().hasSavedGame(0));
  // The first pass goes through a stream with no buffer and only counts bytes; its position then
  // gives the size of the buffer for the second pass. The size is held in 16 bits, so a slot must
  // stay below 65536 bytes.
  CQXFStateStream counter;
  ASSERT_EQ(User().serialiseSavedGame(0, counter), 0);
  std::vector<u8> slot(counter.position);
  CQXFStateStream writer;
  writer.mode = QXF_STREAM_WRITE_MEMORY;
  writer.data = slot.data();
  writer.size = static_cast<u16>(slot.size());
  ASSERT_EQ(User().serialiseSavedGame(0, writer), 0);
  // The phase is a big-endian 16-bit field starting 28 bytes from the end, so its low byte is at
  // 27. The phase becomes 7.
  slot[slot.size() - 27] = 7;
  CQXFStateStream reader;
  reader.mode = QXF_STREAM_READ_MEMORY;
  reader.data = slot.data();
  reader.size = static_cast<u16>(slot.size());
  // Loading the changed slot succeeds, as its contents are not checked here; the refusal comes
  // when the game is resumed from it.
  ASSERT_EQ(User().serialiseSavedGame(0, reader), 0);
  // A copy taken before the resume, to show that a refused record leaves shells, pets and the
  // furthest level as they were.
  const UserProfile before = User().profile();
  Forms()->closeFormsAbove(APP_FORM_USER, false);
  RunFrames(1);
  ASSERT_EQ(Forms()->pushForm(APP_FORM_GAME, new CAppGameForm(), 0), 0);
  EXPECT_EQ(App()->resumeSavedGame(GAME_MODE_ADVENTURE), QX_ERR_RECORD);
  RunFrames(2);
  EXPECT_EQ(TopFormId(), APP_ALERT_MESSAGE) << "the player is told";
  EXPECT_NE(FindForm(APP_FORM_TITLE), nullptr);
  EXPECT_EQ(FindForm(APP_FORM_EGG), nullptr);
  EXPECT_EQ(User().profile().shells(), before.shells());
  EXPECT_EQ(User().profile().unlockedPets(), before.unlockedPets());
  EXPECT_EQ(UserProfilePeer::furthestLevel(User().profile()), UserProfilePeer::furthestLevel(before));
}

}  // namespace
