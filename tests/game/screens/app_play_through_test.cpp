// The whole game played through the real program by a scripted player who has only the stylus: taps on
// the coins, aliens and hungry fish the tank holds, on the shop's buttons, on the level-flow screens and
// on the soft keys, each level under a limit of the virtual clock. The adventure runs tank by tank, each
// from a profile that has reached that tank; the time trial and the challenge end on their tally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "framework/qxf_highscores.h"
#include "framework/qxf_menu_handler.h"
#include "framework/qxf_menu_quick.h"
#include "game/screens/app_form_bonus.h"
#include "game/screens/app_form_egg.h"
#include "game/screens/app_form_gamecomplete.h"
#include "game/screens/app_form_tank_select.h"
#include "game/screens/app_form_title.h"
#include "game/screens/app_forms_user_setup.h"
#include "game/world/app_object_alien.h"
#include "game/world/app_object_bonus_item.h"
#include "game/world/app_object_coin.h"
#include "game/world/app_object_hud.h"
#include "host/headless/headless_hooks.h"
#include "host/host_screen.h"
#include "tests/game/world/app_game_stand.h"

namespace {

constexpr u32 kMinute = 60 * 1000;
constexpr u32 kLevelLimit = 60 * kMinute;

// The whole adventure is long: by default each tank's test plays its first level, with
// QX_PLAY_WHOLE=1 all five of every tank, each to the start of the next.
i8 LevelsPerTank() {
  const char* whole = std::getenv("QX_PLAY_WHOLE");
  return whole != nullptr && whole[0] == '1' ? 5 : 1;
}

class PlayThrough : public GameStand {
 protected:
  CAppUserForm& User() const { return *static_cast<CAppUserForm*>(FindForm(APP_FORM_USER)); }

  // Where the player stands and what the screen shows, for a test that fails.
  std::string Situation() const {
    std::ostringstream out;
    out << "at " << Now() / 1000 << " s, forms";
    CQXFFormHandler* forms = Forms();
    for (u16 id : {APP_FORM_TITLE, APP_FORM_GAME_ID, APP_FORM_PET_CHOICE, APP_FORM_BONUS, APP_FORM_EGG, APP_FORM_STATS,
                   APP_FORM_COMPLETE, APP_FORM_TANK_SELECT, APP_ALERT_MESSAGE, APP_ALERT_GAME_OVER}) {
      if (forms != nullptr && forms->findForm(id) != nullptr) out << ' ' << id;
    }
    out << " (top " << TopFormId() << ")";
    if (Game() != nullptr) {
      CTank& tank = Tank();
      out << "; tank " << int(tank.tankIndex) << " level " << int(tank.level) << ", money " << tank.cash().getValue()
          << ", fish " << tank.fishCount << ", pets " << tank.petCount << ", aliens " << tank.alienCount
          << ", egg pieces " << tank.eggPieces << ", shop";
      for (i32 i = 0; i < 7; ++i) {
        const CHudButton& button = tank.hud().button(i);
        if (button.isVisible() != 0) out << ' ' << button.getKind() << '@' << button.getPrice();
      }
    }
    return out.str();
  }

  // The first player, created on the first start (the name typed in), at the title.
  void CreatePlayer() {
    // A whole tank runs longer than a headless run's usual limit.
    HostHeadlessSetTimeLimit(24 * 60 * kMinute);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(TopFormId(), APP_FORM_CREATE_USER);
    FindForm(APP_FORM_CREATE_USER)->setGadgetText(APP_GADGET_CREATE_ENTRY, u"Player");
    TapGadget(APP_GADGET_CREATE);
    RunFrames(3);
    ASSERT_EQ(TopFormId(), APP_FORM_TITLE);
    RunFor(1000);
  }

  // A profile that has reached the level: its pets won (one a level) and the level open, as the
  // previous levels' play leaves it.
  void ReachTank(i8 tank, i8 level = 0) {
    UserProfile& profile = User().profile();
    profile.furthestTank = tank;
    profile.furthestLevel = level;
    profile.currentTank = static_cast<u8>(tank);
    profile.currentLevel = static_cast<u8>(level);
    profile.unlockedPets = tank == TANK_FINAL ? 0x7FFFFu : (1u << (5 * tank + level)) - 1;
  }

