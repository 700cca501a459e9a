// The scripted player of the play-throughs: what it does on each screen of the game, from the front door
// through the levels, the level-flow screens and the pet choice. Its presses are the stylus's; a player
// with other means (the keys alone) overrides the few inputs below and plays the same game.
#pragma once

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
#include "tests/world/app_user_profile_peer.h"
#include "app_layout_names.h"

inline constexpr u32 kMinute = 60 * 1000;
inline constexpr u32 kLevelLimit = 60 * kMinute;

// The whole adventure is long: by default each tank's test plays its first level, with
// QX_PLAY_WHOLE=1 all five of every tank, each to the start of the next.
inline i8 LevelsPerTank() {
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
    for (u16 id : {APP_FORM_TITLE, APP_FORM_GAME, APP_FORM_PET_SELECT, APP_FORM_BONUS, APP_FORM_EGG, APP_FORM_STATS,
                   APP_FORM_COMPLETE, APP_FORM_TANK_SELECT, APP_ALERT_MESSAGE, APP_ALERT_GAME_OVER}) {
      if (forms != nullptr && forms->findForm(id) != nullptr) out << ' ' << id;
    }
    out << " (top " << TopFormId() << ")";
    if (Game() != nullptr) {
      CTank& tank = Tank();
      out << "; tank " << int(tank.tankIndex()) << " level " << int(tank.level()) << ", money " << tank.cash().getValue()
          << ", fish " << tank.fishCount() << ", pets " << tank.petCount() << ", aliens " << tank.alienCount()
          << ", egg pieces " << tank.eggPieces() << ", shop";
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
    UserProfilePeer::furthestTank(profile) = tank;
    UserProfilePeer::furthestLevel(profile) = level;
    UserProfilePeer::currentTank(profile) = static_cast<u8>(tank);
    UserProfilePeer::currentLevel(profile) = static_cast<u8>(level);
    UserProfilePeer::unlockedPets(profile) = tank == TANK_FINAL ? 0x7FFFFu : (1u << (5 * tank + level)) - 1;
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
    return TopFormId() == APP_FORM_GAME && Game() != nullptr && Tank().levelEnded() == 0 && Tank().tankIndex() == tank &&
           Tank().level() == level;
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
    EXPECT_EQ(Tank().petCount(), 18) << "the final tank's own pets";
    const i32 shells = User().profile().shells();
    i16 fewestFish = 0;
    i16 fewestPets = Tank().petCount();
    PlayUntil(
        [&] {
          if (FindForm(APP_FORM_COMPLETE) != nullptr) return true;
          fewestFish = std::min(fewestFish, Tank().fishCount());
          fewestPets = std::min(fewestPets, Tank().petCount());
          return false;
        },
        kLevelLimit, "the end of the final tank");
    if (HasFatalFailure()) return;
    EXPECT_EQ(fewestFish, 0) << "the final tank holds no fish, however many pets are eaten";
    const i32 saved = static_cast<CAppGameCompleteForm*>(FindForm(APP_FORM_COMPLETE))->getPetsSaved();
    PlayUntil([&] { return TopFormId() == APP_FORM_TITLE; }, 10 * kMinute, "the title after the closing sequence");
    if (HasFatalFailure()) return;
    EXPECT_EQ(User().profile().completions(), 1);
    EXPECT_EQ(User().profile().shells(), shells + 5000) << "the final tank's earnings";
    EXPECT_GT(saved, 0);
    EXPECT_EQ(saved, fewestPets) << "the pets still there at the end are the pets saved";
    EXPECT_EQ(UserProfilePeer::recordsMode1(User().profile())[TANK_FINAL][0], saved) << "the pets saved are the final tank's record";
  }

  // Every level played has its time recorded in the profile, within the virtual time it took.
  void ExpectLevelTimes(i8 tank) const {
    for (i8 level = 0; level < LevelsPerTank(); ++level) {
      const i32 time = User().profile().getRecord(GAME_MODE_ADVENTURE, tank, level);
      EXPECT_GT(time, 0) << "tank " << int(tank) << " level " << int(level);
      EXPECT_LT(time, static_cast<i32>(Now() / 10)) << "tank " << int(tank) << " level " << int(level);
    }
  }

  // One move on whatever is on top; false when there is nothing to do: a screen the player does not
  // know, or a level ended with no level-flow screen above it.
  bool Move() {
    switch (TopFormId()) {
      case APP_FORM_GAME:
        if (Tank().levelEnded() != 0) return false;
        PlayTankMove();
        return true;
      case APP_FORM_EGG:
      case APP_FORM_STATS:
        // Both move on once their guard time is over.
        RunFor(300);
        MoveOn();
        return true;
      case APP_FORM_BONUS: PlayBonusRound(); return true;
      case APP_FORM_PET_SELECT: ChoosePets(); return true;
      case APP_ALERT_MESSAGE:
      case APP_FORM_COMPLETE:
        RunFor(1100);
        PressSoftKey();
        return true;
      case APP_FORM_STORIES:
        // The unlocked story, read and closed.
        RunFor(1100);
        PressGadget(1);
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
      PointAtObject(*target);
      return;
    }
    for (CCoin* coin : Objects<CCoin>(OBJECT_COIN)) {
      if (coin->getMotion() != static_cast<i32>(COIN_COLLECTED) && coin->screenY() > LayoutTable[LAYOUT_TAP_TOP]) {
        PointAtObject(*coin);
        return;
      }
    }
    if (Buy()) return;
    if (tank.pelletCount() < std::min<i16>(tank.foodCount(), 2) && tank.alienCount() == 0) {
      for (CFish* fish : Earners()) {
        if (fish->getHungerState() >= 2 && tank.cash().getValue() >= tank.foodPrice()) {
          const i16 x = static_cast<i16>(fish->screenX() + fish->getWidth() / 2);
          const i16 y = static_cast<i16>(std::max<i32>(LayoutTable[LAYOUT_TAP_TOP] + 1, fish->screenY() - 20));
          PointAt(x, y);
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
          case HUD_EGG: wanted = money >= price + (tank.eggPieces() == 2 || earners >= 4 ? 0 : reserve); break;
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
          PressShopButton(i);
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
      if (x < 0 || y <= LayoutTable[LAYOUT_TAP_TOP] || x >= Screen().width || y >= Screen().height) continue;
      PointAt(x, y);
      return;
    }
    RunFrames(1);
  }

  // Ticks the first pets owned, page by page, up to the slots, then taps Done.
  void ChoosePets() {
    CQXFForm* choice = FindForm(APP_FORM_PET_SELECT);
    const UserProfile& profile = User().profile();
    if (profile.countChosenPets() < std::min<i32>(profile.petSlots(), profile.countUnlockedPets())) {
      for (u16 j = 0; j < 15; ++j) {
        if (choice->getGadget(1551 + j) != nullptr && choice->getGadgetValue(1551 + j) == 0) {
          PressGadget(static_cast<u16>(1551 + j));
          return;
        }
      }
      if (choice->getGadget(1267) != nullptr) {
        PressGadget(1267);
        return;
      }
    }
    PressGadget(1283);
    RunFrames(2);
  }

  // Purchases of the stage being played, by shop kind: one helper fish of a kind is enough.
  i32 bought_[14] = {};

  // The player's inputs, the stylus's here: a point on the screen (a coin, an alien, the water), a
  // shop button by its slot, a gadget of the top form, a soft key, and moving on from a level-flow
  // screen that waits for the player.
  virtual void PointAt(i16 x, i16 y) { Tap(x, y); }
  virtual void PressShopButton(i32 slot) { TapButton(Tank().hud().button(slot)); }
  virtual void PressGadget(u16 gadgetId) { TapGadget(gadgetId); }
  virtual void PressSoftKey() { TapSoftKey(); }
  virtual void MoveOn() { Tap(120, 120); }

  void PointAtObject(CBase& object) {
    PointAt(static_cast<i16>(object.screenX() + object.getWidth() / 2),
            static_cast<i16>(object.screenY() + object.getHeight() / 2));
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
    ASSERT_TRUE(menu != nullptr && menu->getKind() == QXF_MENU_QUICK) << "no soft keys on form " << TopFormId();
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