  // A new player with a profile that has reached the level starts the adventure there, through the
  // pet choice.
  void StartAdventureAt(i8 tank, i8 level = 0) {
    CreatePlayer();
    ReachTank(tank, level);
    TapGadget(APP_GADGET_ADVENTURE);
    RunFrames(2);
    PlayUntil([&] { return Playing(tank, level); }, kMinute, "the pet choice");
  }

  // Whether the game form is on top playing that level.
  bool Playing(i8 tank, i8 level) const {
    return TopFormId() == APP_FORM_GAME_ID && Game() != nullptr && Tank().levelEnded == 0 && Tank().tankIndex == tank &&
           Tank().level == level;
  }

  // Plays on until the condition holds, at most for the limit of the virtual clock.
  void PlayUntil(const std::function<bool()>& done, u32 limitMs, const std::string& what) {
    const u32 end = Now() + limitMs;
    std::fill(std::begin(bought_), std::end(bought_), 0);
    while (Running() && !done()) {
      ASSERT_LT(Now(), end) << what << " not reached in " << limitMs / kMinute << " minutes: " << Situation();
      ASSERT_TRUE(Move()) << what << ": stuck, nothing to answer on this screen: " << Situation();
    }
    ASSERT_TRUE(Running()) << what << ": the program ended: " << Situation();
  }

  // Plays the levels of an adventure tank from its first, each to the start of the next.
  void PlayTank(i8 tank, i8 levels, u32 limitPerLevelMs) {
    for (i8 level = 0; level < levels; ++level) {
      const bool last = level == 4;
      const i8 nextTank = last ? static_cast<i8>(tank + 1) : tank;
      const i8 nextLevel = last ? 0 : static_cast<i8>(level + 1);
      std::ostringstream what;
      what << "the end of tank " << int(tank) << " level " << int(level);
      PlayUntil([&] { return Playing(nextTank, nextLevel); }, limitPerLevelMs, what.str());
      if (HasFatalFailure()) return;
    }
  }

  // From the final tank's start to the title after the closing sequence: the game completed, its
  // earnings banked and the pets saved recorded.
  void PlayFinalTank() {
    ASSERT_TRUE(Playing(TANK_FINAL, 0)) << Situation();
    EXPECT_EQ(Tank().petCount, 18) << "the final tank's own pets";
    const i32 shells = User().profile().shells;
    i16 fewestFish = 0;
    i16 fewestPets = Tank().petCount;
    PlayUntil(
        [&] {
          if (FindForm(APP_FORM_COMPLETE) != nullptr) return true;
          fewestFish = std::min(fewestFish, Tank().fishCount);
          fewestPets = std::min(fewestPets, Tank().petCount);
          return false;
        },
        kLevelLimit, "the end of the final tank");
    if (HasFatalFailure()) return;
    EXPECT_EQ(fewestFish, 0) << "the final tank holds no fish, however many pets are eaten";
    const i32 saved = static_cast<CAppGameCompleteForm*>(FindForm(APP_FORM_COMPLETE))->getPetsSaved();
    PlayUntil([&] { return TopFormId() == APP_FORM_TITLE; }, 10 * kMinute, "the title after the closing sequence");
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().completions, 1);
    EXPECT_EQ(User().profile().shells, shells + 5000) << "the final tank's earnings";
    EXPECT_GT(saved, 0);
    EXPECT_EQ(saved, fewestPets) << "the pets still there at the end are the pets saved";
    EXPECT_EQ(User().profile().recordsMode1[TANK_FINAL][0], saved) << "the pets saved are the final tank's record";
  }

  // Every level played has its time recorded in the profile, within the virtual time it took.
  void ExpectLevelTimes(i8 tank) const {
    for (i8 level = 0; level < LevelsPerTank(); ++level) {
      const i32 time = User().getRecord(TANK_MODE_ADVENTURE, tank, level);
      EXPECT_GT(time, 0) << "tank " << int(tank) << " level " << int(level);
      EXPECT_LT(time, static_cast<i32>(Now() / 10)) << "tank " << int(tank) << " level " << int(level);
    }
  }

  // One move on whatever is on top; false when there is nothing to do: a screen the player does not
  // know, or a level ended with no level-flow screen above it.
  bool Move() {
    switch (TopFormId()) {
      case APP_FORM_GAME_ID:
        if (Tank().levelEnded != 0) return false;
        PlayTankMove();
        return true;
      case APP_FORM_EGG:
      case APP_FORM_STATS:
        // Both take a tap once their guard time is over.
        RunFor(300);
        Tap(120, 120);
        return true;
      case APP_FORM_BONUS: PlayBonusRound(); return true;
      case APP_FORM_PET_CHOICE: ChoosePets(); return true;
      case APP_ALERT_MESSAGE:
      case APP_FORM_COMPLETE:
        RunFor(1100);
        TapSoftKey();
        return true;
      case APP_FORM_STORIES:
        // The unlocked story, read and closed.
        RunFor(1100);
        TapGadget(1);
        return true;
      default: return false;
    }
  }

  // The tank: shoot the aliens, take the coins, buy, feed the hungry, or watch a frame.
  void PlayTankMove() {
    CTank& tank = Tank();
    // The weakest alien first: the final enemy's minions fall to one shot.
    CAlien* target = nullptr;
    for (CBase* object : Objects<CBase>(OBJECT_CREATURE)) {
      auto* alien = dynamic_cast<CAlien*>(object);
      if (alien == nullptr || !alien->isAlive() || alien->getWarpPhase() != 0) continue;
      if (target == nullptr || alien->getHealth() < target->getHealth()) target = alien;
    }
    if (target != nullptr) {
      TapObject(*target);
      return;
    }
    for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) {
      if (coin->getMotion() != static_cast<i32>(COIN_COLLECTED) && coin->screenY() > LayoutTable[232]) {
        TapObject(*coin);
        return;
      }
    }
    if (Buy()) return;
    if (tank.pelletCount < std::min<i16>(tank.foodCount, 2) && tank.alienCount == 0) {
      for (CFish* fish : Earners()) {
        if (fish->getHungerState() >= 2 && tank.cash().getValue() >= tank.foodPrice) {
          const i16 x = static_cast<i16>(fish->screenX() + fish->getWidth() / 2);
          const i16 y = static_cast<i16>(std::max<i32>(LayoutTable[232] + 1, fish->screenY() - 20));
          Tap(x, y);
          return;
        }
      }
    }
    RunFrames(1);
  }

  // The living guppies and breeders: the fish that are fed and make the money.
  std::vector<CFish*> Earners() const {
    std::vector<CFish*> fish;
    for (CBase* object : Objects<CBase>(OBJECT_CREATURE)) {
      auto* one = dynamic_cast<CFish*>(object);
      if (one == nullptr || one->getState() == FISH_STATE_DEAD) continue;
      if (one->getCreatureKind() == CREATURE_GUPPY || one->getCreatureKind() == CREATURE_BREEDER) fish.push_back(one);
    }
    return fish;
  }

  // What a sensible player buys: the egg piece when it leaves money to go on (the last one always),
  // fish to earn with, then the food upgrades, one of each helper fish the shop offers (buying one
  // is what brings the egg piece out in the later levels), then the weapon.
  bool Buy() {
    CTank& tank = Tank();
    CHud& hud = tank.hud();
    const i32 money = tank.cash().getValue();
    const i32 earners = static_cast<i32>(Earners().size());
    const i32 reserve = 40;
    for (i32 kind : {HUD_EGG, HUD_GUPPY, HUD_BREEDER, HUD_FOOD_QUALITY, HUD_FOOD_COUNT, HUD_CARNIVORE, HUD_STARCATCHER,
                     HUD_GUPPYCRUNCHER, HUD_BEETLEMUNCHER, HUD_ULTRAVORE, HUD_WEAPON}) {
      for (i32 i = 0; i < 7; ++i) {
        CHudButton& button = hud.button(i);
        if (button.isVisible() == 0 || button.getKind() != kind) continue;
        const i32 price = button.getPrice();
        bool wanted = false;
        switch (kind) {
          case HUD_EGG: wanted = money >= price + (tank.eggPieces == 2 || earners >= 4 ? 0 : reserve); break;
          case HUD_GUPPY:
          case HUD_BREEDER: wanted = earners < 7 && money >= price + reserve; break;
          case HUD_WEAPON: wanted = earners >= 4 && money >= price + 2 * reserve; break;
          case HUD_CARNIVORE:
          case HUD_STARCATCHER:
          case HUD_GUPPYCRUNCHER:
          case HUD_BEETLEMUNCHER:
          case HUD_ULTRAVORE: wanted = bought_[kind] == 0 && earners >= 4 && money >= price + 2 * reserve; break;
          default: wanted = earners >= 3 && money >= price + 2 * reserve; break;
        }
        if (wanted) {
          ++bought_[kind];
          TapButton(button);
          return true;
        }
      }
    }
    return false;
  }

  void PlayBonusRound() {
    auto* bonus = static_cast<CAppBonusForm*>(FindForm(APP_FORM_BONUS));
    for (const auto& item : bonus->items()) {
      if (item->isCollected()) continue;
      const i16 x = static_cast<i16>(App()->toScreenX(item->getX()) + 2);
      const i16 y = static_cast<i16>(App()->toScreenY(item->getY()) + 2);
      if (x < 0 || y <= LayoutTable[232] || x >= Screen().width || y >= Screen().height) continue;
      Tap(x, y);
      return;
    }
    RunFrames(1);
  }

  // Ticks the first pets owned, page by page, up to the slots, then taps Done.
  void ChoosePets() {
    CQXFForm* choice = FindForm(APP_FORM_PET_CHOICE);
    if (User().countChosenPets() < std::min<i32>(User().profile().petSlots, User().countUnlockedPets())) {
      for (u16 j = 0; j < 15; ++j) {
        if (choice->getGadget(1551 + j) != nullptr && choice->getGadgetValue(1551 + j) == 0) {
          TapGadget(1551 + j);
          return;
        }
      }
      if (choice->getGadget(1267) != nullptr) {
        TapGadget(1267);
        return;
      }
    }
    TapGadget(1283);
    RunFrames(2);
  }

  // Purchases of the stage being played, by shop kind: one helper fish of a kind is enough.
  i32 bought_[14] = {};

  // Stylus taps on what the player sees.
  void TapObject(CBase& object) {
    Tap(static_cast<i16>(object.screenX() + object.getWidth() / 2), static_cast<i16>(object.screenY() + object.getHeight() / 2));
  }
  void TapButton(const CHudButton& button) {
    Tap(static_cast<i16>(App()->toScreenX(button.getX()) + 5), static_cast<i16>(App()->toScreenY(button.getY()) + 5));
  }
  void TapGadget(u16 gadgetId) {
    CQXFGadget* gadget = Forms()->topForm()->getGadget(gadgetId);
    ASSERT_NE(gadget, nullptr) << "gadget " << gadgetId << " of form " << TopFormId();
    const QXRect box = gadget->screenRect();
    Tap(static_cast<i16>(box.x + box.width / 2), static_cast<i16>(box.y + box.height / 2));
  }
  // The top form's soft key with a caption, the right one first.
  void TapSoftKey() {
    CQXFForm* form = Forms()->topForm();
    CQXFMenu* menu = form->menuHandler ? form->menuHandler->root() : nullptr;
    ASSERT_TRUE(menu != nullptr && menu->getKind() == 0) << "no soft keys on form " << TopFormId();
    auto* keys = static_cast<CQXFMenuQuick*>(menu);
    for (int index : {1, 0}) {
      const SoftKeyButton& key = keys->button(index);
      if (key.caption == QX_NONE) continue;
      Tap(static_cast<i16>(key.x + key.width / 2), static_cast<i16>(key.y + key.height / 2));
      return;
    }
    FAIL() << "no captioned soft key on form " << TopFormId();
  }
};

TEST_F(PlayThrough, TheFirstTankFromTheFrontDoor) {
  CreatePlayer();
  TapGadget(APP_GADGET_ADVENTURE);
  RunFrames(2);
  ASSERT_TRUE(Playing(0, 0)) << Situation();
  PlayTank(0, LevelsPerTank(), kLevelLimit);
  if (HasFatalFailure()) return;
  i32 tank = 0;
  i32 level = 0;
  User().getFurthestLevel(&tank, &level);
  EXPECT_EQ(tank * 5 + level, LevelsPerTank());
  EXPECT_EQ(User().countUnlockedPets(), LevelsPerTank()) << "a pet for every level";
  ExpectLevelTimes(0);
}

// The fifth level of a tank ends in the egg, the bonus round, the tally and the pet choice, and the
// next tank begins.
TEST_F(PlayThrough, TheFifthLevelLeadsThroughTheBonusRoundToTheNextTank) {
  StartAdventureAt(0, 4);
  if (HasFatalFailure()) return;
  const i32 shells = User().profile().shells;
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
  EXPECT_EQ(User().profile().shells, shells + total) << "the round's total is banked";
  EXPECT_EQ(User().countUnlockedPets(), 5);
  EXPECT_EQ(Tank().petCount, 3);
}

class AdventureTank : public PlayThrough, public testing::WithParamInterface<int> {};

TEST_P(AdventureTank, IsPlayedFromAProfileThatReachedIt) {
  const i8 tank = static_cast<i8>(GetParam());
  StartAdventureAt(tank);
  if (HasFatalFailure()) return;
  EXPECT_EQ(User().countChosenPets(), 3) << "three pets chosen";
  EXPECT_EQ(Tank().petCount, 3);
  const i32 pets = User().countUnlockedPets();
  PlayTank(tank, LevelsPerTank(), kLevelLimit);
  if (HasFatalFailure()) return;
  EXPECT_EQ(User().countUnlockedPets(), pets + LevelsPerTank() - (tank == 3 && LevelsPerTank() == 5 ? 1 : 0));
  ExpectLevelTimes(tank);
}

INSTANTIATE_TEST_SUITE_P(PlayThrough, AdventureTank, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return "Tank" + std::to_string(info.param); });

TEST_F(PlayThrough, TheFinalTankEndsTheGame) {
  StartAdventureAt(TANK_FINAL);
  if (HasFatalFailure()) return;
  PlayFinalTank();
}

// The whole adventure in one run, from the front door to the game's end: long (about twenty minutes
// under the sanitizers), so only with QX_PLAY_WHOLE=1, run outside CTest's time limit.
TEST_F(PlayThrough, TheWholeAdventureInOneRun) {
  if (LevelsPerTank() < 5) GTEST_SKIP() << "QX_PLAY_WHOLE=1 plays it";
  CreatePlayer();
  TapGadget(APP_GADGET_ADVENTURE);
  RunFrames(2);
  for (i8 tank = 0; tank < TANK_FINAL; ++tank) {
    PlayTank(tank, 5, kLevelLimit);
    if (HasFatalFailure()) return;
    ExpectLevelTimes(tank);
  }
  EXPECT_EQ(User().profile().unlockedPets & 0xFFFFFF, 0x7FFFFu) << "five pets a tank, four in the fourth";
  PlayFinalTank();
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
  bool BackAtTheTitle() const { return FindForm(APP_FORM_GAME_ID) == nullptr && TopFormId() == APP_FORM_TITLE; }
};

TEST_F(TimedModes, ATimeTrialEndsOnTheTallyWhenTheClockRunsOut) {
  CreatePlayer();
  ReachTank(1);
  const i32 shells = User().profile().shells;
  StartTimedMode(APP_GADGET_TIME_TRIAL, 0);
  if (HasFatalFailure()) return;
  PlayUntil([&] { return FindForm(APP_FORM_STATS) != nullptr; }, 6 * kMinute, "the tally of the five minutes");
  if (HasFatalFailure()) return;
  const i32 money = Tank().cash().getValue();
  EXPECT_GT(money, 200) << "the player earned";
  EXPECT_GE(Tank().elapsedTime, 30000);
  PlayUntil([&] { return BackAtTheTitle(); }, kMinute, "the title after the tally");
  if (HasFatalFailure()) return;
  EXPECT_EQ(User().getRecord(TANK_MODE_TIME_TRIAL, 0, 0), money);
  EXPECT_EQ(User().profile().shells, shells + money / 100 * 5);
  ExpectTopScore(0, static_cast<u32>(money));
}

TEST_F(TimedModes, AChallengeEndsOnTheTallyWithTheThirdEggPiece) {
  CreatePlayer();
  // A player who has completed the adventure once, with every pet it gave.
  ReachTank(TANK_FINAL);
  User().profile().completions = 1;
  User().profile().unlockedPets = 0xFFFFF;
  const i32 shells = User().profile().shells;
  StartTimedMode(APP_GADGET_CHALLENGE, 0);
  if (HasFatalFailure()) return;
  PlayUntil([&] { return FindForm(APP_FORM_STATS) != nullptr; }, kLevelLimit, "the challenge's tally");
  if (HasFatalFailure()) return;
  EXPECT_EQ(Tank().eggPieces, 3);
  const i32 time = Tank().elapsedTime;
  PlayUntil([&] { return BackAtTheTitle(); }, kMinute, "the title after the tally");
  if (HasFatalFailure()) return;
  EXPECT_EQ(User().getRecord(TANK_MODE_CHALLENGE, 0, 0), time);
  EXPECT_EQ(User().profile().challengeTanks, 1) << "the next tank's challenge opens";
  EXPECT_EQ(User().profile().shells, shells + 2000);
  ExpectTopScore(4, static_cast<u32>(time));
}

}  // namespace
